// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/page_placement.h"

#include <QTest>

// Where a print rectangle's edges fall on the device: each rounded once from its
// exact position to the device's grid, a tie to the lower line.
class PagePlacementTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rounded_data();
  void rounded();
};

void PagePlacementTest::rounded_data() {
  QTest::addColumn<bool>("wholePage");
  QTest::addColumn<double>("paperHeightPt");
  QTest::addColumn<QPointF>("cornerPt");
  QTest::addColumn<int>("x");  // twips
  QTest::addColumn<int>("y");
  QTest::addColumn<QRectF>("device");  // pixels at 600 dpi of a 144-twip square
  // 144 twips are 60 pixels; 17 pt 141.667 pixels.
  QTest::newRow("printable corner on whole pixels")
      << false << 0.0 << QPointF() << 6 << 0 << QRectF(2, 0, 60, 60);  // 2.5 ties down
  QTest::newRow("a page of whole pixels: the grid from its top")
      << true << 729.0 << QPointF(17, 24) << 0 << 0 << QRectF(142, 200, 60, 60);
  QTest::newRow("a page 0.083 pixels over whole: the grid from its bottom")
      << true << 419.53 << QPointF(17, 24) << 0 << 0 << QRectF(142, 200.083, 60, 60);
  QTest::newRow("a tie on the bottom-anchored grid goes up")
      << true << 729.0 << QPointF(17, 24) << 170 << 6 << QRectF(212, 202, 60, 60);
}

void PagePlacementTest::rounded() {
  QFETCH(bool, wholePage);
  QFETCH(double, paperHeightPt);
  QFETCH(QPointF, cornerPt);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(QRectF, device);
  const PagePlacement p = wholePage
                              ? PagePlacement::WholePage(QSizeF(595, paperHeightPt), cornerPt, 600,
                                                         600, PagePlacement::Grid::FromBottom)
                              : PagePlacement::FromPrintableCorner(600, 600);
  const QRectF got = p.Rounded({int16_t(x), int16_t(y), 144, 144});
  const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
  QVERIFY2(near(got.left(), device.left()) && near(got.top(), device.top()) &&
               near(got.right(), device.right()) && near(got.bottom(), device.bottom()),
           qPrintable(QStringLiteral("%1 %2 %3 %4")
                          .arg(got.left())
                          .arg(got.top())
                          .arg(got.right())
                          .arg(got.bottom())));
}

QTEST_APPLESS_MAIN(PagePlacementTest)
#include "page_placement_test.moc"
