// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/jpeg_decode.h"
#include "intake_fixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QtTest>

namespace {

QByteArray Encode(const QImage& img, int quality = 90) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  return writer.write(img) ? data : QByteArray();
}

// What Qt's own reader makes of the data at eighths/8, in 32 bits. Sides that are
// multiples of 8 make Qt take libjpeg's scale as it is, without resampling after.
QImage QtDecode(const QByteArray& data, int eighths) {
  QByteArray copy = data;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  const QSize whole = reader.size();
  if (eighths != 8)
    reader.setScaledSize(
        QSize((whole.width() * eighths + 7) / 8, (whole.height() * eighths + 7) / 8));
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class JpegDecodeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The pixels are Qt's, at every scale the program asks for, so that a print made
  // through either way is the same print.
  void SamePixelsAsQt_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("eighths");
    const QImage pattern = fixtures::Pattern(208, 120);
    QTest::newRow("colour, whole") << pattern << 8;
    QTest::newRow("colour, half") << pattern << 4;
    QTest::newRow("colour, eighth") << pattern << 1;
    QTest::newRow("colour, 3/8") << pattern << 3;
    QTest::newRow("grey, whole") << pattern.convertToFormat(QImage::Format_Grayscale8) << 8;
    QTest::newRow("grey, quarter") << pattern.convertToFormat(QImage::Format_Grayscale8) << 2;
  }
  void SamePixelsAsQt() {
    QFETCH(QImage, picture);
    QFETCH(int, eighths);
    const QByteArray data = Encode(picture);
    QVERIFY(!data.isEmpty());
    QImage ours;
    QVERIFY(DecodeJpegInto(data, eighths, ours));
    QCOMPARE(ours.format(), QImage::Format_RGB32);
    QCOMPARE(ours, QtDecode(data, eighths));
  }

  // A buffer of the decoded size is filled in place; one of another size is replaced.
  void ReusesABufferOfItsSize() {
    const QByteArray data = Encode(fixtures::Pattern(64, 48));
    QImage buffer(64, 48, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    const uchar* bits = buffer.constBits();
    QVERIFY(DecodeJpegInto(data, 8, buffer));
    QCOMPARE(buffer.constBits(), bits);
    QCOMPARE(buffer, QtDecode(data, 8));
    QImage other(10, 10, QImage::Format_RGB32);
    QVERIFY(DecodeJpegInto(data, 8, other));
    QCOMPARE(other.size(), QSize(64, 48));
  }

  // What the direct way cannot show as Qt would is left to Qt: a photo with a colour
  // profile, and anything that is not a JPEG it can read.
  void LeavesToQt_data() {
    QTest::addColumn<QByteArray>("data");
    QImage profiled = fixtures::Pattern(40, 30);
    profiled.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QTest::newRow("colour profile") << Encode(profiled);
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, not what it seems");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << Encode(fixtures::Pattern(40, 30)).left(40);
  }
  void LeavesToQt() {
    QFETCH(QByteArray, data);
    QImage image;
    QVERIFY(!DecodeJpegInto(data, 8, image));
  }

  // A file cut inside its pixels still decodes as far as it goes, without a crash.
  void CutFileDecodesWhatItHas() {
    const QByteArray whole = Encode(fixtures::Pattern(300, 200));
    QImage image;
    QVERIFY(DecodeJpegInto(whole.left(whole.size() / 2), 8, image));
    QCOMPARE(image.size(), QSize(300, 200));
    const QImage full = QtDecode(whole, 8);
    QCOMPARE(image.pixel(5, 5), full.pixel(5, 5));
  }
};

int RunJpegDecodeTest(int argc, char** argv) {
  JpegDecodeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "jpeg_decode_test.moc"
