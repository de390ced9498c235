// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "scripted_messenger.h"
#include "scripted_save_dialog.h"
#include "unprivileged.h"

#include "app/fonts.h"
#include "core/save_folder.h"
#include "layout/sheet.h"
#include "preview/cancel_window.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"
#include "widgets/qt_save_file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Ints = QList<int>;

// Drives the print preview end to end and judges it by pixels. Each preview test builds a Rig,
// fills its sheet, calls ShowPreview, and mostly saves through a scripted dialog and loads the BMP
// back, so that drawing and saving are checked together. Expected positions are written in twips
// and become pixels here at 15 twips each, rounded to the nearest. The Rig's fakes record
// messages, dialog calls, prints and setups, which the tests read afterwards. The later tests turn
// to choosing the save folder, the real file dialog, and the files lying beside the saved one.
int Px(double twips) { return int(std::lround(twips / 15)); }

// The pixels a rectangle of preview twips covers.
QRect PixelRect(int x, int y, int w, int h) {
  // Both edges are rounded and then subtracted, so the size depends on the position. A height of
  // 1452 twips at y 4599 gives 403 - 307 = 96 pixels, while rounding 1452 alone would give 97.
  return QRect(Px(x), Px(y), Px(x + w) - Px(x), Px(y + h) - Px(y));
}

// Slot i gets hue 40 + 40i, so slots 0 to 7 run from 40 to 320 and stay inside the 0 to 359 that
// fromHsv accepts. None of these hues passes IsRed, which leaves red free for comments and
// overflow lines.
QColor SlotColor(int i) { return QColor::fromHsv(40 + i * 40, 255, 220); }

QImage SolidPicture(QColor color, QSize size = {64, 48}) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

// Thresholds rather than equality let slightly blended red count, while pale edge pixels of
// smoothed text, mixed with the white paper, do not.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// The optional bounds receive the smallest rectangle around all matches, in the coordinates of the
// image passed in; with no match it is an empty QRect.
int CountPixels(const QImage& img, const std::function<bool(QRgb)>& pred, QRect* bounds = nullptr) {
  int n = 0;
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (pred(img.pixel(x, y))) {
        ++n;
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  if (bounds) *bounds = box;
  return n;
}

// One preview session: a sheet, its printer, the main window and the command.
struct Rig {
  // Members are destroyed in reverse order, so the command goes first, then the main window, the
  // dialog, the messenger, the sheet and the printer. Keep each one declared after the objects it
  // is built from.
  QTemporaryDir dir;
  FakePrinter printer;
  std::unique_ptr<Sheet> sheet;
  ScriptedMessenger messenger;
  ScriptedSaveDialog saveDialog;
  QWidget mainWindow;
  int prints = 0;
  int setups = 0;
  std::unique_ptr<PreviewCommand> command;

  // The program folder is the temporary folder unless one is given.
  explicit Rig(PaperKind paper, FakePrinter p = {}, const QString& programFolder = {})
      : printer(p) {
    sheet = std::make_unique<Sheet>(&printer);
    sheet->ApplyPaper(paper);
    // Gives the printer the same paper text as the sheet, so ShowPreview asks no question;
    // paperQuestion overrides it to provoke one.
    sheet->SetPrinterPaperText(PaperText(paper));
    mainWindow.show();
    // The print and setup actions only count their calls, through a captured this, so a Rig must
    // stay where it was built.
    command = std::make_unique<PreviewCommand>(
        *sheet, messenger, saveDialog, &mainWindow,
        programFolder.isEmpty() ? dir.path() : programFolder,
        PreviewCommand::Actions{[this] { ++prints; }, [this] { ++setups; }, {}});
  }

  void FillSlots() {
    for (int i = 0; i < kSlots; ++i) sheet->SetSlotPicture(i, SolidPicture(SlotColor(i)));
  }

  // The preview as another program would read it: saved as BMP and loaded back.
  QImage Saved(const QString& name = u"out.bmp"_s) {
    // The answer stays set after the call, so a test that wants a cancelled dialog has to save
    // before its first use of Saved. SaveBmp is called directly, not through the button, which
    // makes it work even while the button is disabled. A file that cannot be loaded comes back as
    // a null image.
    saveDialog.answer = dir.filePath(name);
    command->SaveBmp();
    return QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
  }

  // Needs a window, so call it after ShowPreview has made one. In the tests below Command1 prints,
  // Command2 closes, Command3 saves and Command4 draws the overflow lines.
  QPushButton* Button(const char* name) const {
    return command->Window()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
};

// Offsets of 100 pixels at 600 dpi (4.23 mm), printable area horz x vert mm.
FakePrinter LimitPrinter(int horz, int vert) {
  FakePrinter p;
  p.offsetX = p.offsetY = 100;
  p.horzMm = horz;
  p.vertMm = vert;
  return p;
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

// Lets PaperKind be a column type in the data tables. It stands outside the unnamed namespace
// because the macro specialises a Qt template, which must happen at global scope.
Q_DECLARE_METATYPE(PaperKind)

class PreviewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test finds these slots by name: initTestCase runs once before the rest, and a slot ending
  // in _data fills the table whose rows are then fed one by one to the slot without the ending.
  // Renaming one of a pair means renaming the other.
  void initTestCase();
  void sheetAndBox_data();
  void sheetAndBox();
  void slotRectangles_data();
  void slotRectangles();
  void commentBands();
  void overflowLines_data();
  void overflowLines();
  void cancelStopsBeforeTheNextSlot_data();
  void cancelStopsBeforeTheNextSlot();
  void secondPreviewStartsClear();
  void closingEnablesMainWindow_data();
  void closingEnablesMainWindow();
  void printLeavesPreviewOpen();
  void paperQuestion_data();
  void paperQuestion();
  void savedFileIsPlainBmp();
  void saveCancelledIsSilentAFailedWriteIsReported_data();
  void saveCancelledIsSilentAFailedWriteIsReported();
  void saveFolderFallsBack_data();
  void saveFolderFallsBack();
  void saveDialogOpensInAWritableFolder_data();
  void saveDialogOpensInAWritableFolder();
  void saveDialogRefusesAMissingFolder();
  void usersFilesBesideTheBmpStay_data();
  void usersFilesBesideTheBmpStay();
};

void PreviewTest::initTestCase() { InstallFontSubstitutions(); }

// Pixel sizes are the twips divided by 15 and rounded: for A4, 4812.8 gives 321 and 4762.8 gives
// 318. In each row the window is 147 pixels wider and 67 taller than the box.
void PreviewTest::sheetAndBox_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QSize>("box");     // pixels
  QTest::addColumn<QSize>("white");   // pixels
  QTest::addColumn<QSize>("window");  // client pixels
  QTest::addColumn<QString>("caption");
  // Box 4812.8 x 6785.96 twips, sheet 4762.8 x 6735.96.
  QTest::newRow("A4") << PaperKind::A4 << QSize(321, 452) << QSize(318, 449) << QSize(468, 519)
                      << u"印刷プレビュー　A4用紙"_s;
  QTest::newRow("B5") << PaperKind::B5 << QSize(321, 451) << QSize(317, 448) << QSize(468, 518)
                      << u"印刷プレビュー　B5用紙"_s;
  // 4586 x 6763.28 box around a 147-mm sheet of 4536 x 6667.92.
  QTest::newRow("hagaki") << PaperKind::Hagaki << QSize(306, 451) << QSize(302, 445)
                          << QSize(453, 518) << u"印刷プレビュー　はがき"_s;
}

// An empty sheet shows the white paper and the button-face strip, nothing else.
void PreviewTest::sheetAndBox() {
  QFETCH(PaperKind, paper);
  QFETCH(QSize, box);
  QFETCH(QSize, white);
  QFETCH(QSize, window);
  QFETCH(QString, caption);
  Rig rig(paper);
  rig.command->ShowPreview();
  const QImage img = rig.Saved();
  QCOMPARE(img.size(), box);
  const QRgb face = ButtonFace().rgb();
  // The two counts together account for every pixel of the box. For A4 that is 318 x 449 = 142782
  // white and 145092 - 142782 = 2310 button-face pixels, so a single stray pixel of another colour
  // fails.
  QCOMPARE(CountPixels(img, [](QRgb p) { return p == qRgb(255, 255, 255); }),
           white.width() * white.height());
  QCOMPARE(CountPixels(img, [&](QRgb p) { return p == face; }),
           box.width() * box.height() - white.width() * white.height());
  // The counts alone would accept white anywhere; these three probes pin the sheet to the top left
  // corner, with the strip starting directly to its right and below it.
  QCOMPARE(img.pixel(white.width() - 1, white.height() - 1), qRgb(255, 255, 255));
  QCOMPARE(img.pixel(white.width(), 0), face);
  QCOMPARE(img.pixel(0, white.height()), face);
  QCOMPARE(rig.command->Window()->windowTitle(), caption);
  QCOMPARE(rig.command->Window()->size(), window);
  QVERIFY(!rig.mainWindow.isEnabled());
  QVERIFY(!rig.command->Cancel()->isVisible());
}

void PreviewTest::slotRectangles_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("offsetMm");
  QTest::addColumn<Ints>("xs");  // preview twips, columns 0 and 1
  QTest::addColumn<Ints>("ys");  // rows 0..3
  QTest::addColumn<QSize>("size");
  QTest::newRow("A4 no offsets") << PaperKind::A4 << 0 << Ints{0, 2160} << Ints{0, 1503, 3006, 4508}
                                 << QSize(1928, 1452);
  // An offset shifts all slots alike and leaves their size unchanged: with 4 mm on A4 each
  // coordinate grows by 91 twips, so 2160 becomes 2251 and 4508 becomes 4599.
  QTest::newRow("A4 offsets 4 mm")
      << PaperKind::A4 << 4 << Ints{91, 2251} << Ints{91, 1594, 3097, 4599} << QSize(1928, 1452);
  QTest::newRow("B5 no offsets") << PaperKind::B5 << 0 << Ints{0, 2122} << Ints{0, 1555, 3110, 4681}
                                 << QSize(1935, 1464);
  QTest::newRow("hagaki offsets 4 mm") << PaperKind::Hagaki << 4 << Ints{182, 2182}
                                       << Ints{182, 1672, 3163, 4652} << QSize(1819, 1364);
}

void PreviewTest::slotRectangles() {
  QFETCH(PaperKind, paper);
  QFETCH(int, offsetMm);
  QFETCH(Ints, xs);
  QFETCH(Ints, ys);
  QFETCH(QSize, size);
  Rig rig(paper, FakePrinter::WithOffsetsMm(offsetMm));
  rig.FillSlots();
  rig.command->ShowPreview();
  const QImage img = rig.Saved();
  for (int i = 0; i < kSlots; ++i) {
    // Slots run left to right, then down. Slot 5 on A4 without offsets is column 1, row 2, at 2160
    // and 3006 twips, which makes a rectangle of 129 x 97 pixels at (144, 200).
    const QRect r = PixelRect(xs[i % 2], ys[i / 2], size.width(), size.height());
    const QRgb c = SlotColor(i).rgb();
    QCOMPARE(img.pixel(r.topLeft()), c);
    QCOMPARE(img.pixel(r.bottomRight()), c);
    // The paper shows around each picture: nothing spills over its rectangle.
    QCOMPARE(img.pixel(r.right() + 2, r.center().y()), qRgb(255, 255, 255));
    // Two pixels past the edge leaves one pixel of slack and still falls in the narrow gap between
    // rows. On A4 without offsets the first row ends at pixel 96, the probe is at 98 and the next
    // picture starts at 100.
    QCOMPARE(img.pixel(r.center().x(), r.bottom() + 2), qRgb(255, 255, 255));
    // Without offsets the first column and row start at pixel 0, where this probe would fall
    // outside the image.
    if (r.left() >= 2) QCOMPARE(img.pixel(r.left() - 2, r.center().y()), qRgb(255, 255, 255));
    if (r.top() >= 2) QCOMPARE(img.pixel(r.center().x(), r.top() - 2), qRgb(255, 255, 255));
  }
}

// Each comment line lands in its band under the row, 1920 x 340 preview twips.
void PreviewTest::commentBands() {
  Rig rig(PaperKind::A4);
  rig.sheet->ApplyLayout(LayoutKind::Small6t);
  CommentStyle red;
  red.color = QColor(255, 0, 0);
  red.bold = true;
  // Slots 0, 3 and 4 carry a line; the bands of the others stay white.
  for (int k : {0, 3, 4}) rig.sheet->SetComment(k, u"■■■■■■■■"_s, red);
  rig.command->ShowPreview();
  const QImage img = rig.Saved();
  // The bands are 1957 twips apart, the plain row step of 1503 plus the 454 that a band adds. The
  // first starts 20 twips below the picture, which ends at 1452.
  const Ints bandY{1472, 3429, 5386};
  const Ints columnX{0, 2160};
  for (int k = 0; k < kCommentSlots; ++k) {
    const QRect band = PixelRect(columnX[k % 2], bandY[k / 2], 1920, 340);
    QRect found;
    // A filled band must hold more than 20 red pixels, enough to show that text was drawn without
    // depending on the exact shapes of a font. An empty band must hold none at all.
    const int n = CountPixels(img.copy(band), IsRed, &found);
    if (k == 0 || k == 3 || k == 4) {
      QVERIFY2(n > 20, qPrintable(u"band %1"_s.arg(k)));
    } else {
      QCOMPARE(n, 0);
    }
  }
  // Looks at red over the whole image, since the loop sees only what is inside the bands. united()
  // yields one enclosing rectangle, here from 1472 down to 5726 twips, so this check is about text
  // running past the outer edges.
  QRect all;
  CountPixels(img, IsRed, &all);
  QVERIFY(PixelRect(0, 1472, 1920, 340)
              .united(PixelRect(2160, 3429, 1920, 340))
              .united(PixelRect(0, 5386, 1920, 340))
              .contains(all));
  // Rows move down by a band: slot 2 starts at 1503 + 454.
  rig.sheet->SetSlotPicture(2, SolidPicture(Qt::blue));
  rig.command->ShowPreview();
  QCOMPARE(rig.Saved().pixel(PixelRect(0, 1957, 1928, 1452).topLeft()), QColor(Qt::blue).rgb());
}

void PreviewTest::overflowLines_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("horz");
  QTest::addColumn<int>("vert");
  QTest::addColumn<double>("x");  // vertical line, twips
  QTest::addColumn<double>("y");  // horizontal line, twips
  QTest::addColumn<double>("paperW");
  QTest::addColumn<double>("paperH");
  // A millimetre of A4 is 22.68 twips here, so 201 mm is 4558.68; the remaining 91 of 4649.8 match
  // the shift of the 4 mm row in slotRectangles_data, though LimitPrinter's offset is 4.23 mm. On
  // the hagaki a millimetre is twice that, 45.36 twips.
  QTest::newRow("A4") << PaperKind::A4 << 201 << 287 << 4649.8 << 6599.96 << 4762.8 << 6735.96;
  // The vertical line runs to 148 mm, past the bottom of the 147-mm sheet.
  QTest::newRow("hagaki") << PaperKind::Hagaki << 91 << 138 << 4310.0 << 6441.28 << 4536.0
                          << 6713.28;
}

void PreviewTest::overflowLines() {
  QFETCH(PaperKind, paper);
  QFETCH(int, horz);
  QFETCH(int, vert);
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(double, paperW);
  QFETCH(double, paperH);
  Rig rig(paper, LimitPrinter(horz, vert));
  rig.command->ShowPreview();
  QPushButton* save = rig.Button("Command3");
  QVERIFY(save->isEnabled());
  // Drawing the lines turns saving off in two places that must agree, the button and the sheet's
  // own flag.
  QTest::mouseClick(rig.Button("Command4"), Qt::LeftButton);
  QVERIFY(!save->isEnabled());
  QVERIFY(!rig.sheet->BmpSaveEnabled());

  const QImage img = rig.Saved();
  const int col = Px(x);
  const int row = Px(y);
  // The upper bound is included, so on A4 the line covers rows 0 to 449, one pixel past the 449
  // rows of white paper.
  for (int py = 0; py <= Px(paperH); ++py)
    QVERIFY2(IsRed(img.pixel(col, py)), qPrintable(QString::number(py)));
  for (int px = 0; px <= Px(paperW); ++px) QVERIFY(IsRed(img.pixel(px, row)));
  // For A4 this is 450 + 319 - 1 = 768 pixels. The exact count also shows that the lines are one
  // pixel thick and that nothing else is red.
  const int lineLength = Px(paperH) + 1 + Px(paperW) + 1 - 1;  // the crossing counts once
  QCOMPARE(CountPixels(img, IsRed), lineLength);

  // Choosing a paper enables saving again, and the button of the open window follows at once.
  rig.sheet->ApplyPaper(PaperKind::A4);
  QVERIFY(save->isEnabled());
}

void PreviewTest::cancelStopsBeforeTheNextSlot_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("中止") << u"button"_s;
  QTest::newRow("cancel window's close box") << u"cancel closed"_s;
  QTest::newRow("preview window closed") << u"preview closed"_s;
}

void PreviewTest::cancelStopsBeforeTheNextSlot() {
  QFETCH(QString, how);
  Rig rig(PaperKind::A4);
  rig.sheet->ApplyLayout(LayoutKind::Small6t);
  rig.FillSlots();
  CommentStyle red;
  red.color = QColor(255, 0, 0);
  for (int k = 0; k < kCommentSlots; ++k) rig.sheet->SetComment(k, u"■■■■"_s, red);
  // The click arrives while slot 2 is drawn, as a person's would: through the event queue.
  connect(rig.command.get(), &PreviewCommand::SlotDrawn, this, [&](int slot) {
    if (slot != 2) return;
    if (how == u"button"_s) {
      auto* stop = rig.command->Cancel()->findChild<QPushButton*>(u"Command1"_s);
      QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
    } else {
      QWidget* w = how == u"cancel closed"_s ? static_cast<QWidget*>(rig.command->Cancel())
                                             : rig.command->Window();
      QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    }
  });
  QSignalSpy drawn(rig.command.get(), &PreviewCommand::SlotDrawn);
  rig.command->ShowPreview();
  // The spy counts slots 0, 1 and 2: the slot being drawn when the stop arrives is finished, and
  // the next is never begun.
  QCOMPARE(drawn.count(), 3);

  const QImage img = rig.Saved();
  const Ints xs{0, 2160};
  // The rows are 0, 1957 and 3914, since this layout adds a band of 454 twips under each row.
  const Ints ys{0, 1503 + 454, 3006 + 908};
  for (int i = 0; i < kCommentSlots; ++i) {
    const QRect r = PixelRect(xs[i % 2], ys[i / 2], 1928, 1452);
    const QRgb expected = i <= 2 ? SlotColor(i).rgb() : qRgb(255, 255, 255);
    QCOMPARE(img.pixel(r.center()), expected);
  }
  // Every comment slot had red text set, so no red at all shows that a stopped preview draws none
  // of the comments, not even those under finished pictures.
  QCOMPARE(CountPixels(img, IsRed), 0);
  QVERIFY(!rig.command->Cancel()->isVisible());
  QCOMPARE(rig.command->Window()->isVisible(), how != u"preview closed"_s);
  // After a stop the main window is usable again even when the preview stays visible, unlike a
  // completed preview, which keeps it disabled until it is closed.
  QVERIFY(rig.mainWindow.isEnabled());
}

void PreviewTest::secondPreviewStartsClear() {
  Rig rig(PaperKind::A4, LimitPrinter(201, 287));
  rig.FillSlots();
  rig.command->ShowPreview();
  const QImage first = rig.Saved(u"first.bmp"_s);
  rig.command->ShowOverflowLines();
  // Proves that the lines really were drawn; otherwise the comparison below would hold even if a
  // new preview cleared nothing.
  QVERIFY(CountPixels(rig.Saved(u"lines.bmp"_s), IsRed) > 0);
  rig.command->ShowPreview();  // the window is still open and is reused
  QCOMPARE(rig.Saved(u"second.bmp"_s), first);
}

void PreviewTest::closingEnablesMainWindow_data() {
  QTest::addColumn<bool>("byCloseBox");
  QTest::newRow("終了") << false;
  QTest::newRow("close box") << true;
  QTest::newRow("Escape") << false;
}

void PreviewTest::closingEnablesMainWindow() {
  QFETCH(bool, byCloseBox);
  Rig rig(PaperKind::A4);
  rig.command->ShowPreview();
  // Disables saving before the window is closed, which both the Tab order below and the final
  // check on the sheet's flag depend on.
  rig.command->ShowOverflowLines();
  QVERIFY(!rig.mainWindow.isEnabled());
  if (byCloseBox) {
    QVERIFY(rig.command->Window()->close());
  } else if (QByteArray(QTest::currentDataTag()) == "Escape") {
    // From the keyboard alone: the focus starts on 印刷開始, and Tab goes in the window's
    // order before Escape leaves.
    QWidget* window = rig.command->Window();
    // Asks the window for its focus widget, not the application, because the window knows it even
    // when it is not the active one.
    QCOMPARE(window->focusWidget(), rig.Button("Command1"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), rig.Button("Command2"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    // BMP保存 is disabled once the overflow lines are drawn, and Tab passes it by.
    QVERIFY(!rig.Button("Command3")->isEnabled());
    QCOMPARE(window->focusWidget(), rig.Button("Command4"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
  } else {
    QTest::mouseClick(rig.Button("Command2"), Qt::LeftButton);
  }
  QVERIFY(!rig.command->Window()->isVisible());
  QVERIFY(rig.mainWindow.isEnabled());
  // The next window starts with BMP保存 enabled again.
  QVERIFY(rig.sheet->BmpSaveEnabled());
}

void PreviewTest::printLeavesPreviewOpen() {
  Rig rig(PaperKind::A4);
  rig.command->ShowPreview();
  QTest::mouseClick(rig.Button("Command1"), Qt::LeftButton);
  QCOMPARE(rig.prints, 1);
  QVERIFY(rig.command->Window()->isVisible());
  QVERIFY(!rig.mainWindow.isEnabled());
}

// The answers are what the scripted messenger replies, in order; shown is each text it was given.
// Matching paper still shows one notice but needs no reply. With B4 the warning comes first and
// then the question, where Cancel alone stops the preview.
void PreviewTest::paperQuestion_data() {
  QTest::addColumn<QString>("text10");
  QTest::addColumn<QList<Messenger::Answer>>("answers");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<int>("setups");
  QTest::addColumn<bool>("previewed");
  const QString wrong = u" プリンタの設定が合っているか確認してください。"_s;
  const QString question = u"プリンタを設定しますか？"_s;
  QTest::newRow("matching paper asks nothing")
      << u"A4"_s << QList<Messenger::Answer>{} << QStringList{u"正常に印刷できます。"_s} << 0
      << true;
  QTest::newRow("B4: Cancel shows no preview")
      << u"B4"_s << QList<Messenger::Answer>{Messenger::Answer::Cancel}
      << QStringList{wrong, question} << 0 << false;
  QTest::newRow("B4: No previews anyway")
      << u"B4"_s << QList<Messenger::Answer>{Messenger::Answer::No} << QStringList{wrong, question}
      << 0 << true;
  // The setup action here only counts, so the text stays B4, yet the preview goes ahead after Yes
  // without asking a second time.
  QTest::newRow("B4: Yes sets up the printer first")
      << u"B4"_s << QList<Messenger::Answer>{Messenger::Answer::Yes} << QStringList{wrong, question}
      << 1 << true;
}

void PreviewTest::paperQuestion() {
  QFETCH(QString, text10);
  QFETCH(QList<Messenger::Answer>, answers);
  QFETCH(QStringList, shown);
  QFETCH(int, setups);
  QFETCH(bool, previewed);
  Rig rig(PaperKind::A4);
  rig.sheet->SetPrinterPaperText(text10);
  rig.messenger.answers = answers;
  rig.command->ShowPreview();
  QCOMPARE(rig.messenger.shown, shown);
  QCOMPARE(rig.setups, setups);
  // After Cancel the command may have no window at all, so the pointer is tested before its
  // visibility.
  QCOMPARE(rig.command->Window() != nullptr && rig.command->Window()->isVisible(), previewed);
  QCOMPARE(rig.mainWindow.isEnabled(), !previewed);
}

// The file holds the picture exactly, in the plain format other programs read.
void PreviewTest::savedFileIsPlainBmp() {
  Rig rig(PaperKind::A4);
  rig.FillSlots();
  rig.command->ShowPreview();
  // Must come before Saved, which would leave an answer in the dialog. It checks what the dialog
  // is offered: the program folder, a name without an ending, and the filter.
  QTest::mouseClick(rig.Button("Command3"), Qt::LeftButton);  // cancelled: answer is empty
  QCOMPARE(rig.saveDialog.calls.size(), 1);
  QCOMPARE(rig.saveDialog.calls[0].folder, rig.dir.path());
  QCOMPARE(rig.saveDialog.calls[0].fileName, u"preview"_s);
  QCOMPARE(rig.saveDialog.calls[0].filter, u"*.bmp(ビットマップ) (*.bmp)"_s);

  const QImage img = rig.Saved(u"preview.bmp"_s);
  // QImage equality also compares the format, so the canvas is converted to the one Saved returns.
  QCOMPARE(img, rig.command->Window()->Canvas().Image().convertToFormat(QImage::Format_RGB32));
  QFile f(rig.dir.filePath(u"preview.bmp"_s));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QVERIFY(bytes.startsWith("BM"));
  // Several header fields sit at offsets that are not multiples of four; qFromLittleEndian reads
  // from raw bytes and needs neither alignment nor a little-endian machine.
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
  QCOMPARE(u32(2), quint32(bytes.size()));
  QCOMPARE(u32(14), quint32(40));  // information header
  QCOMPARE(u32(18), quint32(img.width()));
  // In a BMP a positive height means rows stored bottom-up, and a top-down file would hold a
  // negative number and fail here.
  QCOMPARE(u32(22), quint32(img.height()));
  QCOMPARE(u16(28), quint16(24));
  QCOMPARE(u32(30), quint32(0));  // uncompressed rows
  // BMP rows are padded to a multiple of four bytes. A4 is 321 pixels wide, so 963 bytes become
  // 964, and 452 rows take 435728 bytes after the data offset stored at byte 10.
  const int rowBytes = (img.width() * 3 + 3) / 4 * 4;
  QCOMPARE(bytes.size() - int(u32(10)), rowBytes * img.height());
}

void PreviewTest::saveCancelledIsSilentAFailedWriteIsReported_data() {
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<QString>("answer");  // relative to the temporary folder
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("cancelled") << true << QString() << QStringList();
  QTest::newRow("folder missing") << false << u"missing/preview.bmp"_s
                                  << QStringList{kBmpSaveFailedMessage};
  QTest::newRow("the name is a folder")
      << false << u"taken"_s
      << QStringList{kBmpSaveFailedMessage + u"\n「%1」はフォルダのため、書き込みません。"_s};
  QTest::newRow("the name links to a FIFO")
      << false << u"linked.bmp"_s
      << QStringList{kBmpSaveFailedMessage +
                     u"\n「%1」は普通のファイルではないため、書き込みません。"_s};
}

// Each failure must add exactly its own message, make no regular file and leave the preview open.
// The %1 in the expected texts is filled in here, as the temporary path is known only at run time.
void PreviewTest::saveCancelledIsSilentAFailedWriteIsReported() {
  QFETCH(bool, cancel);
  QFETCH(QString, answer);
  QFETCH(QStringList, messages);
  Rig rig(PaperKind::A4);
  QVERIFY(QDir(rig.dir.path()).mkdir(u"taken"_s));
  const QString fifo = rig.dir.filePath(u"pipe"_s);
  // Opening a FIFO for writing normally blocks until a reader appears, so the save has to refuse
  // it before opening, also when it is reached through a link.
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  QVERIFY(QFile::link(fifo, rig.dir.filePath(u"linked.bmp"_s)));
  rig.command->ShowPreview();
  // ShowPreview has already shown a notice, so only messages after this point are compared.
  const QStringList before = rig.messenger.shown;
  const QString target = rig.dir.filePath(answer);
  for (QString& message : messages) message.replace(u"%1"_s, QDir::toNativeSeparators(target));
  if (!cancel) rig.saveDialog.answer = target;
  rig.command->SaveBmp();
  QCOMPARE(rig.saveDialog.calls.size(), 1);
  QCOMPARE(rig.messenger.shown.mid(before.size()), messages);
  // isFile follows links, so this would also catch a save that replaced the link with a regular
  // file. The stat below confirms that the FIFO itself is still one.
  QVERIFY(!QFileInfo(target).isFile());
  QVERIFY(rig.command->Window()->isVisible());
  struct stat info {};
  QVERIFY(::stat(QFile::encodeName(fifo).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
}

// chosen is an index into folders. The first folder that exists, is a directory and can be written
// wins; if none does, the last is returned as it is, which the final row checks.
void PreviewTest::saveFolderFallsBack_data() {
  QTest::addColumn<QStringList>("folders");  // relative to a temporary folder
  QTest::addColumn<bool>("readOnlyProgram");
  QTest::addColumn<int>("chosen");
  QTest::newRow("program folder writable")
      << QStringList{u"prog"_s, u"pics"_s, u"home"_s} << false << 0;
  QTest::newRow("installed program, read-only folder: Pictures")
      << QStringList{u"prog"_s, u"pics"_s, u"home"_s} << true << 1;
  QTest::newRow("program folder missing: Pictures")
      << QStringList{u"gone"_s, u"pics"_s, u"home"_s} << false << 1;
  QTest::newRow("program folder is a file: Pictures")
      << QStringList{u"file"_s, u"pics"_s, u"home"_s} << false << 1;
  QTest::newRow("no program folder, no Pictures: home")
      << QStringList{u"gone"_s, u"gone too"_s, u"home"_s} << false << 2;
  QTest::newRow("nothing can be written: the last one")
      << QStringList{u"gone"_s, u"file"_s, u"gone too"_s} << false << 2;
}

void PreviewTest::saveFolderFallsBack() {
  QFETCH(QStringList, folders);
  QFETCH(bool, readOnlyProgram);
  QFETCH(int, chosen);
  QTemporaryDir dir;
  for (const char* name : {"prog", "pics", "home"})
    QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(name)));
  QFile file(dir.filePath(u"file"_s));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  QStringList paths;
  for (const QString& f : folders) paths << dir.filePath(f);
  if (!readOnlyProgram) {
    QCOMPARE(FirstWritableFolder(paths), paths[chosen]);
    return;
  }
  const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther;
  const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
  // The temporary folder starts out open to its owner alone. Others need read and execute on it to
  // reach the folders inside once the rights are given up.
  QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner));
  QVERIFY(QFile::setPermissions(dir.filePath(u"prog"_s), readOnly));
  QVERIFY(QFile::setPermissions(dir.filePath(u"pics"_s), all));
  QVERIFY(QFile::setPermissions(dir.filePath(u"home"_s), all));
  QString found;
  {
    // Root ignores permission bits, and prog would look writable to it. The block restores the
    // rights when nobody goes out of scope, so only the search runs without them.
    const Unprivileged nobody;
    if (!nobody.Ok()) QSKIP("cannot give up root's rights here");
    found = FirstWritableFolder(paths);
  }
  // Comes before the comparison because a failed QCOMPARE returns from the test at once and would
  // leave the folder read-only.
  QVERIFY(QFile::setPermissions(dir.filePath(u"prog"_s), all));
  QCOMPARE(found, paths[chosen]);
}

void PreviewTest::saveDialogOpensInAWritableFolder_data() {
  QTest::addColumn<bool>("programFolderExists");
  QTest::addColumn<bool>("picturesExists");
  QTest::addColumn<QString>("expected");  // relative to the temporary home
  QTest::newRow("program folder") << true << true << u"prog"_s;
  QTest::newRow("installed program: the user's Pictures folder") << false << true << u"Pictures"_s;
  QTest::newRow("installed program, no Pictures folder: home") << false << false << u""_s;
}

void PreviewTest::saveDialogOpensInAWritableFolder() {
  QFETCH(bool, programFolderExists);
  QFETCH(bool, picturesExists);
  QFETCH(QString, expected);
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  // The Pictures folder is looked up from the environment. HOME moves it into the temporary
  // folder, and XDG_CONFIG_HOME is cleared because a user-dirs.dirs file found there could point
  // Pictures elsewhere.
  qputenv("HOME", home.path().toLocal8Bit());
  qunsetenv("XDG_CONFIG_HOME");
  if (programFolderExists) QVERIFY(QDir(home.path()).mkdir(u"prog"_s));
  if (picturesExists) QVERIFY(QDir(home.path()).mkdir(u"Pictures"_s));
  Rig rig(PaperKind::A4, {}, home.filePath(u"prog"_s));
  rig.command->ShowPreview();
  rig.command->SaveBmp();  // cancelled
  // The folder is copied out first so that the environment is restored before a comparison that
  // may end the test; later tests share the process.
  const QString asked = rig.saveDialog.calls.isEmpty() ? QString() : rig.saveDialog.calls[0].folder;
  qputenv("HOME", oldHome);
  if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
  QCOMPARE(QDir::cleanPath(asked), QDir::cleanPath(home.filePath(expected)));
}

// The real dialog: a name in a folder that does not exist keeps it open with a message;
// a name in a folder that exists closes it with that name.
void PreviewTest::saveDialogRefusesAMissingFolder() {
  QTemporaryDir dir;
  ScriptedMessenger messenger;
  QtSaveFileDialog dialog(messenger);
  bool stayedOpen = false;
  // AskSaveFileName does not return until the dialog closes, so the steps are queued beforehand
  // and run inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    QFileDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) shown = d;
    if (!shown) return;
    // fileNameEdit is the name Qt gives the line edit in its own, non-native file dialog. If it is
    // not found the dialog is rejected, since otherwise the test would wait in it forever.
    auto* name = shown->findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (!name) return shown->reject();
    shown->selectFile(dir.filePath(u"missing/picture.bmp"_s));
    QTest::keyClick(name, Qt::Key_Return);
    stayedOpen = shown->isVisible();
    shown->selectFile(dir.filePath(u"picture.bmp"_s));
    QTest::keyClick(name, Qt::Key_Return);
    // A last way out, so that a refused second name fails the checks below and does not hang the
    // test.
    if (shown->isVisible()) shown->reject();
  });
  const auto answer =
      dialog.AskSaveFileName(dir.path(), u"preview"_s, u"*.bmp(ビットマップ) (*.bmp)"_s);
  QVERIFY(stayedOpen);
  QCOMPARE(messenger.shown, QStringList{kMissingFolderMessage});
  QVERIFY(answer.has_value());
  QCOMPARE(*answer, dir.filePath(u"picture.bmp"_s));
}

void PreviewTest::usersFilesBesideTheBmpStay_data() {
  QTest::addColumn<QString>("suffix");
  // Each suffix has six characters, as many as the Ab12Cd part of the program's temporary name, so
  // length alone cannot tell the user's copies from it.
  for (const char* suffix : {"backup", "before", "orig01"})
    QTest::addRow(".%s an hour old", suffix) << QString::fromLatin1(suffix);
}

// BMP保存 sweeps only the program's own old temporaries, never a copy the user keeps.
void PreviewTest::usersFilesBesideTheBmpStay() {
  QFETCH(QString, suffix);
  Rig rig(PaperKind::A4);
  rig.FillSlots();
  const QString users = rig.dir.filePath(u"photo.bmp."_s + suffix);
  const QString ours = rig.dir.filePath(u".zunela-Ab12Cd.tmp"_s);
  for (const QString& path : {users, ours}) {
    QFile file(path);
    // The data is flushed before the time is set, because a write reaching the disk later would
    // make the file look new again. Both files get the same age and content, so only their names
    // differ.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept by hand") == 12 && file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
  }
  rig.command->ShowPreview();
  // A loadable picture proves that the save went through, so the two checks after it describe a
  // completed save.
  QVERIFY(!rig.Saved(u"photo.bmp"_s).isNull());
  QFile kept(users);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), QByteArray("kept by hand"));
  QVERIFY(!QFile::exists(ours));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled along with it.
QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
