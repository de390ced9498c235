// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/jpeg_decode.h"
#include "colour_files.h"
#include "intake_fixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QtTest>

#include <sched.h>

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

  // Anything that is not a JPEG it can read is left to Qt.
  void LeavesToQt_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, not what it seems");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << Encode(fixtures::Pattern(40, 30)).left(40);
  }
  void LeavesToQt() {
    QFETCH(QByteArray, data);
    QImage image;
    QVERIFY(!DecodeJpegInto(data, 8, image));
  }

  // A photo with a colour profile, or of CMYK inks, comes out in sRGB at whatever scale
  // it is decoded: each patch as LittleCMS itself converts its numbers.
  void ProfiledPixelsInSrgb_data() {
    QTest::addColumn<QString>("profile");  // empty: none
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("eighths");
    const QString colord = QStringLiteral("/usr/share/color/icc/colord/");
    const QString gs = QStringLiteral("/usr/share/color/icc/ghostscript/");
    const int rgb = int(colour_files::Layout::Rgb), three = int(colour_files::Layout::Three),
              cmyk = int(colour_files::Layout::Cmyk);
    QTest::newRow("Adobe RGB, whole") << colord + QStringLiteral("AdobeRGB1998.icc") << rgb << 8;
    QTest::newRow("ProPhoto, a quarter") << colord + QStringLiteral("ProPhotoRGB.icc") << rgb << 2;
    QTest::newRow("RGB tables, an eighth") << QStringLiteral("table") << rgb << 1;
    QTest::newRow("Lab, half") << QStringLiteral("/usr/share/color/icc/ITULab.icc") << three << 4;
    QTest::newRow("grey, whole") << QStringLiteral("/usr/share/color/icc/Gray-CIE_L.icc") << -1
                                 << 8;
    QTest::newRow("CMYK, 3/8") << gs + QStringLiteral("default_cmyk.icc") << cmyk << 3;
    QTest::newRow("CMYK without a profile, whole") << QString() << cmyk << 8;
  }
  void ProfiledPixelsInSrgb() {
    QFETCH(QString, profile);
    QFETCH(int, layout);
    QFETCH(int, eighths);
    const bool grey = layout < 0;
    const auto kind = grey ? colour_files::Layout::Rgb : colour_files::Layout(layout);
    const int channels = grey ? 1 : kind == colour_files::Layout::Cmyk ? 4 : 3;
    QByteArray icc;
    if (profile == QStringLiteral("table"))
      icc = colour_files::TableProfileFrom(
          colour_files::ReadFile(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc")));
    else if (!profile.isEmpty())
      icc = colour_files::ReadFile(profile);
    const QByteArray reference =
        profile.isEmpty() ? colour_files::ReadFile(
                                QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"))
                          : icc;
    if (reference.isEmpty()) QSKIP("profile missing: install scripts/setup's packages");
    std::vector<std::vector<quint8>> patches;
    for (int i = 0; i < 8; ++i) {
      std::vector<quint8> p;
      for (int c = 0; c < channels; ++c) p.push_back(quint8((i * 67 + c * 101 + 30) % 256));
      patches.push_back(p);
    }
    const auto samples = colour_files::PatchPhoto(QSize(640, 320), channels, patches);
    const QByteArray data = colour_files::EncodeJpeg(samples, kind, icc);
    QImage image;
    QVERIFY(DecodeJpegInto(data, eighths, image));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.width(), 640 * eighths / 8);
    const QRectF frame(QPointF(0, 0), QSizeF(image.size()));
    double worst = 0;
    for (size_t i = 0; i < patches.size(); ++i) {
      const auto shown = colour_measure::Average(image, frame, colour_measure::PatchWindow(int(i)));
      const auto want = colour_files::LcmsSrgb(reference, channels, patches[i]);
      QVERIFY(want.r >= 0);
      worst = std::max(worst, colour_measure::DeltaE00(shown, want));
    }
    QVERIFY2(worst <= 1.5, qPrintable(QString::number(worst)));
  }

  // A converted photo of over a megapixel converts its strips on a second thread where
  // the process may use two cores (the decoder taking some as well): the pixels are those
  // of the same decode on one core, whole or cut.
  void SecondThreadGivesTheSamePixels_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("tables");      // RGB: sampled into a grid, or curves and matrix
    QTest::addColumn<int>("keepPercent");  // of the file
    const int rgb = int(colour_files::Layout::Rgb), cmyk = int(colour_files::Layout::Cmyk);
    QTest::newRow("RGB tables, in the picture's own rows") << rgb << true << 100;
    QTest::newRow("RGB curves and matrix") << rgb << false << 100;
    QTest::newRow("CMYK, through the decoder's strips") << cmyk << false << 100;
    QTest::newRow("RGB tables, file cut") << rgb << true << 60;
    QTest::newRow("RGB curves and matrix, file cut") << rgb << false << 55;
    QTest::newRow("CMYK, file cut") << cmyk << false << 45;
  }
  void SecondThreadGivesTheSamePixels() {
    QFETCH(int, layout);
    QFETCH(bool, tables);
    QFETCH(int, keepPercent);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    QVERIFY(sched_getaffinity(0, sizeof cores, &cores) == 0);
    if (CPU_COUNT(&cores) < 2) QSKIP("one core: there is no second thread to compare");
    const auto kind = colour_files::Layout(layout);
    const bool cmyk = kind == colour_files::Layout::Cmyk;
    const QByteArray adobe =
        colour_files::ReadFile(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc"));
    const QByteArray icc = cmyk     ? colour_files::ReadFile(QStringLiteral(
                                          "/usr/share/color/icc/ghostscript/default_cmyk.icc"))
                           : tables ? colour_files::TableProfileFrom(adobe)
                                    : adobe;
    if (icc.isEmpty()) QSKIP("profile missing: install scripts/setup's packages");
    const auto samples = colour_files::PatchPhoto(QSize(1280, 832), cmyk ? 4 : 3, {});
    QByteArray data = colour_files::EncodeJpeg(samples, kind, icc);
    data.truncate(data.size() * keepPercent / 100);
    cpu_set_t one;
    CPU_ZERO(&one);
    int first = 0;
    while (!CPU_ISSET(first, &cores)) ++first;
    CPU_SET(first, &one);
    QVERIFY(sched_setaffinity(0, sizeof one, &one) == 0);
    QImage alone;
    const bool decodedAlone = DecodeJpegInto(data, 8, alone);
    QVERIFY(sched_setaffinity(0, sizeof cores, &cores) == 0);
    QVERIFY(decodedAlone);
    for (int run = 0; run < 3; ++run) {
      QImage helped;
      QVERIFY(DecodeJpegInto(data, 8, helped));
      QCOMPARE(helped, alone);
    }
  }

  // The profile is found in the file's first bytes however many markers it spans, and
  // only when all of it is there.
  void ProfileFromTheHead_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("keepBytes");  // 0: all of the file
    QTest::addColumn<bool>("found");
    QTest::newRow("one marker") << QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc")
                                << 0 << true;
    QTest::newRow("seven markers")
        << QStringLiteral("/usr/share/color/icc/ITULab.icc") << 0 << true;
    QTest::newRow("cut inside the markers")
        << QStringLiteral("/usr/share/color/icc/ITULab.icc") << 200000 << false;
    QTest::newRow("none") << QString() << 0 << false;
  }
  void ProfileFromTheHead() {
    QFETCH(QString, profile);
    QFETCH(int, keepBytes);
    QFETCH(bool, found);
    const QByteArray icc = profile.isEmpty() ? QByteArray() : colour_files::ReadFile(profile);
    if (!profile.isEmpty() && icc.isEmpty()) QSKIP("profile missing");
    const auto samples = colour_files::PatchPhoto(QSize(64, 32), 3, {});
    QByteArray data = colour_files::EncodeJpeg(samples, colour_files::Layout::Rgb, icc);
    if (keepBytes > 0) data.truncate(keepBytes);
    QCOMPARE(JpegColourProfile(data), found ? icc : QByteArray());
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
