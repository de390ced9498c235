// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/main_window_design.h"

#include "app/main_window.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace design {

namespace {

// clang-format off
constexpr const char* kSaveTip =
    QT_TRANSLATE_NOOP("zunela", "印刷サイズ・レイアウト・位置調整・フォルダ・フォント情報が保存され、起動時の既定値となります。");
// clang-format on

constexpr const char* kSheetTipText =
    QT_TRANSLATE_NOOP("zunela", "ファイル選択後、希望の位置をクリックして下さい。");

// Client area rectangles kept for the file browser's three lists.
constexpr ControlDesign kBrowserControlsRows[] = {
    {"Drive1", 120, 480, 2295, 315, nullptr, nullptr},
    {"Dir1", 120, 840, 2295, 1665, nullptr, nullptr},
    {"File1", 2520, 480, 2535, 2040, nullptr,
     QT_TRANSLATE_NOOP("zunela", "ファイルを選択します。")},
};

// In each group table the first row is the frame on the client area; the other
// rows are placed inside it.
constexpr ControlDesign kSizeGroupRows[] = {
    {"Frame2", 5160, 480, 3855, 2415, QT_TRANSLATE_NOOP("zunela", "印刷サイズ"),
     QT_TRANSLATE_NOOP("zunela", "印刷サイズを指定できます。")},
    {"Label5_2", 240, 390, 300, 255, QT_TRANSLATE_NOOP("zunela", "小"), nullptr},
    {"Text1", 600, 360, 450, 285, "85", QT_TRANSLATE_NOOP("zunela", "小・横サイズ")},
    {"UpDown1_0", 1050, 360, 240, 285, nullptr, nullptr},
    {"Label1_3", 1380, 390, 240, 255, QT_TRANSLATE_NOOP("zunela", "×"), nullptr},
    {"Text2", 1680, 360, 450, 285, "64", QT_TRANSLATE_NOOP("zunela", "小・縦サイズ")},
    {"UpDown1_1", 2130, 360, 240, 285, nullptr, nullptr},
    {"Label10_0", 2520, 390, 615, 255, "", QT_TRANSLATE_NOOP("zunela", "小サイズの Y/X")},
    {"Command7_0", 3240, 360, 495, 285, "FIT",
     QT_TRANSLATE_NOOP("zunela", "画像の縦横比と印刷サイズを合わせます。")},
    {"Label5_1", 240, 870, 300, 255, QT_TRANSLATE_NOOP("zunela", "中"), nullptr},
    {"Text3", 600, 840, 450, 285, "90", QT_TRANSLATE_NOOP("zunela", "中・横サイズ")},
    {"UpDown1_2", 1050, 840, 240, 285, nullptr, nullptr},
    {"Label1_4", 1380, 870, 240, 255, QT_TRANSLATE_NOOP("zunela", "×"), nullptr},
    {"Text4", 1680, 840, 450, 285, "127", QT_TRANSLATE_NOOP("zunela", "中・縦サイズ")},
    {"UpDown1_3", 2130, 840, 240, 285, nullptr, nullptr},
    {"Label10_1", 2520, 870, 615, 255, "", QT_TRANSLATE_NOOP("zunela", "中サイズの Y/X")},
    {"Command7_1", 3240, 840, 495, 285, "FIT",
     QT_TRANSLATE_NOOP("zunela", "画像の縦横比と印刷サイズを合わせます。")},
    {"Label5_0", 240, 1350, 300, 255, QT_TRANSLATE_NOOP("zunela", "大"), nullptr},
    {"Text5", 600, 1320, 450, 285, "169", QT_TRANSLATE_NOOP("zunela", "大・横サイズ")},
    {"UpDown1_4", 1050, 1320, 240, 285, nullptr, nullptr},
    {"Label1_5", 1380, 1350, 240, 255, QT_TRANSLATE_NOOP("zunela", "×"), nullptr},
    {"Text6", 1680, 1320, 450, 285, "127", QT_TRANSLATE_NOOP("zunela", "大・縦サイズ")},
    {"UpDown1_5", 2130, 1320, 240, 285, nullptr, nullptr},
    {"Label10_2", 2520, 1350, 615, 255, "", QT_TRANSLATE_NOOP("zunela", "大サイズの Y/X")},
    {"Command7_2", 3240, 1320, 495, 285, "FIT",
     QT_TRANSLATE_NOOP("zunela", "画像の縦横比と印刷サイズを合わせます。")},
    {"Check2", 240, 1920, 2535, 255, QT_TRANSLATE_NOOP("zunela", "90度回転して読み込む"),
     QT_TRANSLATE_NOOP("zunela", "大きなファイルの回転は時間がかかります。")},
};

// The slot buttons inside it follow the sheet; only the frame is designed.
constexpr ControlDesign kSheetFrameRows[] = {
    {"Frame1", 120, 2520, 2976, 4210, "A4", kSheetTipText},
};

// The three sample boxes take their size from the sheet; their corners are fixed.
constexpr ControlDesign kPreviewGroupRows[] = {
    {"Frame7", 3240, 3000, 4335, 3135, QT_TRANSLATE_NOOP("zunela", "画像プレビュー"), nullptr},
    {"Picture1", 3000, 240, 1200, 900, nullptr, QT_TRANSLATE_NOOP("zunela", "小プレビュー")},
    {"Picture3", 120, 1200, 1515, 1800, nullptr, QT_TRANSLATE_NOOP("zunela", "中プレビュー")},
    {"Picture4", 1800, 1200, 2400, 1800, nullptr, QT_TRANSLATE_NOOP("zunela", "大プレビュー")},
    {"Label3", 360, 360, 2415, 255, "", nullptr},
    {"Label8", 120, 840, 2415, 255, "", nullptr},
};

// Offsets of the inner rows count from the frame's corner: Text7 at 240, 600 lands at 7680 + 240 =
// 7920 and 3120 + 600 = 3720 on the client area. The +Y rows repeat the +X rows 720 lower, so a
// moved column has to change in both.
constexpr ControlDesign kShiftGroupRows[] = {
    {"Frame4", 7680, 3120, 1335, 1815, QT_TRANSLATE_NOOP("zunela", "印刷調整"),
     QT_TRANSLATE_NOOP("zunela", "数値の分だけ全体の印刷がシフトします。")},
    {"Label9_0", 240, 360, 495, 255, "+X",
     QT_TRANSLATE_NOOP("zunela", "数値の分だけ印刷がシフトします。")},
    {"Text7", 240, 600, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "右へシフト")},
    {"UpDown2_0", 840, 600, 240, 285, nullptr, nullptr},
    {"Label9_1", 240, 1080, 495, 255, "+Y",
     QT_TRANSLATE_NOOP("zunela", "数値の分だけ印刷がシフトします。")},
    {"Text8", 240, 1320, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "下へシフト")},
    {"UpDown2_1", 840, 1320, 240, 285, nullptr, nullptr},
};

// The boxes form a cross, and their suffixes 0 to 3 run top, left, bottom, right, as the tooltips
// tell. Code that goes by index depends on that order.
constexpr ControlDesign kMarginGroupRows[] = {
    {"Frame5", 7680, 5160, 1335, 1455, QT_TRANSLATE_NOOP("zunela", "余白情報"),
     QT_TRANSLATE_NOOP("zunela",
                       "用紙サイズがプリンタの設定と合っていないと、正常に表示されません。")},
    {"Text9_0", 480, 240, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "上余白")},
    {"Text9_1", 120, 600, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "左余白")},
    {"Text9_2", 480, 960, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "下余白")},
    {"Text9_3", 720, 600, 495, 285, "0", QT_TRANSLATE_NOOP("zunela", "右余白")},
};

constexpr ControlDesign kPaperGroupRows[] = {
    {"Frame6", 6000, 6120, 1095, 615, QT_TRANSLATE_NOOP("zunela", "用紙"), nullptr},
    {"Text10", 120, 240, 855, 285, "",
     QT_TRANSLATE_NOOP(
         "zunela", "現在プリンタで設定されている用紙が表示されます。特殊な用紙は表示されません。")},
};

// Command4..6 lie below the client area: the toolbar and the menu reach them.
constexpr ControlDesign kCommandButtonsRows[] = {
    {"Command1", 4200, 6240, 1095, 615, QT_TRANSLATE_NOOP("zunela", " 印 刷"),
     QT_TRANSLATE_NOOP("zunela", "印刷を開始します。")},
    {"Command6", 120, 7080, 1095, 375, QT_TRANSLATE_NOOP("zunela", "設定保存"), kSaveTip},
    {"Command5", 1320, 7080, 1095, 375, QT_TRANSLATE_NOOP("zunela", "プレビュー"),
     QT_TRANSLATE_NOOP("zunela", "印刷プレビューを表示します。")},
    {"Command4", 2520, 7080, 1095, 375, QT_TRANSLATE_NOOP("zunela", "余白確認"),
     QT_TRANSLATE_NOOP("zunela", "印刷がはみ出ないかチェックします。")},
};

// Labels that only hold state; never shown.
constexpr ControlDesign kHiddenControlsRows[] = {
    {"Label4_0", 0, 7080, 1200, 255, "", nullptr},  {"Label4_1", 0, 7080, 1200, 255, "", nullptr},
    {"Label7", 0, 7080, 1200, 255, "", nullptr},    {"Label2", 0, 7080, 1200, 255, "", nullptr},
    {"Label6", 0, 7080, 1200, 255, "", nullptr},    {"Label11_0", 0, 7080, 1200, 255, "", nullptr},
    {"Label11_1", 0, 7080, 1200, 255, "", nullptr}, {"Label11_2", 0, 7080, 1200, 255, "", nullptr},
    {"Label11_3", 0, 7080, 1200, 255, "", nullptr}, {"Label11_4", 0, 7080, 1200, 255, "", nullptr},
    {"Label11_5", 0, 7080, 1200, 255, "", nullptr},
};

// The tree is flattened in reading order: a row belongs to the nearest Menu row above it that is
// one level shallower. ID_Printer at depth 2 thus falls under ID_Print, and ID_Separator5 at depth
// 1 is back under IDMenu. Moving a row can therefore change its parent. Captions marked with
// QT_TRANSLATE_NOOP stay Japanese in the table and are the lookup keys for translation, so a
// reworded one needs its translations updated too.
constexpr MenuEntry kMenuTreeRows[] = {
    {0, MenuRow::Menu, "IDMenu", "MENU(&M)", true},
    {1, MenuRow::Item, "ID_New", QT_TRANSLATE_NOOP("zunela", "新規作成(&N)"), true},
    {1, MenuRow::Item, "ID_Undo", QT_TRANSLATE_NOOP("zunela", "元に戻す(&U)"), true},
    {1, MenuRow::Separator, "ID_Separator1", nullptr, true},
    {1, MenuRow::Item, "IDA4", "A4", false},
    {1, MenuRow::Item, "IDB5", "B5", false},
    {1, MenuRow::Item, "IDHagaki", QT_TRANSLATE_NOOP("zunela", "はがき"), false},
    {1, MenuRow::Item, "IDSmall8", QT_TRANSLATE_NOOP("zunela", "8枚（小8）"), false},
    {1, MenuRow::Item, "IDs4m2", QT_TRANSLATE_NOOP("zunela", "6枚（小4、中2）"), false},
    {1, MenuRow::Item, "IDs4l1", QT_TRANSLATE_NOOP("zunela", "5枚（小4、大1）"), false},
    {1, MenuRow::Item, "IDl1m1s2", QT_TRANSLATE_NOOP("zunela", "4枚(小2、中1、大1)"), false},
    {1, MenuRow::Item, "IDMiddle4", QT_TRANSLATE_NOOP("zunela", "4枚（中4）"), false},
    {1, MenuRow::Item, "IDm2l1", QT_TRANSLATE_NOOP("zunela", "3枚（中2、大1）"), false},
    {1, MenuRow::Item, "IDLarge2", QT_TRANSLATE_NOOP("zunela", "2枚（大2）"), false},
    {1, MenuRow::Separator, "ID_Separator2", nullptr, false},
    {1, MenuRow::Item, "IDSmall6t", QT_TRANSLATE_NOOP("zunela", "6枚（小6 １行コメント付き）"),
     false},
    {1, MenuRow::Item, "IDText", QT_TRANSLATE_NOOP("zunela", "コメント挿入"), false},
    {1, MenuRow::Item, "IDCrop", QT_TRANSLATE_NOOP("zunela", "切り抜いて合わせる"), false},
    {1, MenuRow::Separator, "ID_Separator3", nullptr, false},
    {1, MenuRow::Menu, "ID_Print", QT_TRANSLATE_NOOP("zunela", "印刷関連(&P)"), true},
    {2, MenuRow::Item, "ID_Printer", QT_TRANSLATE_NOOP("zunela", "プリンタを設定(&T)"), true},
    {2, MenuRow::Item, "ID_Yohaku", QT_TRANSLATE_NOOP("zunela", "余白チェック(&Y)"), true},
    {2, MenuRow::Item, "ID_Preview", QT_TRANSLATE_NOOP("zunela", "印刷プレビュー(&Q)"), true},
    {2, MenuRow::Separator, "ID_Separator4", nullptr, true},
    {2, MenuRow::Item, "ID_Printstart", QT_TRANSLATE_NOOP("zunela", "印刷開始(&W)"), true},
    {2, MenuRow::Separator, "ID_Separator8", nullptr, true},
    {2, MenuRow::Item, "ID_DryRun", QT_TRANSLATE_NOOP("zunela", "試し印刷(&D)"), true},
    {2, MenuRow::Item, "ID_Calibrate", QT_TRANSLATE_NOOP("zunela", "印刷位置の調整(&C)"), true},
    {2, MenuRow::Item, "ID_PdfSave", QT_TRANSLATE_NOOP("zunela", "PDF保存(&F)"), true},
    {1, MenuRow::Separator, "ID_Separator5", nullptr, true},
    {1, MenuRow::Menu, "ID_Set", QT_TRANSLATE_NOOP("zunela", "設定(&S)"), true},
    {2, MenuRow::Item, "ID_Save", QT_TRANSLATE_NOOP("zunela", "設定保存(&X)"), true},
    {2, MenuRow::Item, "ID_Load", QT_TRANSLATE_NOOP("zunela", "設定読込(&L)"), true},
    {1, MenuRow::Separator, "ID_Separator6", nullptr, true},
    {1, MenuRow::Item, "IDVersion", QT_TRANSLATE_NOOP("zunela", "バージョン情報(&V)"), true},
    {1, MenuRow::Separator, "ID_Separator7", nullptr, true},
    {1, MenuRow::Item, "IDMExit", QT_TRANSLATE_NOOP("zunela", "終了(&E)"), true},
    {0, MenuRow::Menu, "ID_Help", "HELP(&H)", true},
    {1, MenuRow::Item, "ID_Readme", QT_TRANSLATE_NOOP("zunela", "お読みください"), true},
};

// The names repeat those of rows in the menu table. They are plain strings, so the compiler won't
// notice when only one of the two is renamed.
constexpr PaperItem kPaperItemsRows[] = {
    {"IDA4", PaperKind::A4}, {"IDB5", PaperKind::B5}, {"IDHagaki", PaperKind::Hagaki}};

// What the slot pop-up hides so that コメント挿入 stands alone.
constexpr const char* const kPopupHiddenRows[] = {
    "ID_Print",      "IDVersion",     "ID_Separator1", "ID_Separator2", "ID_Separator3",
    "ID_Separator4", "ID_Separator5", "ID_Separator6", "ID_Separator7", "IDMExit",
    "ID_New",        "ID_Set",        "ID_Undo"};

// The keys are the ones PaintToolImage compares against; a key it does not know yields a fully
// transparent picture. The last column holds member function pointers, so a handler must take no
// arguments and return nothing.
constexpr ToolEntry kToolButtonsRows[] = {
    {"new", QT_TRANSLATE_NOOP("zunela", "新規作成"), &MainWindow::ID_New_Click},
    {"yohaku", QT_TRANSLATE_NOOP("zunela", "余白を確認します。"), &MainWindow::Command4_Click},
    {"print", QT_TRANSLATE_NOOP("zunela", "プリンタを設定します。"), &MainWindow::ID_Printer_Click},
    {"prev", QT_TRANSLATE_NOOP("zunela", "印刷プレビューを表示します。"),
     &MainWindow::Command5_Click},
    {"save", QT_TRANSLATE_NOOP("zunela", "設定を保存します。"), &MainWindow::Command6_Click},
};

}  // namespace

// A const at namespace scope is normally local to its file. The extern declarations in the header,
// included above, are what let other files link to these.
const char* const kSheetTip = kSheetTipText;
// The bar ends at 405, which leaves 75 above the first controls at 480.
const ControlDesign kToolbar = {"Toolbar1", 0, 0, 9180, 405, nullptr, nullptr};
// The spans copy nothing: they view the arrays above, which live as long as the program. Each
// takes its length from its array, so a new row needs no change here.
const std::span<const ControlDesign> kBrowserControls = kBrowserControlsRows;
// Suffixes do not all count the same way. Rows run small, medium, large from the top, and Command7
// counts 0, 1, 2 with them, but Label5 counts 2, 1, 0. UpDown1_n stands beside Text(n+1): Text1
// ends at 600 + 450 = 1050, where UpDown1_0 begins.
const std::span<const ControlDesign> kSizeGroup = kSizeGroupRows;
const std::span<const ControlDesign> kSheetFrame = kSheetFrameRows;
const std::span<const ControlDesign> kPreviewGroup = kPreviewGroupRows;
const std::span<const ControlDesign> kShiftGroup = kShiftGroupRows;
const std::span<const ControlDesign> kMarginGroup = kMarginGroupRows;
const std::span<const ControlDesign> kPaperGroup = kPaperGroupRows;
// This table has no frame row, unlike the groups: its first entry is a button like the others, and
// its positions are on the client area itself. The same holds for the browser controls and the
// hidden labels.
const std::span<const ControlDesign> kCommandButtons = kCommandButtonsRows;
// The labels share one rectangle, which does no harm as long as none is shown.
const std::span<const ControlDesign> kHiddenControls = kHiddenControlsRows;
const std::span<const MenuEntry> kMenuTree = kMenuTreeRows;
const std::span<const PaperItem> kPaperItems = kPaperItemsRows;
// Together these cover the rows directly under IDMenu that are marked as shown. A new shown row at
// that level has to be named here too, or it would join the pop-up. Rows inside ID_Print and
// ID_Set go with their parent menu.
const std::span<const char* const> kPopupHidden = kPopupHiddenRows;
const std::span<const ToolEntry> kToolButtons = kToolButtonsRows;

namespace {

// Draws one toolbar picture in a 16 x 15 box, at whatever scale the painter has.
void PaintToolImage(QPainter& p, const QString& key) {
  // The outline pen for all pictures. Branches that need another pen set it only after their black
  // outlines are done.
  p.setPen(Qt::black);
  // The pen adds one unit to the right and bottom, so a 11 x 14 rectangle at 2, 0 covers columns 2
  // to 13 and rows 0 to 14, the last of the 15. The white brush stays set afterwards, so a later
  // shape must choose its own.
  const auto page = [&p](QRect r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
  };
  if (key == u"new") {
    QPainterPath sheet;
    sheet.moveTo(3, 0);
    sheet.lineTo(9, 0);
    sheet.lineTo(12, 3);
    sheet.lineTo(12, 14);
    sheet.lineTo(3, 14);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // These two lines complete the folded corner whose slanted edge the path drew from 9, 0 to 12,
    // 3.
    p.drawLine(9, 0, 9, 3);
    p.drawLine(9, 3, 12, 3);
  } else if (key == u"yohaku") {
    page(QRect(2, 0, 11, 14));
    p.setPen(QPen(Qt::red, 1, Qt::DotLine));
    // Takes off the white brush left by page, so that the dotted frame, inset by two units on each
    // side, is an outline only.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(4, 2, 7, 10));
  } else if (key == u"print") {
    page(QRect(4, 0, 7, 5));
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRect(0, 5, 15, 6));
    // Drawn after the grey body, which reaches down to row 11, so that the sheet starting at row
    // 10 lies over its lower edge.
    page(QRect(3, 10, 9, 4));
    p.setPen(Qt::green);
    p.drawPoint(12, 7);
  } else if (key == u"prev") {
    page(QRect(0, 0, 10, 13));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRect(6, 4, 6, 6));
    // The thick pen comes last because it is meant for the handle alone; set earlier, it would
    // thicken the page and the lens.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(11, 9, 14, 13);
  } else if (key == u"save") {
    p.setBrush(QColor(40, 60, 160));
    // The body has to come first: the two lighter panels are painted on top of it.
    p.drawRect(QRect(1, 0, 13, 14));
    page(QRect(4, 0, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRect(4, 9, 7, 5));
  }
}

// The ratio must be above zero. The pixel size is rounded: at 1.5 the picture is 24 x 22.5, which
// becomes 24 x 23.
QPixmap DrawToolImage(const QString& key, qreal ratio) {
  QPixmap pixmap((QSizeF(kToolImageSize) * ratio).toSize());
  // Set before the painter opens on the pixmap, so that PaintToolImage can keep to 16 x 15
  // coordinates while the painter scales them to the real pixels.
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined, and the pictures leave parts of the box unpainted.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // At whole ratios the lines fall on whole pixels and stay crisp without smoothing; at 1.25 or
  // 1.5 they fall between pixels and need it.
  p.setRenderHint(QPainter::Antialiasing, ratio != qRound(ratio));
  PaintToolImage(p, key);
  return pixmap;
}

// Draws its picture at whatever pixel size is asked for, when it is asked: the window
// needs one scale at start-up, and drawing every common one up front took 2 ms of it.
class ToolIconEngine : public QIconEngine {
 public:
  explicit ToolIconEngine(QString key) : m_key(std::move(key)) {}

  // QIcon asks for a clone when a shared icon must be detached, and the new engine belongs to the
  // caller. The key is the only state, so copying it is enough.
  QIconEngine* clone() const override { return new ToolIconEngine(m_key); }
  // Names the kind of engine, not the picture: it is the same for every tool icon, whereas m_key
  // tells them apart.
  QString key() const override { return QStringLiteral("zunela-tool"); }

  // Uses the same ratio as pixmap(), so the size reported matches what is drawn: for 24 x 24 the
  // ratio is the smaller of 1.5 and 1.6, giving 24 x 23.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    return DrawnSize(size, Ratio(size));
  }
  // Only the base size is listed, although pixmap() draws at other sizes as well.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {kToolImageSize}; }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const qreal ratio = Ratio(size);
    // An empty or invalid size gives a ratio of zero or less; a null pixmap is returned before any
    // painter is opened.
    if (ratio <= 0) return {};
    QPixmap image = DrawToolImage(m_key, ratio);
    // Shown at the size asked for: the caller sets the pixel ratio it draws at.
    image.setDevicePixelRatio(1);
    // As for a picture added to an icon for the normal and disabled looks only: the
    // style derives the other two.
    if (mode == QIcon::Active || mode == QIcon::Selected) {
      QStyleOption option;
      // The style takes its highlight colour from the option, and there is no widget here to fill
      // that in.
      option.palette = QGuiApplication::palette();
      image = QApplication::style()->generatedIconPixmap(mode, image, &option);
    }
    return image;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The rectangle is in logical units, so the picture is requested in device pixels: 16 x 15 on
    // a screen of ratio 2 asks for 32 x 30. Drawn back into the same rectangle, each picture pixel
    // then meets one screen pixel.
    const qreal ratio = painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
  }

 private:
  // The largest scale of the 16 x 15 picture that fits the size.
  static qreal Ratio(const QSize& size) {
    // The casts keep the fraction, since whole-number division would turn 24 / 16 into 1. Taking
    // the smaller quotient keeps the proportions: 32 x 24 gives 2 and 1.6, so 1.6 is used.
    return std::min(qreal(size.width()) / kToolImageSize.width(),
                    qreal(size.height()) / kToolImageSize.height());
  }
  static QSize DrawnSize(const QSize& size, qreal ratio) {
    if (ratio <= 0) return {};
    // Rounding can go up, so the result is capped at the size asked for.
    return (QSizeF(kToolImageSize) * ratio).toSize().boundedTo(size);
  }

  // Picks the branch in PaintToolImage. Finished pictures are not kept here, so each pixmap() call
  // with a usable size draws again.
  QString m_key;
};

}  // namespace

// The toolbar's 16 x 15 pictures, drawn rather than shipped.
QPixmap ToolImage(const QString& key) { return DrawToolImage(key, 1); }

// Drawn afresh at each screen scale, so a high-dpi toolbar is sharp rather than an
// enlarged 16 x 15 bitmap. Disabled looks the same: the toolbar is disabled only with
// the whole window.
QIcon ToolIcon(const QString& key) { return QIcon(new ToolIconEngine(key)); }

}  // namespace design
