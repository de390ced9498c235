// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "scripted_messenger.h"

#include "core/picture_source.h"
#include "layout/fill_crop.h"
#include "layout/numbers.h"
#include "layout/paper_table.h"
#include "layout/printer_offset.h"
#include "layout/sheet.h"

#include <QTest>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the picture source that Sheet::Fit asks. The selection flag and the loaded size
// are set independently, so a test can offer a usable size with nothing selected and prove that
// the flag alone decides.
class FixedPicture : public PictureSource {
 public:
  FixedPicture(bool selected, QSize size) : m_selected(selected), m_size(size) {}
  bool HasSelection() const override { return m_selected; }
  QSize LoadedSize() const override { return m_size; }

 private:
  bool m_selected;
  QSize m_size;
};

// Joins the right and bottom margins as "right,bottom", the order the expected strings in the data
// tables use. The indices run the other way: 3 is right and 2 is bottom.
QString Margins(const Sheet& s) { return s.MarginText(3) + u',' + s.MarginText(2); }

// Grain that every wrongly weighted or misplaced source pixel shows in, with a
// transparency of its own for pictures that keep one.
QImage Grain(QSize size, bool alpha) {
  // The format decides whether made.hasAlphaChannel() can be true later, so opaque grain must be
  // RGB32 and not ARGB32 filled with 255.
  QImage img(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // A fixed seed gives the same grain on every run, so a failing pixel fails again in the same
  // place. The multiplication relies on unsigned 32-bit wraparound. Red, green and alpha come from
  // the noise, while blue is a slanted ramp of 7 a column and 3 a row.
  quint32 noise = 12345;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      img.setPixel(x, y,
                   qRgba(int(noise >> 24), int(noise >> 16) & 0xff, (x * 7 + y * 3) & 0xff,
                         alpha ? int(noise >> 8) & 0xff : 255));
    }
  }
  return img;
}

// Channel `c` (0 blue to 3 alpha) of output pixel (x, y), worked out on its own: the
// mean of the picture over the pixel's box in the region when reducing, between the
// four nearest pixel centres when enlarging (each axis on its own).
double Expected(const QImage& picture, const QRectF& region, QSize size, int x, int y, int c) {
  const auto channel = [&](int px, int py) {
    return double((picture.pixel(px, py) >> (8 * c)) & 0xff);
  };
  // Source pixels per output pixel, separately for each axis. One axis can reduce while the other
  // enlarges: 1x90 made into 5x20 gives steps of 0.2 and 4.5.
  const double stepX = region.width() / size.width(), stepY = region.height() / size.height();
  // Each axis: the source pixels it takes and how much of each.
  const auto weights = [](double start, double step, int i, int pixels) {
    std::vector<std::pair<int, double>> w;
    // Reducing, or keeping the scale: output pixel i covers the span from a to b, and each source
    // pixel weighs as much as it overlaps that span. For 601 pixels into 201 the step is 2.99, so
    // pixel 1 spans 2.99 to 5.98: it takes 0.01 of pixel 2, all of 3 and 4, and 0.98 of 5.
    // Dividing by the step makes the weights add up to 1.
    if (step >= 1) {
      const double a = start + i * step, b = a + step;
      for (int p = int(std::floor(a)); p < b; ++p) {
        const double part = std::min(b, p + 1.0) - std::max(a, double(p));
        // Rounding in start + i * step can push the last span a hair past the picture, as with a
        // region that ends on the right edge. The clamp keeps such a sliver on the last pixel
        // instead of reading outside the image.
        if (part > 0) w.push_back({std::clamp(p, 0, pixels - 1), part / step});
      }
    } else {
      // Pixel centres lie at half positions, hence the two halves. Enlarging 30 to 97, pixel 0
      // lands at 0.5 * 0.309 - 0.5 = -0.345, so left is -1 and f is 0.655; both neighbours clamp
      // to pixel 0, which then has the full weight.
      const double centre = start + (i + 0.5) * step - 0.5;
      // Floor is needed, not a plain cast: a cast would turn -0.345 into 0 and leave f negative,
      // giving one weight above 1 and one below 0.
      const int left = int(std::floor(centre));
      const double f = centre - left;
      // The clamp is to the picture and not to the region, so an enlarged crop blends in pixels
      // just outside itself. With a region starting at 4.25 and 20 pixels made into 53, output
      // pixel 0 sits at 3.94 and takes 0.06 of source pixel 3.
      w.push_back({std::clamp(left, 0, pixels - 1), 1 - f});
      w.push_back({std::clamp(left + 1, 0, pixels - 1), f});
    }
    return w;
  };
  double sum = 0;
  // The two axes are independent, so the weight of a source pixel is the product of its row and
  // column weights. Colours are averaged as stored, without weighting them by their alpha.
  for (const auto& [py, wy] : weights(region.top(), stepY, y, picture.height()))
    for (const auto& [px, wx] : weights(region.left(), stepX, x, picture.width()))
      sum += wx * wy * channel(px, py);
  return sum;
}

}  // namespace

// Lets PaperKind be the type of a data column. Only the paper table test uses it so; the other
// tests carry the paper as an int and cast it back.
Q_DECLARE_METATYPE(PaperKind)

class SheetTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QtTest runs the private slots as tests and pairs a test with its table by name: fillCrop_data
  // fills the rows that fillCrop is then run with, once for each row. Renaming one of a pair
  // without the other breaks that link.
  void fillCrop_data();
  void fillCrop();
  void resampledRegion_data();
  void resampledRegion();
  void turnedWhileResampled_data();
  void turnedWhileResampled();
  void cropFollowsTheSlot_data();
  void cropFollowsTheSlot();
  void layoutMargins_data();
  void layoutMargins();
  void paperMargins_data();
  void paperMargins();
  void invariantsAfterCommands_data();
  void invariantsAfterCommands();
  void sizeReset_data();
  void sizeReset();
  void ratioLabels_data();
  void ratioLabels();
  void onScreenSizes_data();
  void onScreenSizes();
  void fit_data();
  void fit();
  void fitWithoutSelection();
  void printerOffset_data();
  void printerOffset();
  void noPrinter();
  void shiftRules();
  void keyFilters();
  void insertedDigits_data();
  void insertedDigits();
  void spinners();
  void commentLayoutMovesRows();
  void labelDispatch();
  void leadingNumber_data();
  void leadingNumber();
  void paperTableAgreesWithQt_data();
  void paperTableAgreesWithQt();
};

void SheetTest::layoutMargins_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<int>("layout");
  QTest::addColumn<QString>("rightBottom");
  // One row per layout in the order of LayoutIndex, one column per paper in the order A4, B5,
  // hagaki. Reordering either enumeration would silently pair the wrong numbers, so this table has
  // to move with them.
  const char* expected[8][3] = {
      {"25,29", "22,17", "11,13"}, {"20,32", "18,22", "8,16"},  {"25,32", "22,22", "11,16"},
      {"20,32", "18,22", "8,16"},  {"20,32", "18,22", "8,16"},  {"20,32", "18,22", "8,16"},
      {"36,32", "30,22", "15,16"}, {"25,40", "22,22", "11,13"},
  };
  for (LayoutKind k : kAllLayouts) {
    for (PaperKind p : kAllPapers) {
      const QString tag = PaperText(p) + u' ' + QString::fromUtf8(Spelling(k).labelName);
      // newRow keeps its own copy of the tag, so the temporary UTF-8 bytes need to live only until
      // the call returns.
      QTest::newRow(tag.toUtf8().constData())
          << int(p) << int(k) << QString::fromUtf8(expected[LayoutIndex(k)][int(p)]);
    }
  }
}

void SheetTest::layoutMargins() {
  QFETCH(int, paper);
  QFETCH(int, layout);
  QFETCH(QString, rightBottom);
  // Declared before the sheet, which is given a pointer to it, so that it is destroyed after the
  // sheet.
  const FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind(paper));
  sheet.SetSizeText(0, QStringLiteral("70"));  // the layout command restores the defaults
  sheet.ApplyLayout(LayoutKind(layout));
  // The left and top margins equal the printer's 5 mm offsets, and the right and bottom ones give
  // up the same amount. A4 in the first layout shows 25,29 here, while noPrinter, with offsets of
  // 0, expects 30,34.
  QCOMPARE(sheet.MarginText(1), QStringLiteral("5"));
  QCOMPARE(sheet.MarginText(0), QStringLiteral("5"));
  QCOMPARE(Margins(sheet), rightBottom);
}

void SheetTest::paperMargins_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<QString>("rightBottom");
  QTest::newRow("A4") << int(PaperKind::A4) << QStringLiteral("25,29");
  QTest::newRow("B5") << int(PaperKind::B5) << QStringLiteral("22,17");
  // The paper command alone leaves a bottom margin of 14 on hagaki, while choosing the first
  // layout afterwards gives 13 in layoutMargins. Both values are pinned, so the two commands must
  // not be made to share one calculation without looking at this row.
  QTest::newRow("hagaki 148 mm") << int(PaperKind::Hagaki) << QStringLiteral("11,14");
}

void SheetTest::paperMargins() {
  QFETCH(int, paper);
  QFETCH(QString, rightBottom);
  const FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind(paper));
  QCOMPARE(Margins(sheet), rightBottom);
  QVERIFY(!sheet.MarginsEnabled());
  QCOMPARE(sheet.MarginFrameCaption(), QStringLiteral("余白情報"));
}

void SheetTest::invariantsAfterCommands_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<int>("layout");
  QTest::addColumn<QString>("visible");  // one character a slot: class or '-'
  for (PaperKind p : kAllPapers) {
    // One string per layout in LayoutIndex order, one character per slot: 小, 中 or 大 for the size
    // class, '-' for a hidden slot. Hidden slots can lie between visible ones, as in 小中小-大---, so
    // a layout cannot be described by a count of slots. Every string has to be kSlots characters
    // long.
    const char* sets[8] = {"小小小小小小小小", "小小小小中中--", "小小小小大---", "小中小-大---",
                           "中中--中中--",     "中中--大---",    "大---大---",    "小小小小小小--"};
    for (LayoutKind k : kAllLayouts) {
      const QString tag = PaperText(p) + u' ' + QString::fromUtf8(Spelling(k).labelName);
      QTest::newRow(tag.toUtf8().constData())
          << int(p) << int(k) << QString::fromUtf8(sets[LayoutIndex(k)]);
    }
  }
}

void SheetTest::invariantsAfterCommands() {
  QFETCH(int, paper);
  QFETCH(int, layout);
  QFETCH(QString, visible);
  const FakePrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind(paper));
  // Pictures, comments and a shift are put in first so that the layout command has something to
  // clear. On a fresh sheet the checks for blank pictures, empty comments and a shift of 0 would
  // pass even if the command cleared nothing.
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, red);
  for (int i = 0; i < kCommentSlots; ++i)
    sheet.SetComment(i, QStringLiteral("x"), sheet.CurrentStyle());
  sheet.SetShiftText(0, QStringLiteral("7"));
  sheet.ApplyLayout(LayoutKind(layout));

  QString seen;
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = sheet.SlotAt(i);
    // A visible slot is recognised by the first character of its caption, which names its size
    // class.
    seen += s.visible ? s.caption.front() : QChar(u'-');
    QCOMPARE(s.picture, Sheet::BlankPicture());
  }
  QCOMPARE(seen, visible);
  for (int i = 0; i < kCommentSlots; ++i) QVERIFY(sheet.SlotAt(i).comment.isEmpty());
  QCOMPARE(sheet.ShiftText(0), QStringLiteral("0"));
  QCOMPARE(sheet.CommentMode(), LayoutKind(layout) == LayoutKind::Small6t);
  QCOMPARE(sheet.CommentItemEnabled(), LayoutKind(layout) == LayoutKind::Small6t);
  // Counting the checked layouts proves the choice exclusive; the check on the chosen layout alone
  // would not notice an old one left ticked.
  int checked = 0;
  for (LayoutKind k : kAllLayouts) checked += sheet.LayoutChecked(k) ? 1 : 0;
  QCOMPARE(checked, 1);
  QVERIFY(sheet.LayoutChecked(LayoutKind(layout)));
  QVERIFY(sheet.PaperChecked(PaperKind(paper)));
  QCOMPARE(sheet.FrameCaption(), PaperText(PaperKind(paper)));
  // The buttons show the default sizes, whatever nominal size the layout gave them.
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = sheet.SlotAt(i);
    if (!s.visible) continue;
    const int cls = ClassIndex(*sheet.SlotClass(i));
    const double scale = SheetScale(PaperKind(paper));
    // Millimetres times 56.7 give twips, divided by the paper's preview scale. The default sizes
    // are stored in width and height pairs, so class 1 has its width at index 2 and its height at
    // index 3. The cast to float matches the precision the slot keeps.
    QCOMPARE(s.width, float(DefaultSize(PaperKind(paper), 2 * cls) * 56.7 / scale));
    QCOMPARE(s.height, float(DefaultSize(PaperKind(paper), 2 * cls + 1) * 56.7 / scale));
  }
}

void SheetTest::sizeReset_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  const QString z2 = QStringLiteral("00"), z3 = QStringLiteral("000");
  struct Row {
    PaperKind p;
    int box;
    QString typed, result;
  };
  // Every box's reset texts and maximum on every paper.
  const int maxima[3][6] = {
      {85, 64, 90, 127, 169, 127}, {74, 56, 78, 111, 147, 111}, {40, 30, 43, 60, 80, 60}};
  // Whether "00" or "000" jumps to the maximum depends on both box and paper, with no simple rule
  // behind it. On B5 the fourth box keeps "00" but turns "000" into 111, and the sixth box does
  // the reverse. A text that does not reset stays exactly as typed.
  const bool reset00[3][6] = {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 1, 1}};
  const bool reset000[3][6] = {{0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0}};
  for (PaperKind p : kAllPapers) {
    for (int b = 0; b < 6; ++b) {
      const QString max = QString::number(maxima[int(p)][b]);
      const QString tag = PaperText(p) + QStringLiteral(" Text") + QString::number(b + 1);
      QTest::newRow((tag + QStringLiteral(" 00")).toUtf8().constData())
          << int(p) << b << z2 << (reset00[int(p)][b] ? max : z2);
      QTest::newRow((tag + QStringLiteral(" 000")).toUtf8().constData())
          << int(p) << b << z3 << (reset000[int(p)][b] ? max : z3);
      QTest::newRow((tag + QStringLiteral(" over")).toUtf8().constData())
          << int(p) << b << QString::number(maxima[int(p)][b] + 1) << max;
      // 400 nines exceed what a double can hold, so this row checks that the limit still applies
      // when the number is read as infinity.
      QTest::newRow((tag + QStringLiteral(" hundreds of digits")).toUtf8().constData())
          << int(p) << b << QString(400, u'9') << max;
      // A single "0" is below any useful size but must stay, in contrast to "00", which resets
      // many boxes.
      QTest::newRow((tag + QStringLiteral(" 0")).toUtf8().constData())
          << int(p) << b << QStringLiteral("0") << QStringLiteral("0");
    }
  }
}

void SheetTest::sizeReset() {
  QFETCH(int, paper);
  QFETCH(int, box);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  Sheet sheet;
  sheet.ApplyPaper(PaperKind(paper));
  // Empties the box first, so the typed text is entered into an empty box and not over the default
  // that the paper command put there.
  sheet.SetSizeText(box, QString());
  sheet.SetSizeText(box, typed);
  QCOMPARE(sheet.SizeText(box), result);
}

void SheetTest::ratioLabels_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<QString>("ratios");
  // Each ratio is height divided by width at the paper's default sizes, to at most two decimals.
  // For A4 that is 64/85 = 0.753, 127/90 = 1.411 and 127/169 = 0.751. A trailing zero is dropped:
  // hagaki's 60/43 = 1.395 shows as 1.4.
  QTest::newRow("A4") << int(PaperKind::A4) << QStringLiteral("0.75 1.41 0.75");
  QTest::newRow("B5") << int(PaperKind::B5) << QStringLiteral("0.76 1.42 0.76");
  QTest::newRow("hagaki") << int(PaperKind::Hagaki) << QStringLiteral("0.75 1.4 0.75");
}

void SheetTest::ratioLabels() {
  QFETCH(int, paper);
  QFETCH(QString, ratios);
  Sheet sheet;
  sheet.ApplyPaper(PaperKind(paper));
  sheet.FillRatioLabels();
  QCOMPARE(sheet.RatioText(SizeClass::Small) + u' ' + sheet.RatioText(SizeClass::Middle) + u' ' +
               sheet.RatioText(SizeClass::Large),
           ratios);
}

void SheetTest::onScreenSizes_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<QString>("width");
  QTest::addColumn<float>("twips");
  // 85 mm * 56.7 / 4 = 1204.875, so A4 is previewed at a quarter of its size. B5 and hagaki use
  // 3.47 and 1.9.
  QTest::newRow("A4 85") << int(PaperKind::A4) << QStringLiteral("85") << 1204.875f;
  QTest::newRow("A4 74") << int(PaperKind::A4) << QStringLiteral("74") << 1048.95f;
  QTest::newRow("B5 74") << int(PaperKind::B5) << QStringLiteral("74") << float(74 * 56.7 / 3.47);
  QTest::newRow("hagaki 40") << int(PaperKind::Hagaki) << QStringLiteral("40")
                             << float(40 * 56.7 / 1.9);
}

void SheetTest::onScreenSizes() {
  QFETCH(int, paper);
  QFETCH(QString, width);
  QFETCH(float, twips);
  Sheet sheet;
  sheet.ApplyPaper(PaperKind(paper));
  sheet.SetSizeText(0, QString());
  sheet.SetSizeText(0, width);
  QCOMPARE(float(sheet.SampleBox(SizeClass::Small).width()), twips);
  // No layout is chosen after the paper, so all slots are in the small class and follow the first
  // width box, together with the sample box.
  for (int i = 0; i < kSlots; ++i) QCOMPARE(sheet.SlotAt(i).width, twips);
}

void SheetTest::fit_data() {
  QTest::addColumn<int>("paper");
  QTest::addColumn<int>("cls");
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QString>("size");
  // The fitted size keeps the picture's proportions within the box maxima of the paper and class,
  // and one side reaches its maximum. On A4 large, 640x480 fills the width, 169 by 126.75, and
  // 480x640 fills the height, 95.25 by 127; the other side is then rounded to whole millimetres.
  QTest::newRow("A4 small 640x480") << int(PaperKind::A4) << 0 << QSize(640, 480) << "85x64";
  QTest::newRow("A4 middle 640x480") << int(PaperKind::A4) << 1 << QSize(640, 480) << "90x68";
  QTest::newRow("A4 large 640x480") << int(PaperKind::A4) << 2 << QSize(640, 480) << "169x127";
  QTest::newRow("A4 small 480x640") << int(PaperKind::A4) << 0 << QSize(480, 640) << "48x64";
  QTest::newRow("A4 middle 480x640") << int(PaperKind::A4) << 1 << QSize(480, 640) << "90x120";
  QTest::newRow("A4 large 480x640") << int(PaperKind::A4) << 2 << QSize(480, 640) << "95x127";
  // Both hagaki rows come to exactly 22.5 on paper, 40 * 900/1600 and 30 * 480/640, yet one
  // expects 22 and the other 23. A change to the rounding or to the order of the arithmetic in Fit
  // can therefore break one row while the other still passes.
  QTest::newRow("hagaki small 1600x900")
      << int(PaperKind::Hagaki) << 0 << QSize(1600, 900) << "40x22";
  QTest::newRow("hagaki small 480x640")
      << int(PaperKind::Hagaki) << 0 << QSize(480, 640) << "23x30";
}

void SheetTest::fit() {
  QFETCH(int, paper);
  QFETCH(int, cls);
  QFETCH(QSize, picture);
  QFETCH(QString, size);
  Sheet sheet;
  sheet.ApplyPaper(PaperKind(paper));
  // A width of 1 is far from any expected result, so the test fails if Fit does nothing or starts
  // from the text in the box instead of the maximum.
  sheet.SetSizeText(2 * cls, QStringLiteral("1"));
  ScriptedMessenger messages;
  sheet.Fit(cls, FixedPicture(true, picture), messages);
  QVERIFY(messages.shown.isEmpty());
  QCOMPARE(sheet.SizeText(2 * cls) + u'x' + sheet.SizeText(2 * cls + 1), size);
}

void SheetTest::fitWithoutSelection() {
  Sheet sheet;
  sheet.SetSizeText(0, QStringLiteral("50"));
  ScriptedMessenger messages;
  // The size offered is a good one, so only the missing selection can stop the fit. Exactly one
  // message must appear and the typed 50 must survive.
  sheet.Fit(0, FixedPicture(false, QSize(640, 480)), messages);
  QCOMPARE(messages.shown, QStringList{QStringLiteral("画像ファイルが選択されていません。")});
  QCOMPARE(sheet.SizeText(0), QStringLiteral("50"));
}

void SheetTest::printerOffset_data() {
  QTest::addColumn<int>("pixels");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("mm");
  QTest::newRow("0 px") << 0 << 600 << 0;
  // The offset is pixels * 25.4 / dpi, rounded to whole millimetres: 59 at 600 dpi is 2.498 and
  // gives 2, while 60 is 2.54 and gives 3.
  QTest::newRow("59 px at 600") << 59 << 600 << 2;
  QTest::newRow("60 px at 600") << 60 << 600 << 3;
  // At 254 dpi ten pixels are exactly one millimetre, which makes true halves possible: 2.5 goes
  // down to 2 and 3.5 up to 4. Rounding halves upwards would give 3 in the first row.
  QTest::newRow("25 px at 254 tie to even") << 25 << 254 << 2;
  QTest::newRow("35 px at 254 tie to even") << 35 << 254 << 4;
  QTest::newRow("100 px at 600") << 100 << 600 << 4;
  // A printer that reports no resolution must yield 0 and not a division by zero.
  QTest::newRow("resolution 0") << 100 << 0 << 0;
}

void SheetTest::printerOffset() {
  QFETCH(int, pixels);
  QFETCH(int, dpi);
  QFETCH(int, mm);
  FakePrinter p;
  p.offsetX = p.offsetY = pixels;
  p.dpiX = p.dpiY = dpi;
  QCOMPARE(PrinterOffsetMm(&p, Axis::Horizontal), mm);
  QCOMPARE(PrinterOffsetMm(&p, Axis::Vertical), mm);
}

void SheetTest::noPrinter() {
  FakePrinter gone;
  // A printer that exists but cannot be used and a null printer are treated alike: offsets of 0,
  // and margins still worked out from the paper and layout.
  gone.available = false;
  Sheet sheet(&gone);
  sheet.ApplyPaper(PaperKind::A4);
  QCOMPARE(sheet.MarginText(1), QStringLiteral("0"));
  QCOMPARE(Margins(sheet), QStringLiteral("30,34"));
  Sheet none(nullptr);
  none.ApplyLayout(LayoutKind::Large2);
  QCOMPARE(Margins(none), QStringLiteral("41,37"));
}

void SheetTest::shiftRules() {
  Sheet sheet;
  // Follows the text as it grows while someone types. A second zero collapses to a single "0", but
  // a leading zero before another digit stays in the text, and the value is still read as 5.
  sheet.SetShiftText(0, QString());
  sheet.SetShiftText(0, QStringLiteral("0"));
  sheet.SetShiftText(0, QStringLiteral("00"));
  QCOMPARE(sheet.ShiftText(0), QStringLiteral("0"));
  sheet.SetShiftText(1, QStringLiteral("05"));
  QCOMPARE(sheet.ShiftText(1), QStringLiteral("05"));
  QCOMPARE(sheet.ShiftValue(1), 5.0);
}

void SheetTest::keyFilters() {
  QVERIFY(Sheet::FilterSizeKey(0, u'7').accept);
  // Character 8 is Backspace, which arrives as a key like the others and has to pass, or the box
  // could not be corrected from the keyboard.
  QVERIFY(Sheet::FilterSizeKey(3, QChar(8)).accept);
  // Both boxes refuse a letter, but only the first one beeps. The difference is deliberate in the
  // expectations, so the filter has to know which box is asking.
  const auto letterInText1 = Sheet::FilterSizeKey(0, u'a');
  QVERIFY(!letterInText1.accept && letterInText1.beep);
  const auto letterInText2 = Sheet::FilterSizeKey(1, u'a');
  QVERIFY(!letterInText2.accept && !letterInText2.beep);
  // Shifts take digits only, so neither a negative nor a fractional shift can be typed.
  QVERIFY(!Sheet::FilterShiftKey(u'-'));
  QVERIFY(!Sheet::FilterShiftKey(u'.'));
  QVERIFY(Sheet::FilterShiftKey(u'9'));
}

void SheetTest::insertedDigits_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");  // the box's text once the paste went in
  QTest::addColumn<int>("limit");
  QTest::addColumn<QString>("kept");
  QTest::addColumn<bool>("removed");
  // The removed flag reports characters dropped for not being digits. Digits cut for lack of room
  // do not set it, as the row with 71234 shows.
  QTest::newRow("minus sign and letter out") << ""
                                             << "-5x" << 2 << "5" << true;
  QTest::newRow("letters only leave the old text") << "8"
                                                   << "8ab" << 2 << "8" << true;
  // The inserted part is what lies between the start and the end that both texts share: "19" and
  // "1x5y9" share 1 and 9, so "x5y" went in, "5" is kept of it, and the result is "159".
  QTest::newRow("inserted in the middle") << "19"
                                          << "1x5y9" << 3 << "159" << true;
  QTest::newRow("digits cut to the room left") << "7"
                                               << "71234" << 2 << "71" << false;
  QTest::newRow("selection replaced") << "85"
                                      << "a6" << 2 << "6" << true;
  QTest::newRow("a deletion removes nothing") << "127"
                                              << "17" << 3 << "17" << false;
  // Only the inserted characters are filtered. The point in ".6" was there before and stays,
  // although it could not be typed now.
  QTest::newRow("old fraction from a file stays") << ".6"
                                                  << ".6x" << 2 << ".6" << true;
  // QChar::isDigit accepts full-width digits as well, so the filter has to test for 0 to 9 itself.
  QTest::newRow("full-width digits are not digits") << ""
                                                    << "１２" << 2 << "" << true;
}

void SheetTest::insertedDigits() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(int, limit);
  // The columns "kept" and "removed" are not fetched here because QTEST looks up the expected
  // value by column name.
  const Sheet::EditVerdict v = Sheet::KeepInsertedDigits(before, after, limit);
  QTEST(v.text, "kept");
  QTEST(v.removed, "removed");
}

void SheetTest::spinners() {
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::B5);
  // Before its first change the range is the A4 one; afterwards the paper's.
  QCOMPARE(sheet.SizeSpinRange(4).maximum, 169);
  // The first step goes from B5's default of 147 to 146 and also brings the range up to date. Two
  // steps up then reach 147 and stop there, since the second would pass the maximum.
  sheet.SpinSize(4, -1);
  QCOMPARE(sheet.SizeText(4), QStringLiteral("146"));
  QCOMPARE(sheet.SizeSpinRange(4).minimum, 1);
  QCOMPARE(sheet.SizeSpinRange(4).maximum, 147);
  sheet.SpinSize(4, +1);
  sheet.SpinSize(4, +1);
  QCOMPARE(sheet.SizeText(4), QStringLiteral("147"));
  for (int i = 0; i < 3; ++i) sheet.SpinShift(1, +1);
  QCOMPARE(sheet.ShiftText(1), QStringLiteral("3"));
  // The shift spinner stops at 99, so a further step leaves the text as it is.
  sheet.SetShiftText(1, QStringLiteral("99"));
  sheet.SpinShift(1, +1);
  QCOMPARE(sheet.ShiftText(1), QStringLiteral("99"));
}

void SheetTest::commentLayoutMovesRows() {
  Sheet sheet;
  sheet.ApplyLayout(LayoutKind::Small6t);
  // The layout with comments places its rows further apart to make room for the text: slot 2
  // starts at 1523.5 instead of the 1240 expected below once that mode is off.
  QCOMPARE(sheet.SlotAt(2).top, 1523.5f);
  QCOMPARE(sheet.SlotAt(5).top, 2807.0f);
  QVERIFY(sheet.MarginsEnabled());
  // Changing to hagaki must undo all of the comment layout at once: the mode, the row positions
  // and the hidden last slots. Its menu item is disabled too, but that does not stop ApplyLayout
  // itself, which invariantsAfterCommands also calls for this layout on hagaki.
  sheet.ApplyPaper(PaperKind::Hagaki);
  QVERIFY(!sheet.CommentMode());
  QCOMPARE(sheet.SlotAt(2).top, 1240.0f);
  QCOMPARE(sheet.SlotAt(4).top, 2240.0f);
  QVERIFY(sheet.SlotAt(7).visible);
  QVERIFY(!sheet.CommentLayoutItemEnabled());
  sheet.ApplyPaper(PaperKind::A4);
  QCOMPARE(sheet.SizeText(4), QStringLiteral("169"));
  // Box 4 holds at most 80 on hagaki but 169 on A4, so three characters must be allowed again or
  // the A4 maximum could not be typed.
  QCOMPARE(sheet.SizeMaxLength(4), 3);
}

void SheetTest::labelDispatch() {
  Sheet sheet;
  int changes = 0;
  connect(&sheet, &Sheet::Changed, &sheet, [&] { ++changes; });
  // Label 0 takes a paper name and label 1 a layout name, and each runs the matching command. An
  // unknown text is ignored and leaves the current paper or layout in force.
  sheet.SetLabel4(0, QStringLiteral("B5"));
  QCOMPARE(sheet.FrameCaption(), QStringLiteral("B5"));
  QCOMPARE(changes, 1);  // one command, one refresh
  sheet.SetLabel4(1, QStringLiteral("small6t"));
  QVERIFY(sheet.CommentMode());
  sheet.SetLabel4(0, QStringLiteral("A5"));
  QCOMPARE(sheet.FrameCaption(), QStringLiteral("B5"));
  sheet.SetLabel4(1, QStringLiteral("s8"));  // a settings code is no layout name
  QVERIFY(sheet.CommentMode());
}

void SheetTest::leadingNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  QTest::newRow("12mm") << QStringLiteral("12mm") << 12.0;
  QTest::newRow("empty") << QString() << 0.0;
  QTest::newRow("blanks sign fraction") << QStringLiteral("  -3.5x") << -3.5;
  QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
  QTest::newRow("10.5") << QStringLiteral("10.5") << 10.5;
  // A number too large for a double reads as infinity, not as 0 or an error. Comparisons with a
  // maximum then still come out as "too large", which the size boxes depend on.
  QTest::newRow("beyond a double") << QString(400, u'9') << HUGE_VAL;
}

void SheetTest::leadingNumber() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QCOMPARE(numbers::LeadingNumber(text), value);
}

void SheetTest::fillCrop_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSizeF>("slot");
  // A slot of 3:2 cut from 3000x4000 keeps the full width and 3000 / 1.5 = 2000 rows, starting at
  // row 1000.
  QTest::newRow("portrait photo, landscape slot") << QSize(3000, 4000) << QSizeF(1500, 1000);
  QTest::newRow("landscape photo, portrait slot") << QSize(6000, 4000) << QSizeF(900, 1200);
  // The square part is 2000 wide in a picture of 9001, so it starts at 3500.5. Rounding the crop
  // to whole pixels would move it off the middle.
  QTest::newRow("wide panorama, square slot") << QSize(9001, 2000) << QSizeF(1000, 1000);
  QTest::newRow("same shape") << QSize(1200, 800) << QSizeF(2400, 1600);
  QTest::newRow("odd sizes") << QSize(1001, 999) << QSizeF(1205, 900);
  QTest::newRow("one pixel high") << QSize(500, 1) << QSizeF(1000, 1000);
}

// The crop has the slot's proportions exactly, lies exactly in the middle of the
// picture, and keeps one whole side of it: the largest such part, not rounded to pixels.
void SheetTest::fillCrop() {
  QFETCH(QSize, picture);
  QFETCH(QSizeF, slot);
  const QRectF crop = FillCrop(picture, slot);
  const QRectF whole(QPointF(0, 0), QSizeF(picture));
  QVERIFY(crop.left() >= 0 && crop.top() >= 0);
  QVERIFY(crop.right() <= whole.right() + 1e-9 && crop.bottom() <= whole.bottom() + 1e-9);
  // Compared without a tolerance on purpose: the side that is kept whole has to be taken over from
  // the picture unchanged, not computed back from the proportions.
  QVERIFY(crop.width() == picture.width() || crop.height() == picture.height());
  QVERIFY(std::abs(crop.width() / crop.height() - slot.width() / slot.height()) < 1e-9);
  QVERIFY(std::abs(crop.center().x() - picture.width() / 2.0) < 1e-9);
  QVERIFY(std::abs(crop.center().y() - picture.height() / 2.0) < 1e-9);
}

void SheetTest::resampledRegion_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QRectF>("region");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("alpha");
  // A print picture from a camera's whole decode: about three source pixels a pixel,
  // four taken by some.
  QTest::newRow("reduced three times")
      << QSize(601, 401) << QRectF(0, 0, 601, 401) << QSize(201, 135) << false;
  // 13.37 + 626.63 is exactly the picture's width, so the last column's span ends on the edge,
  // where rounding could carry it one pixel too far.
  QTest::newRow("reduced by an odd amount, to the right edge")
      << QSize(640, 90) << QRectF(13.37, 2.5, 626.63, 80.25) << QSize(97, 23) << false;
  QTest::newRow("reduced twelve times, far past eight rows a pixel")
      << QSize(500, 400) << QRectF(0, 0, 500, 400) << QSize(41, 33) << false;
  QTest::newRow("crop of fractional pixels, reduced")
      << QSize(64, 48) << QRectF(3.3, 5.7, 41.2, 20.9) << QSize(17, 9) << false;
  QTest::newRow("enlarged") << QSize(30, 20) << QRectF(0, 0, 30, 20) << QSize(97, 61) << false;
  QTest::newRow("crop enlarged") << QSize(30, 20) << QRectF(4.25, 1.5, 20, 13.5) << QSize(53, 40)
                                 << false;
  QTest::newRow("one column, enlarged one way and reduced the other")
      << QSize(1, 90) << QRectF(0, 0, 1, 90) << QSize(5, 20) << false;
  QTest::newRow("with transparency")
      << QSize(120, 80) << QRectF(0.5, 0.5, 119, 79) << QSize(37, 29) << true;
}

// Every pixel of a resampled region is what its part of the picture gives, worked out
// pixel by pixel here: within one level in every channel, transparency kept only where
// the picture has one.
void SheetTest::resampledRegion() {
  QFETCH(QSize, picture);
  QFETCH(QRectF, region);
  QFETCH(QSize, size);
  QFETCH(bool, alpha);
  const QImage source = Grain(picture, alpha);
  const QImage made = ResampleRegion(source, region, size);
  QCOMPARE(made.size(), size);
  QCOMPARE(made.hasAlphaChannel(), alpha);
  double worst = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb got = made.pixel(x, y);
      for (int c = 0; c < 4; ++c) {
        // Without transparency the alpha channel must read as fully opaque, so its expected value
        // is 255 and not an average.
        const double want = alpha || c < 3 ? Expected(source, region, size, x, y, c) : 255;
        // Only the largest difference is kept and checked after the loops, so a failure reports
        // how far off the worst channel is. One level is allowed because output channels are whole
        // numbers while the expected value is not.
        worst = std::max(worst, std::abs(double((got >> (8 * c)) & 0xff) - want));
      }
    }
  }
  QVERIFY2(worst <= 1.0, qPrintable(QString::number(worst)));
}

void SheetTest::turnedWhileResampled_data() {
  QTest::addColumn<int>("turn");
  using T = QImageIOHandler::Transformation;
  // The eight values are combinations of three bits: mirror, flip and quarter turn. A half turn is
  // mirror plus flip, and three quarters is all three, so testing the bits one by one in the test
  // covers every row.
  QTest::newRow("none") << int(T::TransformationNone);
  QTest::newRow("mirrored") << int(T::TransformationMirror);
  QTest::newRow("flipped") << int(T::TransformationFlip);
  QTest::newRow("half turn") << int(T::TransformationRotate180);
  QTest::newRow("quarter turn") << int(T::TransformationRotate90);
  QTest::newRow("mirrored, quarter turn") << int(T::TransformationMirrorAndRotate90);
  QTest::newRow("flipped, quarter turn") << int(T::TransformationFlipAndRotate90);
  QTest::newRow("three quarters") << int(T::TransformationRotate270);
}

// Rows resampled into a turned layout as they come give exactly the picture that
// turning the upright result gives: mirrored first, then a quarter turn clockwise.
void SheetTest::turnedWhileResampled() {
  QFETCH(int, turn);
  const auto t = QImageIOHandler::Transformations::fromInt(turn);
  const QImage source = Grain(QSize(90, 61), false);
  const QRectF region(1.5, 2.25, 85, 57.5);
  // The size is that of the upright picture. With a quarter turn the result is 23 wide and 31
  // high, and the unequal sides make swapped dimensions show.
  const QSize size(31, 23);
  RegionResampler resampler(source.size(), region, size, false, t);
  QVERIFY(resampler.Ready());
  // Rows go in from top to bottom, including those the region does not touch: it spans 2.25 to
  // 59.75, so rows 0, 1 and 60 contribute nothing. The cast is valid because Grain without alpha
  // makes 32-bit RGB rows.
  for (int y = 0; y < source.height(); ++y)
    resampler.AddRow(y, reinterpret_cast<const QRgb*>(source.constScanLine(y)));
  QImage expected = ResampleRegion(source, region, size)
                        .mirrored(t & QImageIOHandler::TransformationMirror,
                                  t & QImageIOHandler::TransformationFlip);
  // The turn comes after the mirroring because the two do not commute; in the other order the
  // mirrored and flipped quarter turns would change places.
  if (t & QImageIOHandler::TransformationRotate90)
    expected = expected.transformed(QTransform().rotate(90));
  QCOMPARE(resampler.Take(), expected);
}

void SheetTest::cropFollowsTheSlot_data() {
  QTest::addColumn<QString>("then");
  QTest::addColumn<bool>("cropped");  // afterwards
  QTest::newRow("left alone") << u"nothing"_s << true;
  QTest::newRow("size typed: cut again to the new shape") << u"size"_s << true;
  QTest::newRow("another picture: stretched again") << u"picture"_s << false;
  QTest::newRow("crop taken off") << u"off"_s << false;
  QTest::newRow("paper changed: the slot is emptied") << u"paper"_s << false;
  QTest::newRow("paper changed, then undone") << u"undo"_s << true;
}

// Crop to fill lasts while the slot keeps its picture, whatever its shape becomes, and
// comes back with the picture when a clearing command is undone.
void SheetTest::cropFollowsTheSlot() {
  QFETCH(QString, then);
  QFETCH(bool, cropped);
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  // Red holds the column and green the row, each modulo 256, so the colours of a drawn pixel tell
  // where in the photo it was taken from.
  QImage portrait(300, 400, QImage::Format_RGB32);
  for (int y = 0; y < portrait.height(); ++y)
    for (int x = 0; x < portrait.width(); ++x) portrait.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  sheet.SetSlotPicture(0, portrait);
  sheet.SetSlotCrop(0, true);
  if (then == u"size") {
    sheet.SetSizeText(0, u"20"_s);
  } else if (then == u"picture") {
    // The copy has the same pixels, so this shows that setting a picture ends the crop even if the
    // new one looks identical.
    sheet.SetSlotPicture(0, portrait.copy());
  } else if (then == u"off") {
    sheet.SetSlotCrop(0, false);
  } else if (then == u"paper" || then == u"undo") {
    sheet.ApplyPaper(PaperKind::B5);
    if (then == u"undo") sheet.Undo();
  }
  const Slot& slot = sheet.SlotAt(0);
  QCOMPARE(slot.cropToFill, cropped);
  if (!cropped) {
    QVERIFY(slot.uncropped.isNull());
    // After a paper change the slot holds the blank picture, so its size is not compared with the
    // photo's. In the other cases the whole photo must be back.
    if (then != u"paper") QCOMPARE(slot.picture.size(), portrait.size());
    return;
  }
  // The picture drawn is exactly the centre of the photo, cut to the slot's shape: each
  // of its pixels the average of the photo under it, fractions of pixels counted.
  const QRectF part = FillCrop(portrait.size(), QSizeF(slot.width, slot.height));
  QCOMPARE(slot.cropRect, part);
  QCOMPARE(slot.picture.size(), part.size().toSize());
  QCOMPARE(slot.photo.Size(), part.size().toSize());
  const QImage shown = slot.picture.convertToFormat(QImage::Format_RGB32);
  const double sx = part.width() / shown.width(), sy = part.height() / shown.height();
  int worst = 0;
  // Strides of 7 and 5 check a sample spread over the whole picture without averaging at every
  // pixel.
  for (int y = 0; y < shown.height(); y += 7)
    for (int x = 0; x < shown.width(); x += 5) {
      const double x0 = part.left() + x * sx, x1 = x0 + sx;
      const double y0 = part.top() + y * sy, y1 = y0 + sy;
      double r = 0, g = 0, area = 0;
      for (int py = int(y0); py < int(std::ceil(y1)); ++py)
        for (int px = int(x0); px < int(std::ceil(x1)); ++px) {
          // The overlap of the source pixel with the drawn pixel's box, width times height.
          // Dividing the sums by the collected area afterwards gives the average even where the
          // box is slightly smaller than one source pixel.
          const double w = (std::min(x1, px + 1.0) - std::max(x0, double(px))) *
                           (std::min(y1, py + 1.0) - std::max(y0, double(py)));
          r += w * qRed(portrait.pixel(px, py));
          g += w * qGreen(portrait.pixel(px, py));
          area += w;
        }
      const QRgb p = shown.pixel(x, y);
      // The cast drops the fraction of each difference, so a limit of 1 admits differences of less
      // than 2 levels. Blue is the same everywhere and would show nothing.
      worst =
          std::max({worst, int(std::abs(qRed(p) - r / area)), int(std::abs(qGreen(p) - g / area))});
    }
  QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
}

void SheetTest::paperTableAgreesWithQt_data() {
  QTest::addColumn<PaperKind>("paper");
  for (PaperKind paper : kAllPapers) QTest::newRow(qPrintable(PaperText(paper))) << paper;
}

// Each row's facts agree with one another where Qt knows them too: a row out of step
// would export one paper and ask the printer for another.
void SheetTest::paperTableAgreesWithQt() {
  QFETCH(PaperKind, paper);
  const PaperFacts& facts = Facts(paper);
  QCOMPARE(facts.kind, paper);
  // The caption has to lead back to the same paper. An unknown caption would give an empty
  // optional, which fails the comparison instead of matching some default.
  QCOMPARE(PaperFromText(QString::fromUtf8(facts.caption)), std::optional(paper));
  // The page size used with Qt and the code for the printer are separate entries in the table;
  // Qt's own mapping from one to the other shows whether they name the same paper.
  QCOMPARE(QPageSize::windowsId(facts.pageSize), facts.printerCode);
  QCOMPARE(QPageSize(facts.pageSize).size(QPageSize::Millimeter), PaperSizeMm(paper));
}

// Runs with a QCoreApplication only, so the tests need no display. QImage works that way, but
// QPixmap and widgets do not and cannot be used in these tests.
QTEST_GUILESS_MAIN(SheetTest)
#include "sheet_test.moc"
