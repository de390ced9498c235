<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>zunela</name>
    <message>
        <source>使い方: zunela [--program-folder フォルダ] [フォルダ] [写真…]
  --program-folder フォルダ  設定ファイルとヘルプのあるフォルダ
  写真                       シートの空いているスロットに順に置きます
  --help                     この説明
  --version                  バージョン
</source>
        <translation>Usage: zunela [--program-folder FOLDER] [FOLDER] [PHOTO…]
  --program-folder FOLDER  the folder that holds the settings file and the help
  PHOTO                    placed in order in the sheet&apos;s empty slots
  --help                   this text
  --version                the version
</translation>
    </message>
    <message>
        <source>画面に接続できません（DISPLAY も WAYLAND_DISPLAY もありません）</source>
        <translation>Cannot connect to a screen (neither DISPLAY nor WAYLAND_DISPLAY is set)</translation>
    </message>
    <message>
        <source>プログラムフォルダは 1 つだけ指定できます: %1</source>
        <translation>Only one program folder can be given: %1</translation>
    </message>
    <message>
        <source>プログラムフォルダがありません: %1</source>
        <translation>No such program folder: %1</translation>
    </message>
    <message>
        <source>%1 にはフォルダを続けてください</source>
        <translation>%1 must be followed by a folder</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>ファイルではありません</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>読み取りできません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>ヘルプを表示するブラウザを起動できませんでした。</source>
        <translation>No web browser could be started to show the help. Open this file in one:</translation>
    </message>
    <message>
        <source>最大 %1 mm</source>
        <translation>Maximum %1 mm</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>元に戻す（%1）(&amp;U)</source>
        <translation>&amp;Undo (%1)</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>設定読込</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>新規作成</source>
        <translation>New sheet</translation>
    </message>
    <message>
        <source>ミリメートル。上下キーとホイールで 1 ずつ変わります。</source>
        <translation>Millimetres. Up, Down and the mouse wheel change it by 1.</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>写真を探すディスクやカード</source>
        <translation>The disk or card to look for photos on</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>ダブルクリック、Enter またはスペースで開きます。</source>
        <translation>Double-click, Enter or Space opens one.</translation>
    </message>
    <message>
        <source>写真ファイル</source>
        <translation>Photo files</translation>
    </message>
    <message>
        <source>小・横サイズ</source>
        <translation>Small width</translation>
    </message>
    <message>
        <source>小・縦サイズ</source>
        <translation>Small height</translation>
    </message>
    <message>
        <source>中・横サイズ</source>
        <translation>Medium width</translation>
    </message>
    <message>
        <source>中・縦サイズ</source>
        <translation>Medium height</translation>
    </message>
    <message>
        <source>大・横サイズ</source>
        <translation>Large width</translation>
    </message>
    <message>
        <source>大・縦サイズ</source>
        <translation>Large height</translation>
    </message>
    <message>
        <source>小・縦横比</source>
        <translation>Small ratio</translation>
    </message>
    <message>
        <source>中・縦横比</source>
        <translation>Medium ratio</translation>
    </message>
    <message>
        <source>大・縦横比</source>
        <translation>Large ratio</translation>
    </message>
    <message>
        <source>小・FIT</source>
        <translation>Small FIT</translation>
    </message>
    <message>
        <source>中・FIT</source>
        <translation>Medium FIT</translation>
    </message>
    <message>
        <source>大・FIT</source>
        <translation>Large FIT</translation>
    </message>
    <message>
        <source>小プレビュー</source>
        <translation>Small preview</translation>
    </message>
    <message>
        <source>中プレビュー</source>
        <translation>Medium preview</translation>
    </message>
    <message>
        <source>大プレビュー</source>
        <translation>Large preview</translation>
    </message>
    <message>
        <source>印刷調整・右へ (+X)</source>
        <translation>Print shift right (+X)</translation>
    </message>
    <message>
        <source>印刷調整・下へ (+Y)</source>
        <translation>Print shift down (+Y)</translation>
    </message>
    <message>
        <source>余白・上</source>
        <translation>Margin top</translation>
    </message>
    <message>
        <source>ミリメートル</source>
        <translation>Millimetres</translation>
    </message>
    <message>
        <source>余白・左</source>
        <translation>Margin left</translation>
    </message>
    <message>
        <source>余白・下</source>
        <translation>Margin bottom</translation>
    </message>
    <message>
        <source>余白・右</source>
        <translation>Margin right</translation>
    </message>
    <message>
        <source>プリンタの用紙</source>
        <translation>Printer paper</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>余白確認</source>
        <translation>Check margins</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>設定保存</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>プリンタ設定</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>%1を増やす</source>
        <translation>Increase %1</translation>
    </message>
    <message>
        <source>%1を減らす</source>
        <translation>Decrease %1</translation>
    </message>
    <message>
        <source>スロット %1</source>
        <translation>Slot %1</translation>
    </message>
    <message>
        <source>空き</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>印刷サイズ・レイアウト・位置調整・フォルダ・フォント情報が保存され、起動時の既定値となります。</source>
        <translation>Saves the print sizes, layout, shift, folder and font as the defaults for the next start.</translation>
    </message>
    <message>
        <source>ファイル選択後、希望の位置をクリックして下さい。</source>
        <translation>Choose a file, then click the slot it should go in.</translation>
    </message>
    <message>
        <source>ファイルを選択します。</source>
        <translation>Choose a file.</translation>
    </message>
    <message>
        <source>印刷サイズ</source>
        <translation>Print size</translation>
    </message>
    <message>
        <source>印刷サイズを指定できます。</source>
        <translation>Sets the print sizes.</translation>
    </message>
    <message>
        <source>小</source>
        <translation>S</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>小サイズの Y/X</source>
        <translation>Small size Y/X</translation>
    </message>
    <message>
        <source>画像の縦横比と印刷サイズを合わせます。</source>
        <translation>Fits the print size to the picture&apos;s ratio.</translation>
    </message>
    <message>
        <source>中</source>
        <translation>M</translation>
    </message>
    <message>
        <source>中サイズの Y/X</source>
        <translation>Medium size Y/X</translation>
    </message>
    <message>
        <source>大</source>
        <translation>L</translation>
    </message>
    <message>
        <source>大サイズの Y/X</source>
        <translation>Large size Y/X</translation>
    </message>
    <message>
        <source>90度回転して読み込む</source>
        <translation>Load turned 90°</translation>
    </message>
    <message>
        <source>大きなファイルの回転は時間がかかります。</source>
        <translation>Turning a large file takes a while.</translation>
    </message>
    <message>
        <source>画像プレビュー</source>
        <translation>Picture preview</translation>
    </message>
    <message>
        <source>印刷調整</source>
        <translation>Print shift</translation>
    </message>
    <message>
        <source>数値の分だけ全体の印刷がシフトします。</source>
        <translation>The whole print moves by these millimetres.</translation>
    </message>
    <message>
        <source>数値の分だけ印刷がシフトします。</source>
        <translation>The print moves by these millimetres.</translation>
    </message>
    <message>
        <source>右へシフト</source>
        <translation>Shift right</translation>
    </message>
    <message>
        <source>下へシフト</source>
        <translation>Shift down</translation>
    </message>
    <message>
        <source>余白情報</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>用紙サイズがプリンタの設定と合っていないと、正常に表示されません。</source>
        <translation>Shown correctly only when the paper matches the printer&apos;s setting.</translation>
    </message>
    <message>
        <source>上余白</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>左余白</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>下余白</source>
        <translation>Bottom margin</translation>
    </message>
    <message>
        <source>右余白</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>現在プリンタで設定されている用紙が表示されます。特殊な用紙は表示されません。</source>
        <translation>The paper the printer is set to; special papers are not shown.</translation>
    </message>
    <message>
        <source> 印 刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>印刷を開始します。</source>
        <translation>Starts printing.</translation>
    </message>
    <message>
        <source>印刷プレビューを表示します。</source>
        <translation>Shows the print preview.</translation>
    </message>
    <message>
        <source>印刷がはみ出ないかチェックします。</source>
        <translation>Checks that the print stays on the paper.</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New sheet</translation>
    </message>
    <message>
        <source>はがき</source>
        <translation>Postcard</translation>
    </message>
    <message>
        <source>8枚（小8）</source>
        <translation>8 photos (8 S)</translation>
    </message>
    <message>
        <source>6枚（小4、中2）</source>
        <translation>6 photos (4 S, 2 M)</translation>
    </message>
    <message>
        <source>5枚（小4、大1）</source>
        <translation>5 photos (4 S, 1 L)</translation>
    </message>
    <message>
        <source>4枚(小2、中1、大1)</source>
        <translation>4 photos (2 S, 1 M, 1 L)</translation>
    </message>
    <message>
        <source>4枚（中4）</source>
        <translation>4 photos (4 M)</translation>
    </message>
    <message>
        <source>3枚（中2、大1）</source>
        <translation>3 photos (2 M, 1 L)</translation>
    </message>
    <message>
        <source>2枚（大2）</source>
        <translation>2 photos (2 L)</translation>
    </message>
    <message>
        <source>6枚（小6 １行コメント付き）</source>
        <translation>6 photos (6 S, one-line comments)</translation>
    </message>
    <message>
        <source>コメント挿入</source>
        <translation>Insert comment</translation>
    </message>
    <message>
        <source>切り抜いて合わせる</source>
        <translation>Crop to fill</translation>
    </message>
    <message>
        <source>印刷関連(&amp;P)</source>
        <translation>&amp;Printing</translation>
    </message>
    <message>
        <source>プリンタを設定(&amp;T)</source>
        <translation>Se&amp;t up printer</translation>
    </message>
    <message>
        <source>余白チェック(&amp;Y)</source>
        <translation>Check margins (&amp;Y)</translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;Q)</source>
        <translation>Print preview (&amp;Q)</translation>
    </message>
    <message>
        <source>印刷開始(&amp;W)</source>
        <translation>Print (&amp;W)</translation>
    </message>
    <message>
        <source>試し印刷(&amp;D)</source>
        <translation>Test print on plain paper (&amp;D)</translation>
    </message>
    <message>
        <source>印刷位置の調整(&amp;C)</source>
        <translation>Print position &amp;calibration</translation>
    </message>
    <message>
        <source>PDF保存(&amp;F)</source>
        <translation>Save as PD&amp;F</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>設定保存(&amp;X)</source>
        <translation>Save settings (&amp;X)</translation>
    </message>
    <message>
        <source>設定読込(&amp;L)</source>
        <translation>&amp;Load settings</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation>&amp;Version</translation>
    </message>
    <message>
        <source>終了(&amp;E)</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>お読みください</source>
        <translation>Read me</translation>
    </message>
    <message>
        <source>余白を確認します。</source>
        <translation>Checks the margins.</translation>
    </message>
    <message>
        <source>プリンタを設定します。</source>
        <translation>Sets up the printer.</translation>
    </message>
    <message>
        <source>設定を保存します。</source>
        <translation>Saves the settings.</translation>
    </message>
    <message>
        <source>JPEG または BMP の写真ではないため開けません。</source>
        <translation>Cannot be opened: not a JPEG or BMP photo.</translation>
    </message>
    <message>
        <source>フォルダを開けません。</source>
        <translation>Cannot open the folder.</translation>
    </message>
    <message>
        <source>空いているスロットがありません</source>
        <translation>no empty slot</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>cannot be loaded</translation>
    </message>
    <message>
        <source>画像の数</source>
        <translation>Number of pictures</translation>
    </message>
    <message>
        <source>ローカルのファイルではありません</source>
        <translation>not a local file</translation>
    </message>
    <message>
        <source>JPEG または BMP の写真ではありません</source>
        <translation>not a JPEG or BMP photo</translation>
    </message>
    <message>
        <source>次の写真は置けませんでした。</source>
        <translation>These photos could not be placed:</translation>
    </message>
    <message>
        <source>
ほか %1 件</source>
        <translation>
and %1 more</translation>
    </message>
    <message>
        <source>
保存先: </source>
        <translation>
Saved to: </translation>
    </message>
    <message>
        <source>設定ファイル「zunela.set」を保存できませんでした。</source>
        <translation>The settings file &quot;zunela.set&quot; could not be saved.</translation>
    </message>
    <message>
        <source>設定ファイル「zunela.set」が検出できません。</source>
        <translation>The settings file &quot;zunela.set&quot; was not found.</translation>
    </message>
    <message>
        <source>設定が保存されました。</source>
        <translation>The settings were saved.</translation>
    </message>
    <message>
        <source>「zunela.set」は普通のファイルではないため、設定を読み込みできません。</source>
        <translation>&quot;zunela.set&quot; is not a regular file; the settings cannot be read.</translation>
    </message>
    <message>
        <source> プリンタの設定が合っているか確認してください。</source>
        <translation> Check that the printer is set up correctly.</translation>
    </message>
    <message>
        <source>印刷が右にはみ出ます。</source>
        <translation>The print runs off the right edge.</translation>
    </message>
    <message>
        <source>右の余白を</source>
        <translation>Keep the right margin at</translation>
    </message>
    <message>
        <source>以上確保してください。</source>
        <translation>or more.</translation>
    </message>
    <message>
        <source>印刷が下にはみ出ます。</source>
        <translation>The print runs off the bottom edge.</translation>
    </message>
    <message>
        <source>下の余白を</source>
        <translation>Keep the bottom margin at</translation>
    </message>
    <message>
        <source>正常に印刷できます。</source>
        <translation>The sheet prints correctly.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>印刷画像の下に追加するコメントを入力します。</source>
        <translation>Type the comment printed under the picture.</translation>
    </message>
    <message>
        <source>入力を確定して終了します。</source>
        <translation>Keeps the text and closes.</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>ファイル名をコメントとして追加します。</source>
        <translation>Uses the file name as the comment.</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>フォントの変更を行います。</source>
        <translation>Changes the font.</translation>
    </message>
    <message>
        <source>Zunela コメント入力</source>
        <translation>Zunela comment</translation>
    </message>
    <message>
        <source>文字列が長すぎます。短くするか、フォントを小さくするかして下さい。</source>
        <translation>The text is too long. Shorten it or choose a smaller font.</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>栗色</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>紺</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>青緑</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>銀色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>黄緑</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>黄</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>赤紫</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>水色</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>太字 斜体</source>
        <translation>Bold italic</translation>
    </message>
    <message>
        <source>文字飾り</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>取り消し線</source>
        <translation>Strikeout</translation>
    </message>
    <message>
        <source>下線</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>色:</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>Aaあア亜</source>
        <translation>Aaあア亜</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フォント名:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>スタイル:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>サイズ:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>フォルダが見つかりません。保存先のフォルダを確かめてください。</source>
        <translation>The folder was not found. Check the folder to save in.</translation>
    </message>
    <message>
        <source>「%1」は普通のファイルではないため、書き込みません。</source>
        <translation>&quot;%1&quot; is not a regular file; nothing was written.</translation>
    </message>
    <message>
        <source>フォルダ「%1」に一時ファイルを作れません。</source>
        <translation>Cannot make a temporary file in the folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>予期しないエラー・プログラムを終了します。</source>
        <translation>Unexpected error: the program ends.</translation>
    </message>
    <message>
        <source>ホーム (%1)</source>
        <translation>Home (%1)</translation>
    </message>
    <message>
        <source>開いているフォルダ</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>このファイルは画像サイズが大きすぎてプレビュー表示できません。</source>
        <translation>This picture is too large to be previewed.</translation>
    </message>
    <message>
        <source>原因不明のエラーで読み込みできません。</source>
        <translation>Cannot be loaded: unknown error.</translation>
    </message>
    <message>
        <source>ファイルが途中で切れているため読み込みできません。</source>
        <translation>Cannot be loaded: the file is cut short.</translation>
    </message>
    <message>
        <source>普通のファイルではない（パイプや装置の）ため読み込みできません。</source>
        <translation>Cannot be loaded: not a regular file (a pipe or a device).</translation>
    </message>
    <message>
        <source> ピクセル</source>
        <translation> pixels</translation>
    </message>
    <message>
        <source>比率(Y/X) = </source>
        <translation>Ratio (Y/X) = </translation>
    </message>
    <message>
        <source>回転.</source>
        <translation>Turned.</translation>
    </message>
    <message>
        <source>用紙の変更</source>
        <translation>paper change</translation>
    </message>
    <message>
        <source>レイアウトの変更</source>
        <translation>layout change</translation>
    </message>
    <message>
        <source>画像ファイルが選択されていません。</source>
        <translation>No picture file is chosen.</translation>
    </message>
    <message>
        <source>プレビュー処理中・・・</source>
        <translation>Making the preview…</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>印刷プレビュー&#x3000;</source>
        <translation>Print preview </translation>
    </message>
    <message>
        <source>プリンタを設定しますか？</source>
        <translation>Set up the printer?</translation>
    </message>
    <message>
        <source>*.bmp(ビットマップ) (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>BMPファイルを保存できませんでした。</source>
        <translation>The BMP file could not be saved.</translation>
    </message>
    <message>
        <source>プレビュー画面</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>印刷開始</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>BMP保存</source>
        <translation>Save BMP</translation>
    </message>
    <message>
        <source>プレビュー画面をBMP保存します。</source>
        <translation>Saves the preview as a BMP file.</translation>
    </message>
    <message>
        <source>はみだしCheck</source>
        <translation>Overflow check</translation>
    </message>
    <message>
        <source>プリンタの物理的な印刷不可範囲を赤線で表示します。</source>
        <translation>Draws the area the printer cannot print on in red.</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>プレビューを終了します。</source>
        <translation>Closes the preview.</translation>
    </message>
    <message>
        <source>調整シートの十字と長い線を定規で測り、0.1 mm 単位で入力してください。</source>
        <translation>Measure the crosses and long lines of the calibration sheet with a ruler and type them to 0.1 mm.</translation>
    </message>
    <message>
        <source>① 用紙の左端から十字の縦線まで</source>
        <translation>① Left edge to vertical line</translation>
    </message>
    <message>
        <source>② 用紙の上端から十字の横線まで</source>
        <translation>② Top edge to horizontal line</translation>
    </message>
    <message>
        <source>③ 横の長い線どうしの間隔</source>
        <translation>③ Long lines across</translation>
    </message>
    <message>
        <source>④ 縦の長い線どうしの間隔</source>
        <translation>④ Long lines down</translation>
    </message>
    <message>
        <source>微調整を消去</source>
        <translation>Clear fine offset</translation>
    </message>
    <message>
        <source>このプリンタに記録した微調整を消します。</source>
        <translation>Clears the fine offset kept for this printer.</translation>
    </message>
    <message>
        <source>シフトに反映</source>
        <translation>Apply to shift</translation>
    </message>
    <message>
        <source>求めた値を「+X」「+Y」に書き込み、残りをこのプリンタの微調整として記録します。</source>
        <translation>Writes the result into +X and +Y and keeps the rest as this printer&apos;s fine offset.</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>微調整：横 %1 mm、縦 %2 mm</source>
        <translation>Fine offset: across %1 mm, down %2 mm</translation>
    </message>
    <message>
        <source>印刷位置の調整</source>
        <translation>Print position calibration</translation>
    </message>
    <message>
        <source>mm（本来は %1）</source>
        <translation>mm (should be %1)</translation>
    </message>
    <message>
        <source>−</source>
        <translation>−</translation>
    </message>
    <message>
        <source>%1 が入力されていません。</source>
        <translation>%1 is not filled in.</translation>
    </message>
    <message>
        <source>%1 の %2 mm は、十字の位置 %3 mm から 10 mm 以上離れています。測り直してください。</source>
        <translation>%1: %2 mm is more than 10 mm from the cross at %3 mm. Measure again.</translation>
    </message>
    <message>
        <source>%1 の %2 mm は、線の間隔 %3 mm から 3 % 以上違います。測り直してください。</source>
        <translation>%1: %2 mm differs by more than 3 % from the lines&apos; %3 mm. Measure again.</translation>
    </message>
    <message>
        <source>測った値をすべて入力してください。</source>
        <translation>Type all the measured values.</translation>
    </message>
    <message>
        <source>右へ %1 mm、下へ %2 mm シフトすると、正しい位置に印刷されます。</source>
        <translation>A shift of %1 mm right and %2 mm down prints in the right place.</translation>
    </message>
    <message>
        <source>残りの 横 %1 mm、縦 %2 mm は、このプリンタの微調整として記録します。</source>
        <translation>The remaining %1 mm across and %2 mm down are kept as this printer&apos;s fine offset.</translation>
    </message>
    <message>
        <source>倍率：横 %1 %、縦 %2 %</source>
        <translation>Scale: across %1 %, down %2 %</translation>
    </message>
    <message>
        <source>プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。</source>
        <translation>The printer or its driver scales the print. Turn off &quot;fit to page&quot;, &quot;borderless&quot; and other scaling in the printer&apos;s settings and print at 100 %.</translation>
    </message>
    <message>
        <source>左・上 %1 mm</source>
        <translation>Left, top %1 mm</translation>
    </message>
    <message>
        <source>右・上 %1 mm</source>
        <translation>Right, top %1 mm</translation>
    </message>
    <message>
        <source>左・下 %1 mm</source>
        <translation>Left, bottom %1 mm</translation>
    </message>
    <message>
        <source>右・下 %1 mm</source>
        <translation>Right, bottom %1 mm</translation>
    </message>
    <message>
        <source>← 横 %1 mm →</source>
        <translation>← across %1 mm →</translation>
    </message>
    <message>
        <source>↑ 縦 %1 mm ↓</source>
        <translation>↑ down %1 mm ↓</translation>
    </message>
    <message>
        <source>印刷位置の調整シート（%1）</source>
        <translation>Print position calibration sheet (%1)</translation>
    </message>
    <message>
        <source>① 用紙の左端から左上の十字の縦線まで</source>
        <translation>① Left edge to the top-left cross&apos;s vertical line</translation>
    </message>
    <message>
        <source>② 用紙の上端から左上の十字の横線まで</source>
        <translation>② Top edge to the top-left cross&apos;s horizontal line</translation>
    </message>
    <message>
        <source>③ 長い線どうしの間隔（横・縦）</source>
        <translation>③ Between the long lines (across, down)</translation>
    </message>
    <message>
        <source>を 0.1 mm 単位で測って入力します。</source>
        <translation>are measured to 0.1 mm and typed in.</translation>
    </message>
    <message>
        <source>プリンタの微調整を保存できませんでした。</source>
        <translation>The printer&apos;s fine offset could not be saved.</translation>
    </message>
    <message>
        <source>印刷位置の調整シートを印刷しますか？
（印刷済みのシートを測るだけなら「いいえ」を選んでください。）</source>
        <translation>Print the calibration sheet?
(Choose No to measure a sheet already printed.)</translation>
    </message>
    <message>
        <source>スプーラー（CUPS）に接続できません。</source>
        <translation>Cannot connect to the print spooler (CUPS).</translation>
    </message>
    <message>
        <source>スプーラー（CUPS）が応答しません。</source>
        <translation>The print spooler (CUPS) does not answer.</translation>
    </message>
    <message>
        <source>プリンタ「%1」はスプーラーにありません。</source>
        <translation>The printer &quot;%1&quot; is not known to the spooler.</translation>
    </message>
    <message>
        <source>プリンタ「%1」は印刷を受け付けていません。</source>
        <translation>The printer &quot;%1&quot; is not accepting jobs.</translation>
    </message>
    <message>
        <source>スプーラーが印刷を受け付けませんでした。
</source>
        <translation>The spooler did not accept the print.
</translation>
    </message>
    <message>
        <source>プリンタ「%1」は停止中です。ジョブは保留されています。</source>
        <translation>The printer &quot;%1&quot; is stopped. The job is held.</translation>
    </message>
    <message>
        <source>プリンタ「%1」はジョブを保留しています。印刷はまだ始まりません。</source>
        <translation>The printer &quot;%1&quot; is holding the job. Printing has not started yet.</translation>
    </message>
    <message>
        <source>PDFファイル「%1」を書き込めませんでした。</source>
        <translation>The PDF file &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <source>ディスクの空きを確かめてください。</source>
        <translation>Check the free space on the disk.</translation>
    </message>
    <message>
        <source>一時ファイルを書き込めませんでした。ディスクの空きを確かめてください。</source>
        <translation>A temporary file could not be written. Check the free space on the disk.</translation>
    </message>
    <message>
        <source>PDFファイルを保存できませんでした。</source>
        <translation>The PDF file could not be saved.</translation>
    </message>
    <message>
        <source>プリンタ「%1」に印刷を送りました。</source>
        <translation>The print was sent to the printer &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>PDF ファイルに保存しました: %1</source>
        <translation>Saved as a PDF file: %1</translation>
    </message>
    <message>
        <source> 試し印刷</source>
        <translation> test print</translation>
    </message>
    <message>
        <source>Zunela %1 調整シート</source>
        <translation>Zunela %1 calibration sheet</translation>
    </message>
    <message>
        <source>PDFファイル (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>印刷を開始します。よろしいですか？</source>
        <translation>Start printing?</translation>
    </message>
    <message>
        <source>プリンタが見つかりません。プリンタを設定してください。</source>
        <translation>No printer was found. Set up a printer.</translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation>The sheet could not be printed.</translation>
    </message>
    <message>
        <source>メモリが足りません。ほかのプログラムを終了してから、もう一度印刷してください。</source>
        <translation>Not enough memory. Close other programs and print again.</translation>
    </message>
    <message>
        <source>プリンタの用紙は「%1」ですが、シートの用紙は「%2」です。
このまま印刷しますか？</source>
        <translation>The printer&apos;s paper is &quot;%1&quot; but the sheet&apos;s is &quot;%2&quot;.
Print anyway?</translation>
    </message>
    <message>
        <source>試し印刷をします。普通紙をセットしてください。よろしいですか？</source>
        <translation>A test print: load plain paper. Go ahead?</translation>
    </message>
    <message>
        <source>約 %1 dpi で印刷されます</source>
        <translation>Prints at about %1 dpi</translation>
    </message>
    <message>
        <source>%1（約 %2 dpi）</source>
        <translation>%1 (about %2 dpi)</translation>
    </message>
    <message>
        <source>%1 dpi 未満で印刷され、ぼやけて見える写真があります: %2</source>
        <translation>Some photos print below %1 dpi and will look soft: %2</translation>
    </message>
    <message>
        <source>印刷に使うモジュール（%1）を読み込めません。</source>
        <translation>The printing module (%1) cannot be loaded.</translation>
    </message>
    <message>
        <source>印刷処理中です。しばらくお待ち下さい。</source>
        <translation>Printing. Please wait.</translation>
    </message>
    <message>
        <source>印刷処理中・・・</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>help.htm</source>
        <translation>help_en.htm</translation>
    </message>
    <message>
        <source>用紙がありません。</source>
        <translation>Out of paper.</translation>
    </message>
    <message>
        <source>紙が詰まっています。</source>
        <translation>Paper jam.</translation>
    </message>
    <message>
        <source>カバーが開いています。</source>
        <translation>A cover is open.</translation>
    </message>
    <message>
        <source>給紙トレイがありません。</source>
        <translation>The paper tray is missing.</translation>
    </message>
    <message>
        <source>排紙トレイがいっぱいです。</source>
        <translation>The output tray is full.</translation>
    </message>
    <message>
        <source>インクまたはトナーがありません。</source>
        <translation>Out of ink or toner.</translation>
    </message>
    <message>
        <source>トナーがありません。</source>
        <translation>Out of toner.</translation>
    </message>
    <message>
        <source>プリンタがオフラインです。</source>
        <translation>The printer is offline.</translation>
    </message>
    <message>
        <source>プリンタが一時停止しています。</source>
        <translation>The printer is paused.</translation>
    </message>
    <message>
        <source>プリンタの電源が切れています。</source>
        <translation>The printer is switched off.</translation>
    </message>
    <message>
        <source>プリンタに接続できません。</source>
        <translation>Cannot reach the printer.</translation>
    </message>
    <message>
        <source>プリンタ「%1」で印刷できません。%2</source>
        <translation>The printer &quot;%1&quot; cannot print. %2</translation>
    </message>
    <message>
        <source>
プリンタの表示：%1</source>
        <translation>
The printer says: %1</translation>
    </message>
    <message>
        <source>
ジョブ「%1」は印刷待ちのまま残っています。プリンタを直すと印刷されます。取り消すには「cancel %1」を実行するか、http://localhost:631/jobs/ で取り消してください。</source>
        <translation>
The job &quot;%1&quot; is still waiting and prints once the printer is put right. To cancel it, run &quot;cancel %1&quot; or cancel it at http://localhost:631/jobs/.</translation>
    </message>
    <message>
        <source>プリンタ「%1」の消耗品が残り少なくなっています（%2）。</source>
        <translation>The printer &quot;%1&quot; is running low on supplies (%2).</translation>
    </message>
    <message>
        <source>ジョブはプリンタで取り消されました。</source>
        <translation>The job was cancelled at the printer.</translation>
    </message>
    <message>
        <source>ジョブは止まっています。</source>
        <translation>The job is stopped.</translation>
    </message>
    <message>
        <source>このプリンタの倍率のずれ（横 %1 %、縦 %2 %）は、印刷・試し印刷・PDF保存で補正します。</source>
        <translation>This printer&apos;s scale error (across %1 %, down %2 %) is corrected in prints, test prints and PDF exports.</translation>
    </message>
    <message>
        <source>小8枚</source>
        <translation>8 S</translation>
    </message>
    <message>
        <source>小4中2</source>
        <translation>4 S, 2 M</translation>
    </message>
    <message>
        <source>小4大1</source>
        <translation>4 S, 1 L</translation>
    </message>
    <message>
        <source>中4</source>
        <translation>4 M</translation>
    </message>
    <message>
        <source>中2大1</source>
        <translation>2 M, 1 L</translation>
    </message>
    <message>
        <source>大2</source>
        <translation>2 L</translation>
    </message>
    <message>
        <source>小2中1大1</source>
        <translation>2 S, 1 M, 1 L</translation>
    </message>
    <message>
        <source>小6(コメント付)</source>
        <translation>6 S, comments</translation>
    </message>
    <message>
        <source>選んだプリンタと用紙を保存できませんでした。</source>
        <translation>The printer and paper chosen could not be saved.</translation>
    </message>
    <message>
        <source>プリンタ「%1」には %2 の用紙が入っています。%3 の用紙に合わせたこのシートを印刷しますか？</source>
        <translation>The printer &quot;%1&quot; holds %2 paper. Print this sheet, made for %3 paper?</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>「%1」はフォルダのため、書き込みません。</source>
        <translation>&quot;%1&quot; is a folder; nothing was written.</translation>
    </message>
    <message>
        <source>スロット %1 の写真「%2」は読み込めないため印刷できません。</source>
        <translation>The photo &quot;%2&quot; in slot %1 cannot be read, so it cannot be printed.</translation>
    </message>
    <message>
        <source>ほかの写真だけ印刷しますか？</source>
        <translation>Print the other photos only?</translation>
    </message>
</context>
</TS>
