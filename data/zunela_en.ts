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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面に接続できません（DISPLAY も WAYLAND_DISPLAY もありません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プログラムフォルダは 1 つだけ指定できます: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プログラムフォルダがありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 にはフォルダを続けてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み取りできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプを表示するブラウザを起動できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状態</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>元に戻す（%1）(&amp;U)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ＭＳ Ｐゴシック</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定読込</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新規作成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ミリメートル。上下キーとホイールで 1 ずつ変わります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>場所</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写真を探すディスクやカード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ダブルクリック、Enter またはスペースで開きます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写真ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小・横サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小・縦サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中・横サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中・縦サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大・横サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大・縦サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小・縦横比</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中・縦横比</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大・縦横比</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小・FIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中・FIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大・FIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷調整・右へ (+X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷調整・下へ (+Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白・上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ミリメートル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白・左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白・下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白・右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタの用紙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白確認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1を増やす</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1を減らす</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スロット %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空き</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷サイズ・レイアウト・位置調整・フォルダ・フォント情報が保存され、起動時の既定値となります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル選択後、希望の位置をクリックして下さい。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルを選択します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷サイズを指定できます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小サイズの Y/X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像の縦横比と印刷サイズを合わせます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中サイズの Y/X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大サイズの Y/X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90度回転して読み込む</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大きなファイルの回転は時間がかかります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像プレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷調整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数値の分だけ全体の印刷がシフトします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数値の分だけ印刷がシフトします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右へシフト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下へシフト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用紙サイズがプリンタの設定と合っていないと、正常に表示されません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上余白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左余白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下余白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右余白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用紙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>現在プリンタで設定されている用紙が表示されます。特殊な用紙は表示されません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 印 刷</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷を開始します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷プレビューを表示します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷がはみ出ないかチェックします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>はがき</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8枚（小8）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6枚（小4、中2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5枚（小4、大1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4枚(小2、中1、大1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4枚（中4）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3枚（中2、大1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2枚（大2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6枚（小6 １行コメント付き）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コメント挿入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切り抜いて合わせる</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷関連(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタを設定(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白チェック(&amp;Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;Q)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷開始(&amp;W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>試し印刷(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷位置の調整(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF保存(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定保存(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定読込(&amp;L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>お読みください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>余白を確認します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタを設定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定を保存します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG または BMP の写真ではないため開けません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを開けません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空いているスロットがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像の数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ローカルのファイルではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG または BMP の写真ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次の写真は置けませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
ほか %1 件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
保存先: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル「zunela.set」を保存できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル「zunela.set」が検出できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定が保存されました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「zunela.set」は普通のファイルではないため、設定を読み込みできません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> プリンタの設定が合っているか確認してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷が右にはみ出ます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右の余白を</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以上確保してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷が下にはみ出ます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下の余白を</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常に印刷できます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷画像の下に追加するコメントを入力します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>入力を確定して終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名をコメントとして追加します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォント</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォントの変更を行います。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zunela コメント入力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字列が長すぎます。短くするか、フォントを小さくするかして下さい。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>栗色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>紺</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>紫</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>銀色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤紫</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>太字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>太字 斜体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字飾り</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取り消し線</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下線</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aaあア亜</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォント名:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スタイル:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サイズ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダが見つかりません。保存先のフォルダを確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は普通のファイルではないため、書き込みません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ「%1」に一時ファイルを作れません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>予期しないエラー・プログラムを終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ホーム (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開いているフォルダ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このファイルは画像サイズが大きすぎてプレビュー表示できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因不明のエラーで読み込みできません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが途中で切れているため読み込みできません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通のファイルではない（パイプや装置の）ため読み込みできません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ピクセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比率(Y/X) = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回転.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用紙の変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>レイアウトの変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルが選択されていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレビュー処理中・・・</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷プレビュー&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタを設定しますか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*.bmp(ビットマップ) (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMPファイルを保存できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレビュー画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷開始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMP保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレビュー画面をBMP保存します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>はみだしCheck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタの物理的な印刷不可範囲を赤線で表示します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレビューを終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>調整シートの十字と長い線を定規で測り、0.1 mm 単位で入力してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>① 用紙の左端から十字の縦線まで</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>② 用紙の上端から十字の横線まで</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>③ 横の長い線どうしの間隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>④ 縦の長い線どうしの間隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>微調整を消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このプリンタに記録した微調整を消します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シフトに反映</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>求めた値を「+X」「+Y」に書き込み、残りをこのプリンタの微調整として記録します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>微調整：横 %1 mm、縦 %2 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷位置の調整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm（本来は %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>−</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 が入力されていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 の %2 mm は、十字の位置 %3 mm から 10 mm 以上離れています。測り直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 の %2 mm は、線の間隔 %3 mm から 3 % 以上違います。測り直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>測った値をすべて入力してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右へ %1 mm、下へ %2 mm シフトすると、正しい位置に印刷されます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>残りの 横 %1 mm、縦 %2 mm は、このプリンタの微調整として記録します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>倍率：横 %1 %、縦 %2 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左・上 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右・上 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左・下 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右・下 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>← 横 %1 mm →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>↑ 縦 %1 mm ↓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷位置の調整シート（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>① 用紙の左端から左上の十字の縦線まで</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>② 用紙の上端から左上の十字の横線まで</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>③ 長い線どうしの間隔（横・縦）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>を 0.1 mm 単位で測って入力します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタの微調整を保存できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷位置の調整シートを印刷しますか？
（印刷済みのシートを測るだけなら「いいえ」を選んでください。）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スプーラー（CUPS）に接続できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スプーラー（CUPS）が応答しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ「%1」はスプーラーにありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ「%1」は印刷を受け付けていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スプーラーが印刷を受け付けませんでした。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ「%1」は停止中です。ジョブは保留されています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ「%1」はジョブを保留しています。印刷はまだ始まりません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDFファイル「%1」を書き込めませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの空きを確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一時ファイルを書き込めませんでした。ディスクの空きを確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDFファイルを保存できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタ「%1」に印刷を送りました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF ファイルに保存しました: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 試し印刷</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zunela %1 調整シート</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDFファイル (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷を開始します。よろしいですか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタが見つかりません。プリンタを設定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>メモリが足りません。ほかのプログラムを終了してから、もう一度印刷してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プリンタの用紙は「%1」ですが、シートの用紙は「%2」です。
このまま印刷しますか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>試し印刷をします。普通紙をセットしてください。よろしいですか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>約 %1 dpi で印刷されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（約 %2 dpi）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 dpi 未満で印刷され、ぼやけて見える写真があります: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷に使うモジュール（%1）を読み込めません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷処理中です。しばらくお待ち下さい。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷処理中・・・</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
