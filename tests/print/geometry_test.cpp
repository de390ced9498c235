// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"

#include "layout/sheet.h"
#include "page/sheet_geometry.h"

#include <QTest>

namespace {

using Ints = QList<int>;

// The caller owns the sheet; each test puts it straight into a unique_ptr. Shift index 0 moves the
// pictures sideways and 1 downwards, in millimetres given as text.
Sheet* MakeSheet(PaperKind paper, const QString& sx = QStringLiteral("0"),
                 const QString& sy = QStringLiteral("0")) {
  auto* s = new Sheet;
  s->ApplyPaper(paper);
  s->SetShiftText(0, sx);
  s->SetShiftText(1, sy);
  return s;
}

// The offset is in device pixels, so its length depends on the resolution: 100 pixels at 600 dpi
// are 100 / 600 * 25.4 = 4.23 mm. The printable size, horz by vert, is in whole millimetres.
FakePrinter PrinterWithOffsetPixels(int pixels, int dpi, int horz, int vert) {
  FakePrinter p;
  p.offsetX = p.offsetY = pixels;
  p.dpiX = p.dpiY = dpi;
  p.horzMm = horz;
  p.vertMm = vert;
  return p;
}

// Left edges of the two columns and top edges of the four rows, read off the slots.
Ints Columns(const std::array<Rect16, 8>& rects) { return {rects[0].x, rects[1].x}; }
Ints Rows(const std::array<Rect16, 8>& rects) {
  return {rects[0].y, rects[2].y, rects[4].y, rects[6].y};
}

}  // namespace

Q_DECLARE_METATYPE(PaperKind)

class GeometryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void printGrid_data();
  void printGrid();
  void printSizes_data();
  void printSizes();
  void commentLayout();
  void previewGrid_data();
  void previewGrid();
  void previewOffsets_data();
  void previewOffsets();
  void previewSheet_data();
  void previewSheet();
  void commentBands();
  void overflowLines_data();
  void overflowLines();
  void overflowStopsTheJob();
  void hiddenSlotsAreFlagged();
};

void GeometryTest::printGrid_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("sx");
  QTest::addColumn<QString>("sy");
  QTest::addColumn<Ints>("xs");
  QTest::addColumn<Ints>("ys");
  QTest::newRow("A4 shift 0") << PaperKind::A4 << "0"
                              << "0" << Ints{0, 5350} << Ints{0, 3757, 7514, 11271};
  // Positions have 56.7 units to the millimetre and are rounded after the shift is added, halves
  // going to the even number: 5 mm is 283.5, so row 0 gives 284, 3757 gives 4040.5 and so 4040,
  // and 7514 gives 7797.5 and so 7798. Rounding the shift on its own first would give 4041 for the
  // second row.
  QTest::newRow("A4 shift 10/5 ties to even")
      << PaperKind::A4 << "10"
      << "5" << Ints{567, 5917} << Ints{284, 4040, 7798, 11554};
  QTest::newRow("B5 shift 0") << PaperKind::B5 << "0"
                              << "0" << Ints{0, 4600} << Ints{0, 3372, 6744, 10149};
  QTest::newRow("hagaki shift 0") << PaperKind::Hagaki << "0"
                                  << "0" << Ints{0, 2500} << Ints{0, 1863, 3726, 5588};
}

void GeometryTest::printGrid() {
  QFETCH(PaperKind, paper);
  QFETCH(QString, sx);
  QFETCH(QString, sy);
  QFETCH(Ints, xs);
  QFETCH(Ints, ys);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper, sx, sy));
  const auto g = PrintLayout(*sheet);
  QVERIFY(g);
  QCOMPARE(Columns(g->rects), xs);
  QCOMPARE(Rows(g->rects), ys);
}

void GeometryTest::printSizes_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("layout");
  QTest::addColumn<int>("slot");
  QTest::addColumn<int>("printW");
  QTest::addColumn<int>("printH");
  QTest::addColumn<int>("previewW");
  QTest::addColumn<int>("previewH");
  QTest::newRow("A4 small 85x64") << PaperKind::A4 << int(LayoutKind::Small8) << 0 << 4820 << 3629
                                  << 1928 << 1452;
  QTest::newRow("B5 small 74x56") << PaperKind::B5 << int(LayoutKind::Small8) << 0 << 4195 << 3174
                                  << 1935 << 1464;
  // Large2 shows slots 0 and 4 only, so slot 4 is the second large picture.
  QTest::newRow("hagaki large 80x60")
      << PaperKind::Hagaki << int(LayoutKind::Large2) << 4 << 4547 << 3410 << 3638 << 2729;
}

void GeometryTest::printSizes() {
  QFETCH(PaperKind, paper);
  QFETCH(int, layout);
  QFETCH(int, slot);
  QFETCH(int, printW);
  QFETCH(int, printH);
  QFETCH(int, previewW);
  QFETCH(int, previewH);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper));
  sheet->ApplyLayout(LayoutKind(layout));
  const auto g = PrintLayout(*sheet);
  QVERIFY(g);
  QCOMPARE(int(g->rects[size_t(slot)].width), printW);
  QCOMPARE(int(g->rects[size_t(slot)].height), printH);
  // Without a printer the preview still has a layout, at a scale that depends on the paper: 4820
  // becomes 1928 on A4, a factor of 0.4, and 4547 becomes 3638 on hagaki, about 0.8.
  const auto p = PreviewLayout(*sheet, nullptr);
  QVERIFY(p);
  QCOMPARE(int(p->rects[size_t(slot)].width), previewW);
  QCOMPARE(int(p->rects[size_t(slot)].height), previewH);
}

void GeometryTest::commentLayout() {
  std::unique_ptr<Sheet> sheet(MakeSheet(PaperKind::A4));
  sheet->ApplyLayout(LayoutKind::Small6t);
  const auto g = PrintLayout(*sheet);
  QVERIFY(g && g->commentMode);
  // Comment rows are 20 mm (1134) further apart than the plain 3757, which makes 4891, so the
  // third row starts at 9782. Anchors lie 280 below the picture's bottom edge: 9782 + 3629 + 280 =
  // 13691 and, in the second row, 4891 + 3629 + 280 = 8800.
  QCOMPARE(g->rects[5], (Rect16{5350, 9782, 4820, 3629}));
  QCOMPARE(g->commentAnchors[5], (Point16{5350, 13691}));
  QCOMPARE(int(g->commentAnchors[0].y), 3909);
  QCOMPARE(int(g->commentAnchors[3].y), 8800);
  QVERIFY(!g->inLayout[6] && !g->inLayout[7]);
}

void GeometryTest::previewGrid_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<Ints>("xs");
  QTest::addColumn<Ints>("ys");
  // The rows are the print rows times 0.4 (3757 gives 1503), but the second column is not: 5350
  // would give 2140, and 2160 is expected.
  QTest::newRow("A4") << PaperKind::A4 << Ints{0, 2160} << Ints{0, 1503, 3006, 4508};
  QTest::newRow("B5") << PaperKind::B5 << Ints{0, 2122} << Ints{0, 1555, 3110, 4681};
  QTest::newRow("hagaki") << PaperKind::Hagaki << Ints{0, 2000} << Ints{0, 1490, 2981, 4470};
}

void GeometryTest::previewGrid() {
  QFETCH(PaperKind, paper);
  QFETCH(Ints, xs);
  QFETCH(Ints, ys);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper));
  const FakePrinter printer;  // zero offsets
  const auto g = PreviewLayout(*sheet, &printer);
  QVERIFY(g);
  QCOMPARE(Columns(g->rects), xs);
  QCOMPARE(Rows(g->rects), ys);
}

void GeometryTest::previewOffsets_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("move");
  // On A4, 4 mm * 56.7 * 0.4 is 90.7, so 91; a paper with a larger preview scale moves further for
  // the same offset.
  QTest::newRow("A4 4 mm") << PaperKind::A4 << 91;
  QTest::newRow("B5 4 mm") << PaperKind::B5 << 105;
  QTest::newRow("hagaki 4 mm") << PaperKind::Hagaki << 182;
}

void GeometryTest::previewOffsets() {
  QFETCH(PaperKind, paper);
  QFETCH(int, move);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper));
  const FakePrinter none;
  const FakePrinter four = FakePrinter::WithOffsetsMm(4);
  const auto a = PreviewLayout(*sheet, &none);
  const auto b = PreviewLayout(*sheet, &four);
  QVERIFY(a && b);
  QCOMPARE(b->rects[0].x - a->rects[0].x, move);
  QCOMPARE(b->rects[0].y - a->rects[0].y, move);
}

void GeometryTest::previewSheet_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QList<float>>("sizes");  // box w, h, sheet w, h
  // The sheet is 210 mm * 56.7 * 0.4 = 4762.8 wide, and 297 mm gives 6735.96 high; the box is 50
  // larger each way.
  QTest::newRow("A4") << PaperKind::A4 << QList<float>{4812.8f, 6785.96f, 4762.8f, 6735.96f};
  QTest::newRow("B5") << PaperKind::B5
                      << QList<float>{4809.30728f, 6770.56028f, 4759.30728f, 6720.56028f};
  // The sheet is 147 * 56.7 * 0.8 = 6667.92 high, but the box is 148 * 56.7 * 0.8 + 50 = 6763.28,
  // so the margin is more than 50 in this direction.
  QTest::newRow("hagaki 147 mm sheet in 148 mm box")
      << PaperKind::Hagaki << QList<float>{4586.0f, 6763.28f, 4536.0f, 6667.92f};
}

void GeometryTest::previewSheet() {
  QFETCH(PaperKind, paper);
  QFETCH(QList<float>, sizes);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper));
  const auto g = PreviewLayout(*sheet, nullptr);
  QVERIFY(g && g->hasPaper);
  QCOMPARE((QList<float>{g->boxWidth, g->boxHeight, g->sheetWidth, g->sheetHeight}), sizes);
}

void GeometryTest::commentBands() {
  std::unique_ptr<Sheet> sheet(MakeSheet(PaperKind::A4));
  sheet->ApplyLayout(LayoutKind::Small6t);
  const auto g = PreviewLayout(*sheet, nullptr);
  QVERIFY(g && g->hasBands);
  // Bands start 20 below a picture 1452 high, and rows are 1503 + 454 = 1957 apart, hence 1472,
  // 3429 and 5386.
  QCOMPARE((Ints{g->bandAnchors[0].y, g->bandAnchors[2].y, g->bandAnchors[4].y}),
           (Ints{1472, 3429, 5386}));
  QCOMPARE(int(g->bandAnchors[1].x), 2160);
  // Slot 4 is in the third row, so the bands of the two rows above push it down by 2 * 454.
  QCOMPARE(int(g->rects[4].y), 3006 + 908);
  // はがき has no comment bands even if it receives the comment layout.
  std::unique_ptr<Sheet> hagaki(MakeSheet(PaperKind::Hagaki));
  hagaki->ApplyLayout(LayoutKind::Small6t);
  const auto h = PreviewLayout(*hagaki, nullptr);
  QVERIFY(h && !h->hasBands);
  QCOMPARE(int(h->rects[4].y), 2981);
}

void GeometryTest::overflowLines_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("horz");
  QTest::addColumn<int>("vert");
  QTest::addColumn<QList<float>>("lines");  // vertical x, vertical end y, horizontal y, end x
  // The strip lost at the right is 210 - 201 - 4 = 5 mm, or 113 preview units, so the line stands
  // at 4762.8 - 113 = 4649.8. At the bottom 297 - 287 - 4 = 6 mm gives 136 and so 6599.96. The
  // 4.23 mm offset counts as 4 in these numbers.
  QTest::newRow("A4 4.23 mm printer")
      << PaperKind::A4 << 201 << 287 << QList<float>{4649.8f, 6735.96f, 6599.96f, 4762.8f};
  // The vertical line ends at 6713.28, the full 148 mm, and not at the 147 mm of the previewed
  // sheet. The strip of 5 mm is 226.8 units, cut to 226.
  QTest::newRow("hagaki 4.23 mm printer")
      << PaperKind::Hagaki << 91 << 138 << QList<float>{4310.0f, 6713.28f, 6441.28f, 4536.0f};
}

void GeometryTest::overflowLines() {
  QFETCH(PaperKind, paper);
  QFETCH(int, horz);
  QFETCH(int, vert);
  QFETCH(QList<float>, lines);
  std::unique_ptr<Sheet> sheet(MakeSheet(paper));
  const FakePrinter printer = PrinterWithOffsetPixels(100, 600, horz, vert);
  const auto l = OverflowLines(*sheet, &printer);
  QVERIFY(l);
  QCOMPARE(l->vertical.x1, l->vertical.x2);
  QCOMPARE(l->vertical.y1, 0.0f);
  QCOMPARE(l->horizontal.x1, 0.0f);
  QCOMPARE((QList<float>{l->vertical.x1, l->vertical.y2, l->horizontal.y1, l->horizontal.x2}),
           lines);
  FakePrinter gone;
  gone.available = false;
  // With an unavailable printer there are no lines at all, rather than lines for a zero offset.
  QVERIFY(!OverflowLines(*sheet, &gone));
}

void GeometryTest::overflowStopsTheJob() {
  // A shift far beyond what the boxes accept would place pictures past 16 bits.
  std::unique_ptr<Sheet> sheet(MakeSheet(PaperKind::A4, QStringLiteral("900")));
  // 900 * 56.7 = 51030 is above 32767, the most a signed 16-bit coordinate holds, so no layout
  // comes back. At the preview's 0.4 it is 20412, which fits, while 9999 gives about 226777 and
  // fails there too.
  QVERIFY(!PrintLayout(*sheet));
  QVERIFY(PreviewLayout(*sheet, nullptr));  // 900 mm still fits at preview scale
  sheet->SetShiftText(0, QStringLiteral("9999"));
  QVERIFY(!PreviewLayout(*sheet, nullptr));
}

void GeometryTest::hiddenSlotsAreFlagged() {
  std::unique_ptr<Sheet> sheet(MakeSheet(PaperKind::A4));
  sheet->ApplyLayout(LayoutKind::Large2);
  const auto g = PrintLayout(*sheet);
  QVERIFY(g);
  // There is a rectangle for each slot, shown or not, so inLayout has to be asked before one is
  // used.
  for (int i = 0; i < 8; ++i) QCOMPARE(g->inLayout[size_t(i)], i == 0 || i == 4);
  QCOMPARE(g->rects[4], (Rect16{0, 7514, 9582, 7201}));
}

QTEST_GUILESS_MAIN(GeometryTest)
#include "geometry_test.moc"
