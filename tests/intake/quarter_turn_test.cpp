// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/quarter_turn.h"
#include "intake_fixtures.h"

#include <QTransform>
#include <QtTest>

// Checks a clockwise quarter turn of a picture and the byte length of padded rows through Qt
// Test's table-driven slots. Each _data slot fills a table, and the slot named without that suffix
// runs once per row, fetching values by column name, so names and types must agree in both. Tiny
// pictures worked out by hand settle the direction of the turn; larger patterns are then compared
// pixel by pixel with one coordinate rule and with Qt's own rotation. The slots share no state.
class QuarterTurnTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Row lengths are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and
  // take 16.
  void RowBytes_data() {
    QTest::addColumn<qint64>("width");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("expected");  // -1: overflow
    QTest::newRow("1 px 24 bit") << qint64(1) << 24 << 4;
    QTest::newRow("2 px 24 bit") << qint64(2) << 24 << 8;
    QTest::newRow("3 px 24 bit") << qint64(3) << 24 << 12;
    QTest::newRow("5 px 24 bit") << qint64(5) << 24 << 16;
    QTest::newRow("0 px") << qint64(0) << 24 << 0;
    QTest::newRow("widest that fits") << qint64(89478484) << 24 << 268435452;
    // 89478485 * 24 is 2147483640 bits, which still fits an int, but rounding up to whole 32-bit
    // units gives 2147483648, one above INT_MAX. The limit is on the bits, although the byte count
    // would fit.
    QTest::newRow("one past: overflow") << qint64(89478485) << 24 << -1;
  }
  void RowBytes() {
    QFETCH(qint64, width);
    QFETCH(int, bits);
    QFETCH(int, expected);
    const std::optional<int> got = DibRowBytes(width, bits);
    // An empty result becomes -1, which no real row length can equal.
    QCOMPARE(got.value_or(-1), expected);
  }

  void TinyPictures_data() {
    const QRgb a = qRgb(10, 20, 30);
    const QRgb b = qRgb(200, 100, 50);
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QImage>("expected");
    QImage wide(2, 1, QImage::Format_RGB888);
    wide.setPixel(0, 0, a);
    wide.setPixel(1, 0, b);
    QImage tall(1, 2, QImage::Format_RGB888);
    tall.setPixel(0, 0, a);
    tall.setPixel(0, 1, b);
    QImage tallBa(1, 2, QImage::Format_RGB888);
    tallBa.setPixel(0, 0, b);
    tallBa.setPixel(0, 1, a);
    QImage wideBa(2, 1, QImage::Format_RGB888);
    wideBa.setPixel(0, 0, b);
    wideBa.setPixel(1, 0, a);
    // This row tells the directions apart: an anticlockwise turn of A|B would put B on top.
    QTest::newRow("2x1 A|B -> A over B") << wide << tall;
    QTest::newRow("1x2 A over B -> B|A") << tall << wideBa;
    QTest::newRow("1x2 B over A -> A|B") << tallBa << wide;
  }
  void TinyPictures() {
    QFETCH(QImage, source);
    QFETCH(QImage, expected);
    const QImage turned = QuarterTurnClockwise(source);
    // A failed QCOMPARE leaves the slot, so checking the size first keeps the loop from reading
    // outside a wrongly shaped result.
    QCOMPARE(turned.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) QCOMPARE(turned.pixel(x, y), expected.pixel(x, y));
    }
  }

  // Sizes around the tile edge and odd widths whose rows carry padding.
  void Mapping_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("format");
    const int rgb888 = QImage::Format_RGB888;
    const int rgb32 = QImage::Format_RGB32;
    QTest::newRow("3x2 padded rows") << 3 << 2 << rgb888;
    QTest::newRow("16x256 one tile") << 16 << 256 << rgb888;
    QTest::newRow("37x601 partial tiles") << 37 << 601 << rgb888;
    QTest::newRow("1x257") << 1 << 257 << rgb888;
    QTest::newRow("257x1") << 257 << 1 << rgb888;
    QTest::newRow("37x601 32-bit") << 37 << 601 << rgb32;
    QTest::newRow("3x2 32-bit") << 3 << 2 << rgb32;
    QTest::newRow("64x64 32-bit one tile") << 64 << 64 << rgb32;
    QTest::newRow("67x133 32-bit ragged blocks") << 67 << 133 << rgb32;
    QTest::newRow("4x1 32-bit no whole block") << 4 << 1 << rgb32;
    QTest::newRow("5x5 argb") << 5 << 5 << int(QImage::Format_ARGB32);
    // Results of 2 MiB and more get their own memory mapping.
    QTest::newRow("1000x701 large, padded rows") << 1000 << 701 << rgb888;
    QTest::newRow("1000x701 large 32-bit") << 1000 << 701 << rgb32;
    QTest::newRow("1001x703 large 32-bit, odd sides") << 1001 << 703 << rgb32;
  }
  // A source pixel (x, y) belongs at (h - 1 - y, x): in the 3x2 case the top right pixel (2, 0)
  // moves to (1, 2), the bottom right.
  void Mapping() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, format);
    const QImage src = fixtures::Pattern(w, h, QImage::Format(format));
    const QImage dst = QuarterTurnClockwise(src);
    const bool packed = format == QImage::Format_RGB888;
    QCOMPARE(dst.size(), QSize(h, w));
    // The turn keeps the pixel format: no conversion pass on either side of it.
    QCOMPARE(int(dst.format()), format);
    QCOMPARE(dst.bytesPerLine(), qsizetype(*DibRowBytes(h, packed ? 24 : 32)));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (dst.pixel(h - 1 - y, x) != src.pixel(x, y)) {
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2 misplaced").arg(x).arg(y)));
        }
      }
    }
    // Agrees with Qt's own turn, and padding bytes are zero.
    QCOMPARE(dst, src.transformed(QTransform().rotate(90)));
    // Image equality ignores padding, so those bytes are read directly. With h = 2 in 24 bits,
    // bytes 6 and 7 are checked; 32-bit rows end at 4 * h and leave the loop empty.
    for (int r = 0; r < dst.height(); ++r) {
      const uchar* line = dst.constScanLine(r);
      for (qsizetype i = (packed ? 3 : 4) * qsizetype(h); i < dst.bytesPerLine(); ++i)
        QCOMPARE(int(line[i]), 0);
    }
  }

  // Each turn lets go of the previous result while later ones are still in use.
  void FourTurnsGiveBackThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::newRow("5x3") << QSize(5, 3) << int(QImage::Format_RGB888);
    QTest::newRow("1001x700 large") << QSize(1001, 700) << int(QImage::Format_RGB888);
    QTest::newRow("1001x700 large 32-bit") << QSize(1001, 700) << int(QImage::Format_RGB32);
  }
  void FourTurnsGiveBackThePicture() {
    QFETCH(QSize, size);
    QFETCH(int, format);
    const QImage src = fixtures::Pattern(size.width(), size.height(), QImage::Format(format));
    QImage img = src;
    for (int i = 0; i < 4; ++i) img = QuarterTurnClockwise(img);
    QCOMPARE(img, src);
  }

  // Bytes are copied as they stand: no red/blue exchange in either 24-bit order,
  // and other formats arrive as the same colours in 32 bits.
  void ColoursUntouched_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    QTest::newRow("BGR888") << int(QImage::Format_BGR888);
    QTest::newRow("RGB32 from a decoder") << int(QImage::Format_RGB32);
    QTest::newRow("grey widened") << int(QImage::Format_Grayscale8);
  }
  void ColoursUntouched() {
    QFETCH(int, format);
    const bool grey = format == int(QImage::Format_Grayscale8);
    // Grayscale8 can hold only equal channels. The other formats get unlike red and blue, so an
    // exchange would turn (1, 2, 250) into (250, 2, 1) and fail.
    const QRgb fill = grey ? qRgb(2, 2, 2) : qRgb(1, 2, 250);
    const QRgb mark = grey ? qRgb(250, 250, 250) : qRgb(250, 3, 4);
    QImage src(2, 3, QImage::Format(format));
    src.fill(QColor(fill));
    src.setPixel(1, 2, mark);
    const QImage dst = QuarterTurnClockwise(src);
    // With height 3 the mark at (1, 2) lands at (3 - 1 - 2, 1) = (0, 1); the pixel at (2, 0) comes
    // from the unmarked (0, 0).
    QCOMPARE(dst.pixel(0, 1), mark);
    QCOMPARE(dst.pixel(2, 0), fill);
    QCOMPARE(int(dst.format()), grey ? int(QImage::Format_RGB32) : format);
  }
};

// Returns qExec's result, the number of failed tests, so 0 means success.
int RunQuarterTurnTest(int argc, char** argv) {
  QuarterTurnTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "quarter_turn_test.moc"
