// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/exif_thumbnail.h"
#include "exif_block.h"

#include <QtTest>

namespace {

// What a camera's thumbnail starts and ends with, and something in between.
const QByteArray kThumbnail = QByteArray("\xFF\xD8\xFF\xDB", 4) + QByteArray(300, 'x') + "\xFF\xD9";
const QByteArray kPicture = QByteArray("\xFF\xD8\xFF\xDA\x00\x04\x00\x00", 8) + QByteArray(64, 'p');

// Where the thumbnail's directory sits in the file: the segment goes in right after
// the start marker, its TIFF structure 10 bytes into it.
constexpr int kTiff = 2 + 10;
constexpr int kSecondDirectory = kTiff + 22;
constexpr int kOffsetValue = kTiff + 48;
constexpr int kLengthValue = kTiff + 60;

QByteArray Patched(QByteArray file, int at, quint32 littleEndian) {
  for (int i = 0; i < 4; ++i) file[at + i] = char((littleEndian >> (8 * i)) & 0xff);
  return file;
}

}  // namespace

class ExifThumbnailTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Whatever the bytes claim, the thumbnail comes back only when it lies whole
  // inside the EXIF block and is a JPEG stream.
  void Find_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("found");
    const QByteArray camera = WithSegment(kPicture, ExifSegment(1, kThumbnail));
    const QByteArray jfif = QByteArray("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    QTest::newRow("little-endian") << camera << true;
    QTest::newRow("big-endian") << WithSegment(kPicture, ExifSegment(6, kThumbnail, true)) << true;
    QTest::newRow("after a JFIF segment") << WithSegment(camera, jfif) << true;
    QTest::newRow("orientation only") << WithSegment(kPicture, ExifSegment(6)) << false;
    QTest::newRow("no EXIF block") << kPicture << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a") + camera << false;
    QTest::newRow("cut inside the block") << camera.left(kLengthValue + 2) << false;
    QTest::newRow("length past the block")
        << Patched(camera, kLengthValue, quint32(kThumbnail.size()) + 1) << false;
    QTest::newRow("length that wraps") << Patched(camera, kLengthValue, 0xffffffffu) << false;
    QTest::newRow("offset that wraps") << Patched(camera, kOffsetValue, 0xfffffff0u) << false;
    QTest::newRow("zero length") << Patched(camera, kLengthValue, 0) << false;
    QTest::newRow("second directory outside")
        << Patched(camera, kSecondDirectory, 0x7fffffffu) << false;
    QTest::newRow("pointing at what is not a JPEG") << Patched(camera, kOffsetValue, 8) << false;
  }
  void Find() {
    QFETCH(QByteArray, file);
    QFETCH(bool, found);
    QCOMPARE(ExifThumbnail::Find(file), found ? kThumbnail : QByteArray());
  }
};

int RunExifThumbnailTest(int argc, char** argv) {
  ExifThumbnailTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "exif_thumbnail_test.moc"
