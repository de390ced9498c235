// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_intake.h"
#include "colour_measure.h"
#include "intake/slot_assignment.h"
#include "intake_fixtures.h"
#include "layout/sheet.h"
#include "scripted_messenger.h"

#include <QBuffer>
#include <QColorSpace>

#include <lcms2.h>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Clicks files in a PictureIntake and checks its labels, previews and messages and what AssignSlot
// then puts on the sheet. init() gives every test and data row its own directory, sheet, messenger
// and intake. The usual order is turn box or scale, then Click(), then AssignSlot(); ticking the
// box after a click drops the selection. Small pictures are ready when Click() returns, while
// those over a million pixels show at most a thumbnail until the event loop has run and Decoded()
// is true. The texts below are compared with the list of messages the messenger has kept.
const QString kTooLarge =
    QStringLiteral("このファイルは画像サイズが大きすぎてプレビュー表示できません。");
const QString kUnknown = QStringLiteral("原因不明のエラーで読み込みできません。");
const QString kTruncated = QStringLiteral("ファイルが途中で切れているため読み込みできません。");
const QString kNotAFile =
    QStringLiteral("普通のファイルではない（パイプや装置の）ため読み込みできません。");

}  // namespace

Q_DECLARE_METATYPE(PaperKind)

class PictureIntakeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<Sheet> m_sheet;
  std::unique_ptr<ScriptedMessenger> m_messenger;
  std::unique_ptr<PictureIntake> m_intake;

  QString Path(const QString& name) const { return m_dir->filePath(name); }

  // Hands the name back so that the call fits inside Click(). A failed write stops the whole run,
  // because QVERIFY returns without a value and cannot be used in a function that returns a
  // QString.
  QString WriteBmp(const QString& name, const QImage& img) {
    if (!img.save(Path(name), "BMP")) qFatal("cannot write fixture");
    return name;
  }

  // The index 0 stands for a chosen row, whichever file is meant; a click that leaves no row
  // chosen is made with -1 and an empty name.
  void Click(const QString& name) { m_intake->File1_Click(m_dir->path(), 0, name); }

 private Q_SLOTS:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sheet = std::make_unique<Sheet>();
    m_messenger = std::make_unique<ScriptedMessenger>();
    m_intake = std::make_unique<PictureIntake>(*m_sheet, *m_messenger);
  }

  // The ratio is height over width after the turn, to two decimals with trailing zeros dropped:
  // 300 / 400 = 0.75, turned 400 / 300 = 1.33, and a square gives a bare 1.
  void Labels_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("400x300") << 400 << 300 << false << u"400X300 ピクセル"_s
                             << u"比率(Y/X) = 0.75"_s;
    QTest::newRow("400x300 turned")
        << 400 << 300 << true << u"300X400 ピクセル"_s << u"比率(Y/X) = 1.33"_s;
    QTest::newRow("square") << 50 << 50 << false << u"50X50 ピクセル"_s << u"比率(Y/X) = 1"_s;
  }
  void Labels() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, turned);
    QFETCH(QString, size);
    QFETCH(QString, ratio);
    // The box is set first because a load takes the turn from it; ticking it afterwards would not
    // turn the picture already held.
    m_intake->Check2_Click(turned);
    Click(WriteBmp(QStringLiteral("p.bmp"), fixtures::Pattern(w, h)));
    QCOMPARE(m_messenger->shown, QStringList());
    QCOMPARE(m_intake->Label3Text(), size);
    QCOMPARE(m_intake->Label8Text(), ratio);
    QCOMPARE(m_intake->LoadedSize(), turned ? QSize(h, w) : QSize(w, h));  // what FIT reads
  }

  // Every picture previews, whatever its size against the screen's twips, turned or not.
  void EveryPicturePreviews_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<double>("twipsPerPixel");
    // A twip is 1/1440 inch, so 96 dpi gives 15 twips a pixel and 192 dpi 7.5. 2185 × 15 = 32775
    // is just past 32767, the largest signed 16-bit number; 6000 pixels come to 90000 or 45000
    // twips.
    QTest::newRow("2185 wide at 96 dpi") << 2185 << 1 << false << 15.0;
    QTest::newRow("2185 tall turned wide") << 1 << 2185 << true << 15.0;
    QTest::newRow("6000 wide at 96 dpi") << 6000 << 4 << false << 15.0;
    QTest::newRow("6000 tall at 192 dpi") << 4 << 6000 << false << 7.5;
  }
  void EveryPicturePreviews() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, turned);
    QFETCH(double, twipsPerPixel);
    m_intake->SetTwipsPerPixel(twipsPerPixel);
    m_intake->Check2_Click(turned);
    Click(WriteBmp(QStringLiteral("edge.bmp"), fixtures::Pattern(w, h)));
    QCOMPARE(m_messenger->shown, QStringList());
    const QSize loaded = turned ? QSize(h, w) : QSize(w, h);
    QCOMPARE(m_intake->Label3Text(),
             QStringLiteral("%1X%2 ピクセル").arg(loaded.width()).arg(loaded.height()));
    QVERIFY(!m_intake->PreviewImage(SizeClass::Small).isNull());
    QVERIFY(!m_intake->PreviewImage(SizeClass::Large).isNull());
    AssignSlot(*m_sheet, *m_intake, 0);
    QCOMPARE(m_sheet->SlotAt(0).picture.size(), loaded);
  }

  void PreviewsStretchedToTheBoxes_data() {
    QTest::addColumn<double>("twipsPerPixel");
    QTest::newRow("96 dpi") << 15.0;
    QTest::newRow("192 dpi") << 7.5;
  }
  void PreviewsStretchedToTheBoxes() {
    QFETCH(double, twipsPerPixel);
    m_intake->SetTwipsPerPixel(twipsPerPixel);
    Click(WriteBmp(QStringLiteral("halves.bmp"), fixtures::Halves(40, 30)));
    for (SizeClass cls : {SizeClass::Small, SizeClass::Middle, SizeClass::Large}) {
      // The sheet measures its boxes in twips, so the preview's pixels are twips over twips per
      // pixel, rounded: a box 1200 twips wide is 80 pixels at 15 and 160 at 7.5.
      const QSizeF box = m_sheet->SampleBox(cls);
      const QImage& p = m_intake->PreviewImage(cls);
      QCOMPARE(p.size(),
               QSize(qRound(box.width() / twipsPerPixel), qRound(box.height() / twipsPerPixel)));
      // Stretched, not cropped: the left edge is red and the right edge blue.
      QCOMPARE(p.pixel(0, p.height() - 1), qRgb(255, 0, 0));
      QCOMPARE(p.pixel(p.width() - 1, 0), qRgb(0, 0, 255));
    }
  }

  void PreviewsFollowSizesTypedLater() {
    Click(WriteBmp(QStringLiteral("halves.bmp"), fixtures::Halves(40, 30)));
    // Text box 0 is the small width. No second click follows: the intake has to rebuild its
    // preview from the sheet's change alone. The 15 below is the scale it starts with, as this
    // test sets none.
    m_sheet->SetSizeText(0, QStringLiteral("40"));
    const QSizeF box = m_sheet->SampleBox(SizeClass::Small);
    QCOMPARE(m_intake->PreviewImage(SizeClass::Small).size(),
             QSize(qRound(box.width() / 15), qRound(box.height() / 15)));
  }

  // Emptying a box on the way to a new size leaves the sample box without a picture
  // for a moment; the picture comes back with the size.
  void PreviewsComeBackAfterAZeroSize_data() {
    QTest::addColumn<PaperKind>("paper");
    // Boxes run in pairs of width and height for small, middle and large, so box / 2 gives the
    // class and an odd number means a height: 3 is the middle height, 4 the large width.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("between");  // a text whose value is 0
    QTest::addColumn<QString>("after");
    QTest::newRow("small width emptied, then 70") << PaperKind::A4 << 0 << u""_s << u"70"_s;
    QTest::newRow("small height 0, then 50") << PaperKind::A4 << 1 << u"0"_s << u"50"_s;
    QTest::newRow("middle height emptied, then 100") << PaperKind::A4 << 3 << u""_s << u"100"_s;
    QTest::newRow("B5 large width 00, then 120") << PaperKind::B5 << 4 << u"00"_s << u"120"_s;
    QTest::newRow("B5 large height 0, then its old size")
        << PaperKind::B5 << 5 << u"0"_s << u"111"_s;
  }
  void PreviewsComeBackAfterAZeroSize() {
    QFETCH(PaperKind, paper);
    QFETCH(int, box);
    QFETCH(QString, between);
    QFETCH(QString, after);
    m_sheet->ApplyPaper(paper);
    Click(WriteBmp(QStringLiteral("halves.bmp"), fixtures::Halves(40, 30)));
    const SizeClass cls = ClassFromIndex(box / 2);
    QVERIFY(!m_intake->PreviewImage(cls).isNull());

    // Made after the click, so the load's own signals are not counted, just those of the two text
    // changes.
    QSignalSpy changed(m_intake.get(), &PictureIntake::Changed);
    m_sheet->SetSizeText(box, between);
    QCOMPARE(m_sheet->SizeText(box), between);
    // A box of zero width or height has no pixels to draw, so the preview is null rather than left
    // at its old size.
    QVERIFY(m_intake->PreviewImage(cls).isNull());
    m_sheet->SetSizeText(box, after);
    QCOMPARE(m_sheet->SizeText(box), after);
    const QSizeF sample = m_sheet->SampleBox(cls);
    const QImage& shown = m_intake->PreviewImage(cls);
    QCOMPARE(shown.size(), QSize(qRound(sample.width() / 15), qRound(sample.height() / 15)));
    QCOMPARE(shown.pixel(0, shown.height() - 1), qRgb(255, 0, 0));
    QCOMPARE(changed.count(), 2);  // the view heard of both changes
  }

  // A picture beyond the decoder's limit is told once for each file, however often
  // the list comes back to it; another such file is told again.
  void TooLargeToldOncePerFile() {
    const QString huge = u"huge.bmp"_s;
    const QString other = u"other.bmp"_s;
    // Header and no pixels: the size claimed there, 60000 × 60000 or 3.6 thousand million pixels,
    // is enough for the refusal, so no large file has to be written.
    QVERIFY(fixtures::WriteBytes(Path(huge), fixtures::BmpHeaderOnly(60000, 60000)));
    QVERIFY(fixtures::WriteBytes(Path(other), fixtures::BmpHeaderOnly(50000, 50000)));
    const QString small = WriteBmp(u"small.bmp"_s, fixtures::Pattern(40, 30));
    // Three clicks on the same file with a good one between them give one message, so loading
    // something else does not make the intake forget what it has told.
    for (const QString& name : {huge, small, huge, small, huge}) Click(name);
    QCOMPARE(m_messenger->shown, QStringList{kTooLarge});
    // The last click was quiet but still a refusal: the small picture loaded just before it must
    // not stay behind as if it were this file.
    QVERIFY(m_intake->LoadedPhoto().IsNull());
    Click(other);
    QCOMPARE(m_messenger->shown, (QStringList{kTooLarge, kTooLarge}));
  }

  // The file's orientation tag is applied on reading; the box's turn comes on top.
  void OrientationTag_data() {
    QTest::addColumn<bool>("exif");  // the tag in an Exif block, the pixels as they were taken
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("redAt");
    // Orientation 6 means a quarter turn clockwise: 40x30 becomes 30x40 and the red left half
    // becomes the top, seen at (15, 2). The box adds a second quarter, which brings back 40x30 and
    // moves the top to the right edge, seen at (37, 15).
    QTest::newRow("tag only: left half ends on top")
        << false << false << QSize(30, 40) << QPoint(15, 2);
    QTest::newRow("tag and turn: top ends on the right")
        << false << true << QSize(40, 30) << QPoint(37, 15);
    QTest::newRow("Exif orientation 6: left half ends on top")
        << true << false << QSize(30, 40) << QPoint(15, 2);
    QTest::newRow("Exif orientation 6 and turn: top ends on the right")
        << true << true << QSize(40, 30) << QPoint(37, 15);
  }
  void OrientationTag() {
    QFETCH(bool, exif);
    QFETCH(bool, turned);
    QFETCH(QSize, size);
    QFETCH(QPoint, redAt);
    const QString path = Path(QStringLiteral("tagged.jpg"));
    if (exif) {
      QVERIFY(fixtures::SaveJpegWithExifOrientation(fixtures::Halves(40, 30), path, 6));
      // Reads the file without applying the tag, to prove that the fixture holds unturned pixels
      // and that the turn has to come from the loader.
      QImageReader plain(path);
      plain.setAutoTransform(false);
      QCOMPARE(plain.size(), QSize(40, 30));  // the pixels themselves are not turned
      QCOMPARE(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);
    } else {
      QVERIFY(fixtures::SaveJpeg(fixtures::Halves(40, 30), path,
                                 QImageIOHandler::TransformationRotate90));
    }
    m_intake->Check2_Click(turned);
    Click(QStringLiteral("tagged.jpg"));
    QCOMPARE(m_intake->LoadedSize(), size);
    const QColor c = m_intake->LoadedPicture().pixelColor(redAt);
    QVERIFY2(c.red() > 200 && c.blue() < 60, qPrintable(c.name()));
  }

  // A large JPEG shows the camera's thumbnail in the sample boxes at once, cut to the
  // photo's shape and turned with it, until its own decode replaces it; a thumbnail
  // of another shape is not shown.
  void ThumbnailUntilDecoded_data() {
    QTest::addColumn<QSize>("thumbSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPoint>("redAt");  // in the small box, 80 x 60 pixels
    QTest::addColumn<QPoint>("greenAt");
    // Uncut, the black band of 7 rows in 120 would cover the top 3.5 rows of the 60 in the box;
    // red at row 1 therefore shows that the band was cut away.
    QTest::newRow("padded 4:3 thumbnail of a 3:2 photo")
        << QSize(160, 120) << 1 << true << QPoint(2, 1) << QPoint(77, 58);
    QTest::newRow("EXIF orientation 6: left half ends on top")
        << QSize(160, 120) << 6 << true << QPoint(78, 2) << QPoint(1, 57);
    QTest::newRow("thumbnail of another shape")
        << QSize(40, 160) << 1 << false << QPoint() << QPoint();
  }
  void ThumbnailUntilDecoded() {
    QFETCH(QSize, thumbSize);
    QFETCH(int, orientation);
    QFETCH(bool, shown);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, greenAt);
    // Red on the left, green on the right, black bands above and below where a
    // camera pads a 3:2 thumbnail to 4:3.
    QImage thumb(thumbSize, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    // Half of what 3:2 leaves over, in whole numbers: 160 × 2 / 3 = 106, and (120 - 106) / 2 = 7
    // rows at the top and bottom. For 40x160 it is (160 - 26) / 2 = 67. A thumbnail wider than 3:2
    // would give a negative band, which the loop takes as 0.
    const int band = (thumbSize.height() - thumbSize.width() * 2 / 3) / 2;
    for (int y = qMax(0, band); y < thumbSize.height() - qMax(0, band); ++y)
      for (int x = 0; x < thumbSize.width(); ++x)
        thumb.setPixel(x, y, x < thumbSize.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    QByteArray thumbJpeg;
    QBuffer buffer(&thumbJpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && thumb.save(&buffer, "JPEG", 95));
    QImage photo(1500, 1000, QImage::Format_RGB32);  // over the size decoded within the click
    // Blue occurs nowhere in the thumbnail, so the colour in the box tells which of the two is
    // being shown.
    photo.fill(Qt::blue);
    QVERIFY(fixtures::SaveJpegWithExifOrientation(photo, Path(u"camera.jpg"_s),
                                                  quint16(orientation), thumbJpeg));
    Click(u"camera.jpg"_s);
    // Still within the click: nothing of the photo itself is decoded yet.
    QVERIFY(m_intake->LoadedPicture().isNull());
    // Read before the event loop runs again: once the decode is in, the preview is another
    // picture, and it is fetched anew further down.
    const QImage& small = m_intake->PreviewImage(SizeClass::Small);
    QCOMPARE(small.isNull(), !shown);
    if (shown) {
      QCOMPARE(small.size(), QSize(80, 60));
      const QColor red = small.pixelColor(redAt);
      const QColor green = small.pixelColor(greenAt);
      QVERIFY2(red.red() > 200 && red.green() < 60, qPrintable(red.name()));
      QVERIFY2(green.green() > 200 && green.red() < 60, qPrintable(green.name()));
    }
    QTRY_VERIFY(m_intake->Decoded());
    const QColor decoded = m_intake->PreviewImage(SizeClass::Small).pixelColor(40, 30);
    QVERIFY2(decoded.blue() > 200 && decoded.red() < 60, qPrintable(decoded.name()));
  }

  // A PNG of 16-bit channels goes through its profile before the channels are reduced:
  // a shade between two 8-bit levels comes out as the profile gives it, not as the
  // nearest level would.
  void DeepPngThroughItsProfile() {
    QFile icc(u"/usr/share/color/icc/colord/ProPhotoRGB.icc"_s);
    if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
    const QByteArray iccBytes = icc.readAll();
    QImage photo(64, 48, QImage::Format_RGBX64);
    // Dark red whose 16 bits lie between 8-bit levels: ProPhoto's curve is steep there.
    const quint16 level = 0x0A80;  // 10.5 in 8 bits
    photo.fill(QColor::fromRgba64(level, 0, 0));
    photo.setColorSpace(QColorSpace::fromIccProfile(iccBytes));
    QVERIFY(photo.save(Path(u"deep.png"_s), "PNG"));
    Click(u"deep.png"_s);
    AssignSlot(*m_sheet, *m_intake, 0);
    const QImage& slot = m_sheet->SlotAt(0).picture;
    QVERIFY(!slot.isNull());
    const int shown = qRed(slot.pixel(32, 24));
    // LittleCMS's own conversion of the 16-bit number, and of the two 8-bit ones beside it.
    const auto expected = [&](quint16 red) {
      cmsHPROFILE in =
          cmsOpenProfileFromMem(iccBytes.constData(), cmsUInt32Number(iccBytes.size()));
      cmsHPROFILE out = cmsCreate_sRGBProfile();
      cmsHTRANSFORM t =
          cmsCreateTransform(in, TYPE_RGB_16, out, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
      const quint16 px[3] = {red, 0, 0};
      double rgb[3] = {};
      cmsDoTransform(t, px, rgb, 1);
      cmsDeleteTransform(t);
      cmsCloseProfile(in);
      cmsCloseProfile(out);
      return rgb[0] * 255;
    };
    // An 8-bit level n is n × 257 on the 16-bit scale, so 10 and 11 are 2570 and 2827, with 2688
    // between them.
    qInfo("shown %d; from 16 bits %.2f, from 8 bits %.2f or %.2f", shown, expected(level),
          expected(10 * 257), expected(11 * 257));
    // Half a level is the most that rounding to the nearest whole number can cost; the tiny
    // addition covers floating-point error at an exact half.
    QVERIFY2(std::abs(shown - expected(level)) <= 0.5 + 1e-9, qPrintable(QString::number(shown)));
  }

  // The camera's thumbnail holds numbers of the photo's own colour space: it is shown
  // through the photo's profile, as the decode that replaces it is.
  void ThumbnailThroughThePhotosProfile_data() {
    QTest::addColumn<bool>("profiled");
    QTest::newRow("profile that swaps red and green") << true;
    QTest::newRow("no profile") << false;
  }
  void ThumbnailThroughThePhotosProfile() {
    QFETCH(bool, profiled);
    QFile icc(u"/usr/share/color/icc/colord/SwappedRedAndGreen.icc"_s);
    if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
    QImage thumb(160, 120, QImage::Format_RGB32);
    // Thumbnail and photo start from the same numbers, so with the profile applied to both, or to
    // neither, they show the same colour.
    thumb.fill(qRgb(230, 20, 20));
    QByteArray thumbJpeg;
    QBuffer buffer(&thumbJpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && thumb.save(&buffer, "JPEG", 95));
    QImage photo(1600, 1200, QImage::Format_RGB32);  // over the size decoded within the click
    photo.fill(qRgb(230, 20, 20));
    if (profiled) photo.setColorSpace(QColorSpace::fromIccProfile(icc.readAll()));
    QVERIFY(fixtures::SaveJpegWithExifOrientation(photo, Path(u"camera.jpg"_s), 1, thumbJpeg));
    Click(u"camera.jpg"_s);
    QVERIFY(m_intake->LoadedPicture().isNull());
    const QColor first = m_intake->PreviewImage(SizeClass::Small).pixelColor(40, 30);
    QTRY_VERIFY(m_intake->Decoded());
    const QColor decoded = m_intake->PreviewImage(SizeClass::Small).pixelColor(40, 30);
    for (const QColor& c : {first, decoded}) {
      // The profile exchanges red and green, so the stored red has to appear green when it is
      // applied and stay red without it. The wide limits leave room for JPEG loss.
      const bool red = c.red() > 180 && c.green() < 90;
      const bool green = c.green() > 150 && c.red() < 90;
      QVERIFY2(profiled ? green : red, qPrintable(c.name()));
    }
  }

  // Whatever the file holds and whether or not it is turned, the picture is kept in
  // 32 bits, the pixels are the file's, and the slot shares the buffer.
  void StoredIn32Bits_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileFormat");
    QTest::addColumn<bool>("turned");
    QTest::newRow("colour JPEG") << u"c.jpg"_s << int(QImage::Format_RGB32) << false;
    QTest::newRow("colour JPEG turned") << u"c.jpg"_s << int(QImage::Format_RGB32) << true;
    QTest::newRow("grey JPEG") << u"g.jpg"_s << int(QImage::Format_Grayscale8) << false;
    QTest::newRow("grey JPEG turned") << u"g.jpg"_s << int(QImage::Format_Grayscale8) << true;
    QTest::newRow("8-bit BMP turned") << u"i.bmp"_s << int(QImage::Format_Indexed8) << true;
  }
  void StoredIn32Bits() {
    QFETCH(QString, file);
    QFETCH(int, fileFormat);
    QFETCH(bool, turned);
    const QImage source = fixtures::Pattern(37, 21, QImage::Format(fileFormat));
    QVERIFY(source.save(Path(file)));
    // JPEG changes pixels on saving, so the reference is what Qt reads back from the file, not the
    // source.
    const QImage decoded(Path(file));
    m_intake->Check2_Click(turned);
    Click(file);
    const QImage& loaded = m_intake->LoadedPicture();
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    QCOMPARE(loaded.size(), turned ? QSize(21, 37) : QSize(37, 21));
    const QImage expected = (turned ? decoded.transformed(QTransform().rotate(90)) : decoded)
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(loaded, expected);
    AssignSlot(*m_sheet, *m_intake, 0);
    // Equal cache keys mean the same shared image data: AssignSlot may not convert or copy the
    // pixels.
    QCOMPARE(m_sheet->SlotAt(0).picture.cacheKey(), loaded.cacheKey());
  }

  void ClickLeavingNoSelectionChangesNothing() {
    Click(WriteBmp(QStringLiteral("a.bmp"), fixtures::Pattern(40, 30)));
    // The key changes with the image's contents or buffer, so an equal key later shows that the
    // preview was not even redrawn.
    const qint64 preview = m_intake->PreviewImage(SizeClass::Middle).cacheKey();
    m_intake->File1_Click(m_dir->path(), -1, QString());
    QVERIFY(!m_intake->HasSelection());
    QCOMPARE(m_intake->PreviewImage(SizeClass::Middle).cacheKey(), preview);
    QCOMPARE(m_intake->Label3Text(), u"40X30 ピクセル"_s);
    // The picture is still on display but no longer chosen, so the slot gets its bare class name,
    // 小, without a file.
    AssignSlot(*m_sheet, *m_intake, 0);
    QCOMPARE(m_sheet->SlotAt(0).caption, u"小"_s);
  }

  void RotationBoxClearsTheSelection() {
    Click(WriteBmp(QStringLiteral("a.bmp"), fixtures::Pattern(40, 30)));
    QSignalSpy cleared(m_intake.get(), &PictureIntake::SelectionCleared);
    m_intake->Check2_Click(true);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!m_intake->HasSelection());
    QCOMPARE(m_intake->LoadedSize(), QSize(40, 30));  // the buffer itself stays
    AssignSlot(*m_sheet, *m_intake, 0);
    QCOMPARE(m_sheet->SlotAt(0).caption, u"小"_s);
    // The old picture must not go into the slot, because it was loaded with the other setting of
    // the box.
    QCOMPARE(m_sheet->SlotAt(0).picture, Sheet::BlankPicture());
  }

  // Every bad file gives one message or loads; what the slots hold survives it,
  // and the next good file loads as usual.
  void BadInput_data() {
    QTest::addColumn<QString>("name");
    // Picks the case in BadInput() that writes the file; the numbers are labels, and rows share
    // one when just the name differs.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");  // empty: the file loads
    QTest::newRow("empty file") << u"empty.jpg"_s << 0 << kUnknown;
    QTest::newRow("text named .jpg") << u"notes.jpg"_s << 1 << kUnknown;
    QTest::newRow("truncated JPEG loads what it has") << u"cut.jpg"_s << 2 << QString();
    // This file is cut short as well, yet the answer is its size: the limit is tested before the
    // file's length. At 13000x13000 below, the claim is within the limit, so there the missing
    // rows are told.
    QTest::newRow("BMP header claims 60000x60000") << u"huge.bmp"_s << 3 << kTooLarge;
    QTest::newRow("JPEG with corrupt body") << u"corrupt.jpg"_s << 4 << kUnknown;
    QTest::newRow("deleted after listing") << u"gone.jpg"_s << 5 << kUnknown;
    QTest::newRow("PNG named .jpg loads by its content") << u"png.jpg"_s << 6 << QString();
    QTest::newRow("XPM named .jpg") << u"xpm.jpg"_s << 15 << kUnknown;
    QTest::newRow("text named .heic") << u"notes.HEIC"_s << 1 << kUnknown;
    QTest::newRow("PNG cut in its data") << u"cut.png"_s << 16 << kUnknown;
    QTest::newRow("spaces") << u"my photo 1.jpg"_s << 7 << QString();
    QTest::newRow("quotes") << u"it's \"here\".bmp"_s << 7 << QString();
    QTest::newRow("Japanese, upper-case extension") << u"夏の写真　海.JPG"_s << 7 << QString();
    QTest::newRow("BMP header only, 640x480") << u"header.bmp"_s << 8 << kTruncated;
    QTest::newRow("BMP cut in its rows") << u"rows.bmp"_s << 9 << kTruncated;
    QTest::newRow("80-byte BMP claiming 169 megapixels") << u"claim.bmp"_s << 10 << kTruncated;
    QTest::newRow("FIFO named .jpg") << u"pipe.jpg"_s << 11 << kNotAFile;
    QTest::newRow(".jpg linked to a FIFO") << u"pipelink.jpg"_s << 12 << kNotAFile;
    QTest::newRow(".bmp linked to /dev/zero") << u"zero.bmp"_s << 13 << kNotAFile;
    // Rows × height past 63 bits: the sanitizer build stops on an unchecked product.
    QTest::newRow("55-byte BMP claiming rows past any file's end")
        << u"absurd.bmp"_s << 14 << kTooLarge;
  }
  // Rows missing from a run-length BMP load as palette colour 0, never as whatever
  // memory held; twice the same file gives the same picture.
  void RunLengthBmpCutShort_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("64x64, one run of 10") << 64 << 64;
    QTest::newRow("300x7, one run of 10") << 300 << 7;
  }
  void RunLengthBmpCutShort() {
    QFETCH(int, width);
    QFETCH(int, height);
    // The file stops after one run of 10 pixels of grey 200, which is 0xc8, the colour counted
    // below.
    QVERIFY(fixtures::WriteBytes(Path(u"rle.bmp"_s),
                                 fixtures::RunLengthBmpCut(width, height, 10, 200)));
    Click(u"rle.bmp"_s);
    QCOMPARE(m_messenger->shown, QStringList());
    const QImage loaded = m_intake->LoadedPicture();
    QCOMPARE(loaded.size(), QSize(width, height));
    qint64 black = 0;
    qint64 run = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const QRgb p = loaded.pixel(x, y) & 0xffffff;
        if (p == 0) ++black;
        // BMP stores its rows from the bottom up, so the file's first run lands in the last row of
        // the image.
        if (p == 0xc8c8c8 && y == height - 1 && x < 10) ++run;
      }
    }
    QCOMPARE(run, 10);
    // Accounts for all the other pixels: 64 × 64 - 10 = 4086 or 300 × 7 - 10 = 2090 must be black,
    // so stray memory in a single pixel fails.
    QCOMPARE(black, qint64(width) * height - 10);
  }

  // Loads a good file into slot 0, clicks the bad one, then tries slot 1 and finally the good file
  // again. Rows with an empty message must load as 300x200; the others must leave one message, no
  // selection and no file name in slot 1.
  void BadInput() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, message);

    Click(WriteBmp(QStringLiteral("first.bmp"), fixtures::Pattern(16, 12)));
    AssignSlot(*m_sheet, *m_intake, 0);
    const QImage first = m_sheet->SlotAt(0).picture;

    const QImage photo = fixtures::Pattern(300, 200);
    QByteArray jpeg;
    {
      QBuffer buf(&jpeg);
      buf.open(QIODevice::WriteOnly);
      photo.save(&buf, "JPEG", 90);
    }
    const QString path = Path(name);
    switch (kind) {
      case 0:
        QVERIFY(fixtures::WriteBytes(path, {}));
        break;
      case 1:
        QVERIFY(fixtures::WriteBytes(path, "just some words\n"));
        break;
      case 2:
        QVERIFY(fixtures::WriteBytes(path, jpeg.left(jpeg.size() * 6 / 10)));
        break;
      case 3:
        QVERIFY(fixtures::WriteBytes(path, fixtures::BmpHeaderOnly(60000, 60000)));
        break;
      case 4: {
        QByteArray bad = jpeg;
        // Garbage with a marker no decoder knows, in the middle of the scan.
        for (qsizetype i = bad.size() / 2; i < bad.size() / 2 + 200; i += 2) {
          bad[i] = char(0xFF);
          bad[i + 1] = char(0x24);
        }
        QVERIFY(fixtures::WriteBytes(path, bad));
        break;
      }
      case 5:
        break;  // listed once, gone now
      case 6:
        QVERIFY(photo.save(path, "PNG"));
        break;
      case 7:
        QVERIFY(name.endsWith(u".bmp"_s) ? photo.save(path, "BMP") : photo.save(path, "JPEG"));
        break;
      case 8:
        QVERIFY(fixtures::WriteBytes(path, fixtures::BmpHeaderOnly(640, 480)));
        break;
      case 9: {
        QVERIFY(photo.save(path, "BMP"));
        const QByteArray whole = fixtures::ReadBytes(path);
        QVERIFY(fixtures::WriteBytes(path, whole.left(whole.size() - 600)));  // a row and more
        break;
      }
      case 10:
        QVERIFY(fixtures::WriteBytes(
            path, fixtures::BmpHeaderOnly(13000, 13000) + QByteArray(26, char(0x7f))));
        break;
      case 11:
        // An ordinary open of a FIFO for reading waits until someone writes, and here nobody does.
        // The load must find out the file's type beforehand or the test would hang.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
      case 12:
        QVERIFY(::mkfifo(QFile::encodeName(Path(u"fifo"_s)).constData(), 0600) == 0);
        QVERIFY(QFile::link(Path(u"fifo"_s), path));
        break;
      case 13:
        // /dev/zero gives bytes without end, so a reader that went on to the end of the file would
        // not return.
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
        break;
      case 14:
        QVERIFY(fixtures::WriteBytes(
            path, fixtures::BmpHeaderOnly(0x7fffffff, 0x7fffffff) + QByteArray(1, '\0')));
        break;
      case 15:
        // A complete XPM, not a damaged file: what is refused is the format, whereas a PNG under
        // the same suffix loads.
        QVERIFY(photo.save(path, "XPM"));
        break;
      case 16: {
        QVERIFY(photo.save(path, "PNG"));
        const QByteArray whole = fixtures::ReadBytes(path);
        QVERIFY(fixtures::WriteBytes(path, whole.left(whole.size() / 2)));
        break;
      }
    }
    m_messenger->shown.clear();
    Click(name);

    QCOMPARE(m_messenger->shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_intake->HasSelection(), message.isEmpty());
    AssignSlot(*m_sheet, *m_intake, 1);
    if (message.isEmpty()) {
      QCOMPARE(m_sheet->SlotAt(1).caption, u"小."_s + name);
      QCOMPARE(m_sheet->SlotAt(1).picture.size(), QSize(300, 200));
    } else {
      QCOMPARE(m_sheet->SlotAt(1).caption, u"小"_s);  // nothing offered under the bad name
    }
    // The bad file and the second assignment must leave slot 0 untouched: same caption and the
    // very same data.
    QCOMPARE(m_sheet->SlotAt(0).caption, u"小.first.bmp"_s);
    QCOMPARE(m_sheet->SlotAt(0).picture.cacheKey(), first.cacheKey());

    m_messenger->shown.clear();
    Click(QStringLiteral("first.bmp"));
    QCOMPARE(m_messenger->shown, QStringList());
    QCOMPARE(m_intake->Label3Text(), u"16X12 ピクセル"_s);
  }

  void UnreadableFile() {
    if (::geteuid() == 0) QSKIP("root reads every file");
    const QString name = WriteBmp(QStringLiteral("locked.bmp"), fixtures::Pattern(4, 4));
    // Write permission alone, so opening for reading fails. The directory decides about deletion,
    // so the file can still be removed afterwards.
    QVERIFY(QFile::setPermissions(Path(name), QFileDevice::WriteOwner));
    Click(name);
    QCOMPARE(m_messenger->shown, QStringList{kUnknown});
  }

  void SlotCaptionAndComment_data() {
    QTest::addColumn<LayoutKind>("layout");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("commented");
    // A caption is the size class, 回転 if turned, and the file name, joined by full stops. In the
    // rows with Small6t the name also becomes the slot's comment and file label; the other layouts
    // here leave the slot's comment as it was.
    QTest::newRow("small8 slot 3") << LayoutKind::Small8 << false << 3 << u"小.a b.bmp"_s << false;
    QTest::newRow("s4m2 middle slot turned")
        << LayoutKind::S4m2 << true << 4 << u"中.回転.a b.bmp"_s << false;
    QTest::newRow("large2 slot 0") << LayoutKind::Large2 << false << 0 << u"大.a b.bmp"_s << false;
    QTest::newRow("small6t slot 2") << LayoutKind::Small6t << false << 2 << u"小.a b.bmp"_s << true;
    QTest::newRow("small6t slot 5 turned")
        << LayoutKind::Small6t << true << 5 << u"小.回転.a b.bmp"_s << true;
  }
  void SlotCaptionAndComment() {
    QFETCH(LayoutKind, layout);
    QFETCH(bool, turned);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(bool, commented);
    m_sheet->ApplyLayout(layout);
    CommentStyle style;
    style.fontName = QStringLiteral("ＭＳ ゴシック");
    style.size = 12;
    style.bold = true;
    style.color = QColor(200, 0, 0);
    m_sheet->SetCurrentStyle(style);
    m_sheet->SetCommentItemVisible(true);
    // An existing comment in the default style, unlike the current style set above, so the test
    // can tell a comment that was replaced from one that was kept.
    m_sheet->SetComment(slot, QStringLiteral("kept"), CommentStyle{});

    m_intake->Check2_Click(turned);
    Click(WriteBmp(QStringLiteral("a b.bmp"), fixtures::Pattern(40, 30)));
    AssignSlot(*m_sheet, *m_intake, slot);

    const Slot& s = m_sheet->SlotAt(slot);
    QCOMPARE(s.caption, caption);
    QCOMPARE(s.picture, m_intake->LoadedPicture());
    QCOMPARE(s.picture.size(), turned ? QSize(30, 40) : QSize(40, 30));
    QCOMPARE(s.comment, commented ? u"a b.bmp"_s : u"kept"_s);
    QCOMPARE(s.commentStyle, commented ? style : CommentStyle{});
    QCOMPARE(s.fileLabel, commented ? u"a b.bmp"_s : QString());
    // Assigning a chosen picture hides the comment item; before any file is clicked it stays, as
    // SlotClickBeforeAnyFile checks.
    QVERIFY(!m_sheet->CommentItemVisible());
    QCOMPARE(m_sheet->CurrentStyle(), style);
  }

  void ReassignmentReplacesAndTakesTheStyleOfTheMoment() {
    m_sheet->ApplyLayout(LayoutKind::Small6t);
    Click(WriteBmp(QStringLiteral("a.bmp"), fixtures::Pattern(40, 30)));
    AssignSlot(*m_sheet, *m_intake, 1);
    CommentStyle later;
    later.size = 9;
    later.italic = true;
    // Set between the two assignments, so the slot must take the style in force at the second one,
    // not the one it already had.
    m_sheet->SetCurrentStyle(later);
    Click(WriteBmp(QStringLiteral("b.bmp"), fixtures::Pattern(20, 10)));
    AssignSlot(*m_sheet, *m_intake, 1);
    QCOMPARE(m_sheet->SlotAt(1).caption, u"小.b.bmp"_s);
    QCOMPARE(m_sheet->SlotAt(1).picture.size(), QSize(20, 10));
    QCOMPARE(m_sheet->SlotAt(1).comment, u"b.bmp"_s);
    QCOMPARE(m_sheet->SlotAt(1).commentStyle, later);
  }

  // Eight slots of one picture hold one set of pixels, and a later load leaves them.
  void SlotsShareThePixelsAndKeepThem() {
    const QImage a = fixtures::Pattern(64, 48);
    Click(WriteBmp(QStringLiteral("a.bmp"), a));
    for (int i = 0; i < kSlots; ++i) AssignSlot(*m_sheet, *m_intake, i);
    for (int i = 0; i < kSlots; ++i) {
      // Equal addresses: the slots point into the loaded picture's own memory, where a copy would
      // compare equal in content but differ here.
      QCOMPARE(m_sheet->SlotAt(i).picture.constBits(), m_intake->LoadedPicture().constBits());
    }
    // The next load is both turned and mirrored, so if it wrote into the shared buffer the slots
    // would no longer match the first pattern.
    m_intake->Check2_Click(true);
    Click(WriteBmp(QStringLiteral("b.bmp"), fixtures::Pattern(64, 48).mirrored()));
    for (int i = 0; i < kSlots; ++i) {
      QCOMPARE(m_sheet->SlotAt(i).picture.convertToFormat(QImage::Format_RGB32), a);
    }
  }

  void ProfileColoursReachPreviewsAndSlots_data() {
    QTest::addColumn<QString>("profile");  // how the file carries one
    QTest::newRow("red and green swapped") << u"swapped"_s;
    QTest::newRow("unreadable profile: numbers taken as sRGB") << u"unreadable"_s;
    QTest::newRow("no profile") << u"none"_s;
  }

  // The sample previews and the slot show a photo's colours through its profile; a
  // profile that cannot be read leaves the numbers as they are, without a word.
  void ProfileColoursReachPreviewsAndSlots() {
    QFETCH(QString, profile);
    QFile icc(u"/usr/share/color/icc/colord/SwappedRedAndGreen.icc"_s);
    if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
    const QByteArray iccBytes = icc.readAll();
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    if (profile != u"none") photo.setColorSpace(QColorSpace::fromIccProfile(iccBytes));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, "JPEG", 95));
    QByteArray file = buffer.data();
    if (profile == u"unreadable") {
      // The profile's own signature spoilt: the file stays a sound JPEG.
      const qsizetype at = file.indexOf(QByteArray("ICC_PROFILE", 11));
      QVERIFY(at > 0);
      // ICC_PROFILE and its closing zero take 12 bytes, the chunk's number and count two more, so
      // the profile begins 14 after the match. Its signature, acsp, stands at byte 36 of the
      // profile. Four bytes replace four, so the segment lengths in the JPEG still hold.
      QCOMPARE(file.mid(at + 14 + 36, 4), QByteArray("acsp"));
      file.replace(at + 14 + 36, 4, "xxxx");
    }
    QFile out(Path(u"photo.jpg"_s));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();

    // The numbers as decoded from the same bytes, without the profile, because JPEG does not keep
    // 200, 40, 40 exactly.
    QImage stored = QImage::fromData(file, "JPEG");
    const QColor number = stored.pixelColor(60, 40);
    colour_measure::Rgb expected{double(number.red()), double(number.green()),
                                 double(number.blue())};
    // A readable profile changes what is expected; the conversion is worked out by colour_measure,
    // apart from the code under test.
    if (profile == u"swapped")
      expected = colour_measure::MatrixProfile::Read(iccBytes)->ToSrgb(expected);

    Click(u"photo.jpg"_s);
    AssignSlot(*m_sheet, *m_intake, 0);
    QVERIFY(m_messenger->shown.isEmpty());
    const QImage& preview = m_intake->PreviewImage(SizeClass::Small);
    const QImage& slot = m_sheet->SlotAt(0).picture;
    QVERIFY(!preview.isNull());
    QCOMPARE(slot.size(), photo.size());
    for (const QColor c :
         {preview.pixelColor(preview.width() / 2, preview.height() / 2), slot.pixelColor(60, 40)}) {
      const colour_measure::Rgb shown{double(c.red()), double(c.green()), double(c.blue())};
      QVERIFY2(colour_measure::DeltaE00(shown, expected) < 1,
               qPrintable(u"%1 %2 %3 against %4 %5 %6"_s.arg(c.red())
                              .arg(c.green())
                              .arg(c.blue())
                              .arg(expected.r)
                              .arg(expected.g)
                              .arg(expected.b)));
    }
  }

  // Without a file the click leaves the slot's caption at the bare class and the comment item
  // visible, unlike an assignment with a picture.
  void SlotClickBeforeAnyFile() {
    m_sheet->SetCommentItemVisible(true);
    AssignSlot(*m_sheet, *m_intake, 0);
    QCOMPARE(m_sheet->SlotAt(0).caption, u"小"_s);
    QVERIFY(m_sheet->CommentItemVisible());
  }
};

// Runs the class under QtTest and passes on its count of failed tests, 0 when all pass.
int RunPictureIntakeTest(int argc, char** argv) {
  PictureIntakeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "picture_intake_test.moc"
