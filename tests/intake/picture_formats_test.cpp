// SPDX-License-Identifier: GPL-3.0-or-later

#include "format_photos.h"
#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "intake/picture_loader.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "scripted_messenger.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes a picture in many formats, clicks it in a PictureIntake and checks what is shown and what
// a slot receives. Before every data row init() builds an empty directory, a sheet, a recording
// messenger and the intake. A test then makes its file, sets the turn box if needed, clicks, and
// reads labels, previews and messages. Small pictures are ready when the click returns; those over
// a million pixels are decoded later, so tests check the state within the click and then wait for
// Decoded(). The thumbnail test at the end calls PictureLoader directly.
const QString kUnknown = QStringLiteral("原因不明のエラーで読み込みできません。");

// Names a way of writing the source photo, not just a file format: one format has several entries
// where the encoder, bit depth, page count or turn differs. Make() needs a case for each, since a
// value without one ends in false and fails the row.
enum class Kind {
  HeifEnc,
  HeifEnc10,
  HeifEncExif6,
  HeifIrot6,
  HeifIrot8,
  Png,
  Tiff,
  TiffTwoPages,
  WebP,
  Jpeg
};

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A baseline TIFF of uncompressed RGB pages, one directory each, as a scanner's
// multi-page file is laid out; Qt writes single pages only.
QByteArray TiffPages(const QList<QImage>& pages) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  s.writeRawData("II", 2);
  s << quint16(42) << quint32(8);
  for (qsizetype p = 0; p < pages.size(); ++p) {
    const QImage rgb = pages[p].convertToFormat(QImage::Format_RGB888);
    const quint32 w = quint32(rgb.width()), h = quint32(rgb.height());
    // Must equal the number of entry() calls below, because the offsets of the depths and the
    // pixels are worked out from it.
    const quint16 entries = 9;
    // Offsets count from the start of the file, so a page's directory starts at the size written
    // so far. For a first page of 640x400: directory at 8, channel depths at 8 + 2 + 108 + 4 =
    // 122, pixels at 128, and the next directory at 128 + 768000 = 768128, which is where the loop
    // then stands.
    const quint32 ifd = quint32(out.size());
    const quint32 bits = ifd + 2 + entries * 12 + 4;
    const quint32 pixels = bits + 6;
    const quint32 next = p + 1 < pages.size() ? pixels + w * h * 3 : 0;
    s << entries;
    // Twelve bytes an entry: tag, type, count and a four-byte field. Type 3 is a 16-bit number and
    // type 4 a 32-bit one; a single 16-bit value sits at the front of the field with zeros after
    // it. Three of them need six bytes, so there the field holds their offset instead.
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
      s << tag << type << count;
      if (type == 3 && count == 1)
        s << quint16(value) << quint16(0);
      else
        s << value;
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 3, bits);  // 8, 8, 8
    entry(259, 3, 1, 1);     // no compression
    entry(262, 3, 1, 2);     // RGB
    entry(273, 4, 1, pixels);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, h);
    entry(279, 4, 1, w * h * 3);
    // Zero after the last page ends the chain of directories.
    s << next;
    s << quint16(8) << quint16(8) << quint16(8);
    // Row by row, because QImage pads its rows to multiples of four bytes and the strip in the
    // file has no padding.
    for (int y = 0; y < rgb.height(); ++y)
      s.writeRawData(reinterpret_cast<const char*>(rgb.constScanLine(y)), int(w * 3));
  }
  return out;
}

// Turns clockwise, as y runs downwards in an image: 90 degrees make 1280x960 into 960x1280. At 0
// the image is handed back without a pass through the transform.
QImage Turned(const QImage& image, int degrees) {
  return degrees == 0 ? image : image.transformed(QTransform().rotate(degrees));
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class PictureFormatsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<Sheet> m_sheet;
  std::unique_ptr<ScriptedMessenger> m_messenger;
  std::unique_ptr<PictureIntake> m_intake;

  QString Path(const QString& name) const { return m_dir->filePath(name); }
  void Click(const QString& name) { m_intake->File1_Click(m_dir->path(), 0, name); }

  bool Make(Kind kind, const QString& path, const QImage& photo) {
    switch (kind) {
      case Kind::HeifEnc:
        return format_photos::HeifEnc(photo, path);
      case Kind::HeifEnc10:
        // The depth is read back from the file, so an encoder that quietly wrote 8 bits fails here
        // and does not pass as a 10-bit photo.
        return format_photos::HeifEncTenBits(photo, path) &&
               format_photos::HeifLumaBits(path) == 10;
      case Kind::HeifEncExif6:
        return format_photos::HeifEnc(photo, path, 6);
      case Kind::HeifIrot6:
        return format_photos::HeifWithTransform(photo, path, 6, 6);
      case Kind::HeifIrot8:
        return format_photos::HeifWithTransform(photo, path, 8, 8);
      case Kind::Png:
        return photo.save(path, "PNG");
      case Kind::Tiff:
        return photo.save(path, "TIFF");
      case Kind::TiffTwoPages: {
        // Half the size and black, so a loader that took the second page would miss on both the
        // size label and the pixels.
        QImage second(photo.size() / 2, QImage::Format_RGB32);
        second.fill(Qt::black);
        return Write(path, TiffPages({photo, second}));
      }
      case Kind::WebP: {
        QImageWriter writer(path, "webp");
        writer.setQuality(95);
        return writer.write(photo);
      }
      case Kind::Jpeg:
        return Write(path, format_photos::Jpeg(photo));
    }
    return false;
  }

 private Q_SLOTS:
  // QtTest calls this before each test function and each data row, so no file, slot or message
  // carries over. The sheet and messenger come first because the intake is built on them.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sheet = std::make_unique<Sheet>();
    m_messenger = std::make_unique<ScriptedMessenger>();
    m_intake = std::make_unique<PictureIntake>(*m_sheet, *m_messenger);
  }

  // Each format is listed, loads without a message, shows its size at once, its
  // previews, turns as the file says, and is the photo once in a slot. Over a
  // megapixel it takes the path of a camera's JPEG: kept compressed, decoded off the
  // window's thread.
  void EachFormatLoadsAndPreviews_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("degrees");    // the turn clockwise from stored to shown
    QTest::addColumn<double>("within");  // mean difference from the source, levels
    QTest::newRow("HEIC by heif-enc, kept compressed")
        << Kind::HeifEnc << u"phone.heic"_s << QSize(1280, 960) << 0 << 4.0;
    QTest::newRow("HEIC of 10 bits, as a phone's HDR photo")
        << Kind::HeifEnc10 << u"hdr.heic"_s << QSize(640, 400) << 0 << 4.0;
    // The format's own transforms govern; the EXIF tag only copies them for others.
    QTest::newRow("HEIC with EXIF orientation 6 alone: as stored")
        << Kind::HeifEncExif6 << u"tagged.HEIC"_s << QSize(640, 400) << 0 << 4.0;
    QTest::newRow("HEIC with irot and EXIF 6: turned once")
        << Kind::HeifIrot6 << u"held-on-side.heif"_s << QSize(1280, 960) << 90 << 4.0;
    QTest::newRow("HEIF with irot of orientation 8")
        << Kind::HeifIrot8 << u"other-side.hif"_s << QSize(640, 400) << 270 << 4.0;
    // Lossless and under a megapixel: a tolerance of 0 demands the source's exact pixels.
    QTest::newRow("PNG") << Kind::Png << u"screen.png"_s << QSize(640, 400) << 0 << 0.0;
    QTest::newRow("PNG, kept compressed")
        << Kind::Png << u"edited.PNG"_s << QSize(1600, 1000) << 0 << 1.0;
    QTest::newRow("TIFF") << Kind::Tiff << u"scan.tif"_s << QSize(640, 400) << 0 << 0.0;
    QTest::newRow("TIFF of two pages: the first")
        << Kind::TiffTwoPages << u"pages.TIFF"_s << QSize(640, 400) << 0 << 0.0;
    QTest::newRow("WebP") << Kind::WebP << u"web.webp"_s << QSize(640, 400) << 0 << 4.0;
    QTest::newRow("WebP, kept compressed")
        << Kind::WebP << u"download.WebP"_s << QSize(1600, 1000) << 0 << 4.0;
    QTest::newRow("JPEG spelt .JPEG")
        << Kind::Jpeg << u"camera.JPEG"_s << QSize(640, 400) << 0 << 3.0;
    QTest::newRow("JPEG spelt .jpe") << Kind::Jpeg << u"old.jpe"_s << QSize(640, 400) << 0 << 3.0;
  }
  void EachFormatLoadsAndPreviews() {
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, degrees);
    QFETCH(double, within);
    const QImage photo = format_photos::RealPhoto(3, size);
    if (photo.isNull()) QSKIP("mate-backgrounds not installed");
    const bool heif =
        kind == Kind::HeifEnc || kind == Kind::HeifEnc10 || kind == Kind::HeifEncExif6;
    if (heif && !format_photos::HeifEncAvailable()) QSKIP("heif-enc not installed");
    QVERIFY(Make(kind, Path(name), photo));
    QVERIFY(FileBrowser::IsPictureName(name));

    Click(name);
    QCOMPARE(m_messenger->shown, QStringList());
    const QImage expected = Turned(photo, degrees);
    QCOMPARE(m_intake->Label3Text(),
             u"%1X%2 ピクセル"_s.arg(expected.width()).arg(expected.height()));
    // 1280x960 is 1,228,800 pixels and takes the compressed path; 640x400 is 256,000 and does not.
    const bool compressed = qint64(size.width()) * size.height() > 1'000'000;
    QCOMPARE(m_intake->LoadedPhoto().HasDecoder(), compressed);
    // Runs the event loop while it waits, which lets a decode on another thread deliver its
    // result. The messages are looked at again afterwards, since a decode can still report an
    // error at this stage.
    QTRY_VERIFY(m_intake->Decoded());
    QCOMPARE(m_messenger->shown, QStringList());
    for (SizeClass cls : {SizeClass::Small, SizeClass::Middle, SizeClass::Large})
      QVERIFY(!m_intake->PreviewImage(cls).isNull());
    const QImage loaded = m_intake->LoadedPicture();
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    // The comparison does not assume that the loaded picture has the photo's full size: the source
    // is scaled to whatever size it has. Rows on the compressed path are allowed 1.5 levels more
    // below.
    const QImage reference =
        expected.scaled(loaded.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = format_photos::MeanDifference(loaded, reference);
    QVERIFY2(difference <= within + (compressed ? 1.5 : 0),
             qPrintable(QString::number(difference)));
    // The wrong turn is far from it.
    if (degrees != 0) {
      // Half a turn away has the same width and height, so the pixels must tell it apart. With a
      // difference of 4 levels the wrong turn has to differ by more than 3 × 4 + 5 = 17; the 5
      // keeps the bar above zero when the match is near perfect.
      const QImage wrong =
          Turned(photo, degrees + 180)
              .scaled(loaded.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      QVERIFY(format_photos::MeanDifference(loaded, wrong) > 3 * difference + 5);
    }

    AssignSlot(*m_sheet, *m_intake, 0);
    QVERIFY(m_sheet->Filled(0));
    const QImage whole = m_sheet->SlotAt(0).photo.Whole();
    QCOMPARE(whole.size(), expected.size());
    QVERIFY(format_photos::MeanDifference(whole, expected) <= within + 0.5);
  }

  // The box's quarter turn comes on top of the format's own.
  void QuarterTurnOnTopOfTheFormats() {
    const QImage photo = format_photos::RealPhoto(5, QSize(1280, 960));
    if (photo.isNull()) QSKIP("mate-backgrounds not installed");
    QVERIFY(format_photos::HeifWithTransform(photo, Path(u"side.heic"_s), 6, 6));
    m_intake->Check2_Click(true);
    Click(u"side.heic"_s);
    // Two quarter turns: 1280x960 becomes 960x1280 by the file's own transform and 1280x960 again
    // by the box. If one of them were lost the label would read 960X1280.
    QCOMPARE(m_intake->Label3Text(), u"1280X960 ピクセル"_s);
    QTRY_VERIFY(m_intake->Decoded());
    const QImage loaded = m_intake->LoadedPicture();
    const QImage expected =
        photo.transformed(QTransform().rotate(180))
            .scaled(loaded.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(format_photos::MeanDifference(loaded, expected) <= 5);
  }

  // A phone's HEIC carries its own thumbnail: the previews show it within the click,
  // before anything of the photo itself is decoded.
  void HeicThumbnailShownAtTheClick() {
    if (!format_photos::HeifEncAvailable()) QSKIP("heif-enc not installed");
    const QImage photo = format_photos::RealPhoto(1, QSize(1600, 1200));
    if (photo.isNull()) QSKIP("mate-backgrounds not installed");
    QVERIFY(format_photos::HeifEnc(photo, Path(u"thumbed.heic"_s), 0, 320));
    Click(u"thumbed.heic"_s);
    // 1600x1200 is over a megapixel, so the photo is decoded later. No event loop may run between
    // the click and these checks, or the decode could finish first.
    QVERIFY(m_intake->LoadedPicture().isNull());
    const QImage small = m_intake->PreviewImage(SizeClass::Small);
    QVERIFY(!small.isNull());
    const QImage reference =
        photo.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(format_photos::MeanDifference(small, reference) <= 12);
    QTRY_VERIFY(m_intake->Decoded());
    QCOMPARE(m_messenger->shown, QStringList());
  }

  // What a picture leaves transparent is the paper: white, on screen and in print.
  void TransparencyIsThePaper_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("WebP, lossless") << QByteArray("WEBP");
  }
  void TransparencyIsThePaper() {
    QFETCH(QByteArray, format);
    QImage image(40, 30, QImage::Format_ARGB32);
    // Transparent pixels here have colour numbers of 0, so a loader that merely dropped the alpha
    // would show black and fail the white check.
    image.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 20; ++x) image.setPixel(x, y, qRgba(200, 30, 40, 255));
    const QString name = u"cut-out."_s + QString::fromLatin1(format).toLower();
    QImageWriter writer(Path(name), format);
    writer.setQuality(100);  // lossless WebP
    QVERIFY(writer.write(image));
    Click(name);
    QCOMPARE(m_messenger->shown, QStringList());
    const QImage loaded = m_intake->LoadedPicture();
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    QCOMPARE(loaded.pixel(30, 15), qRgb(255, 255, 255));
    QCOMPARE(loaded.pixel(5, 15), qRgb(200, 30, 40));
  }

  // 16-bit channels are reduced to the nearest 8-bit level, never cut down.
  void SixteenBitsRounded_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("TIFF") << QByteArray("TIFF");
  }
  void SixteenBitsRounded() {
    QFETCH(QByteArray, format);
    // 257 k + 129 rounds up to k + 1 where cutting gives k; 257 k + 128 rounds to k
    // where cutting gives k + 1 for large k.
    const QList<quint16> levels{255, 257 * 100 + 129, 257 * 200 + 128, 65535, 0, 257 * 7};
    QImage image(int(levels.size()), 1, QImage::Format_RGBX64);
    for (int x = 0; x < int(levels.size()); ++x) {
      const quint16 v = levels[x];
      // Blue runs opposite to red and green, so a level is tested from both ends: 25829 rounds up
      // to 101 in red, and its 39706 in blue rounds down to 154 where cutting gives 155.
      reinterpret_cast<QRgba64*>(image.scanLine(0))[x] =
          QRgba64::fromRgba64(v, v, 65535 - v, 65535);
    }
    const QString name = u"deep."_s + QString::fromLatin1(format).toLower();
    QVERIFY(image.save(Path(name), format.constData()));
    QImageReader check(Path(name));
    QCOMPARE(check.read().depth(), 64);  // really written with 16-bit channels
    Click(name);
    QCOMPARE(m_messenger->shown, QStringList());
    const QImage loaded = m_intake->LoadedPicture();
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    for (int x = 0; x < int(levels.size()); ++x) {
      // 257 = 65535 / 255 is the step between two 8-bit levels on the 16-bit scale. The first
      // entry, 255, is 0.99 of a step and must come out as 1.
      const int v = levels[x];
      const QRgb p = loaded.pixel(x, 0);
      QCOMPARE(qRed(p), qRound(v / 257.0));
      QCOMPARE(qBlue(p), qRound((65535 - v) / 257.0));
    }
  }

  // A HEIC cut short, or whose structure is damaged, gets the load error and nothing
  // else; nothing is offered to a slot under its name.
  void DamagedHeicGetsTheLoadError_data() {
    QTest::addColumn<double>("kept");  // the part of the file left
    QTest::newRow("cut in its picture data") << 0.6;
    QTest::newRow("cut in its boxes") << 0.02;
  }
  void DamagedHeicGetsTheLoadError() {
    QFETCH(double, kept);
    if (!format_photos::HeifEncAvailable()) QSKIP("heif-enc not installed");
    const QImage photo = format_photos::RealPhoto(2, QSize(1280, 960));
    if (photo.isNull()) QSKIP("mate-backgrounds not installed");
    const QString whole = Path(u"whole.heic"_s);
    QVERIFY(format_photos::HeifEnc(photo, whole));
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(Write(Path(u"cut.heic"_s), bytes.left(qsizetype(bytes.size() * kept))));
    Click(u"cut.heic"_s);
    // Decoded() also turns true for a load that failed, so the wait ends whether the error came
    // within the click or later.
    QTRY_VERIFY(m_intake->Decoded());
    QCOMPARE(m_messenger->shown, QStringList{kUnknown});
    QVERIFY(m_intake->LoadedPhoto().IsNull());
    AssignSlot(*m_sheet, *m_intake, 0);
    QVERIFY(!m_sheet->Filled(0));
  }

  // An embedded thumbnail is shown only when it can be the photo.
  void ThumbnailThatCanBeThePhoto_data() {
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<int>("band");     // black rows above and below the picture in it
    QTest::addColumn<int>("darkTop");  // dark rows of the picture itself at its top
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("shown");  // empty: not shown
    QTest::newRow("padded 4:3 of a 3:2 photo: the padding cut")
        << QSize(160, 120) << 13 << 0 << QSize(6000, 4000) << QSize(160, 107);
    QTest::newRow("of the photo's shape")
        << QSize(160, 120) << 0 << 0 << QSize(4000, 3000) << QSize(160, 120);
    QTest::newRow("of the shape, its own sky dark at the top")
        << QSize(160, 120) << 0 << 30 << QSize(4000, 3000) << QSize(160, 120);
    QTest::newRow("a phone's 3:4 of a portrait")
        << QSize(240, 320) << 0 << 0 << QSize(3024, 4032) << QSize(240, 320);
    // Cut to 4:3 by an editor that kept the 3:2 photo's padded thumbnail.
    QTest::newRow("padded thumbnail of a photo cut since to its shape")
        << QSize(160, 120) << 13 << 0 << QSize(4000, 3000) << QSize();
    // Cut from 4:3 to 3:2: the thumbnail holds picture where padding would be.
    QTest::newRow("unpadded 4:3 of a photo cut since to 3:2")
        << QSize(160, 120) << 0 << 0 << QSize(6000, 4000) << QSize();
    QTest::newRow("3 % off the photo's shape")
        << QSize(160, 120) << 0 << 0 << QSize(4000, 3090) << QSize();
    QTest::newRow("turned since: 4:3 of a 3:4 photo")
        << QSize(160, 120) << 0 << 0 << QSize(3000, 4000) << QSize();
  }
  void ThumbnailThatCanBeThePhoto() {
    QFETCH(QSize, thumbnail);
    QFETCH(int, band);
    QFETCH(int, darkTop);
    QFETCH(QSize, photo);
    QFETCH(QSize, shown);
    QImage thumb(thumbnail, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    // The bands take their rows from the picture: 120 - 2 × 13 leaves it 94 high.
    const QImage picture = format_photos::RealPhoto(0, thumbnail - QSize(0, 2 * band));
    if (picture.isNull()) QSKIP("mate-backgrounds not installed");
    {
      // The painter must be gone before the image is read, hence the block of its own.
      QPainter painter(&thumb);
      painter.drawImage(0, band, picture);
      // Near black but not black, so the test tells a dark sky from padding; a height of 0 paints
      // nothing.
      painter.fillRect(0, band, thumbnail.width(), darkTop, QColor(8, 8, 12));
    }
    // Real photographs have no black rows of their own to be taken for padding.
    const QImage match = PictureLoader::MatchingThumbnail(thumb, photo);
    // A null image has the size 0x0 while an empty QSize is -1x-1, so null is translated before
    // comparing.
    QCOMPARE(match.isNull() ? QSize() : match.size(), shown);
  }
};

// Runs the class under QtTest, which gives back the number of failed tests, 0 when all pass.
int RunPictureFormatsTest(int argc, char** argv) {
  PictureFormatsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "picture_formats_test.moc"
