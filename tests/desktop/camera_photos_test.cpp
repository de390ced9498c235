// SPDX-License-Identifier: GPL-3.0-or-later

#include "exif_block.h"
#include "format_photos.h"
#include "main_window_fixture.h"

#include "app/main_window.h"
#include "app/sheet_slot_button.h"
#include "core/photo.h"
#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "layout/sheet.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImageWriter>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kTooLarge =
    QStringLiteral("このファイルは画像サイズが大きすぎてプレビュー表示できません。");

// The thumbnail a camera writes: 160 x 120, a 3:2 photo centred on black.
QByteArray CameraThumbnail(const QImage& photo) {
  QImage thumb(160, 120, QImage::Format_RGB32);
  thumb.fill(Qt::black);
  const QImage fitted = photo.scaled(thumb.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter(&thumb).drawImage((160 - fitted.width()) / 2, (120 - fitted.height()) / 2, fitted);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  thumb.save(&buffer, "JPEG", 85);
  return jpeg;
}

// Photos as cameras and phones make them, written once for the whole run.
class Photos {
 public:
  Photos() {
    const QImage real = format_photos::RealPhoto(4, QSize(6000, 4000));
    if (real.isNull()) return;
    const QByteArray plain = format_photos::Jpeg(real, 0, 90);
    const QByteArray camera = WithSegment(plain, ExifSegment(1, CameraThumbnail(real)));
    Write(u"camera.jpg"_s, camera);
    Write(u"turned.jpg"_s, WithSegment(plain, ExifSegment(6, CameraThumbnail(real))));
    Write(u"small.jpg"_s, format_photos::Jpeg(format_photos::RealPhoto(1, QSize(640, 480))));
    format_photos::RealPhoto(2, QSize(640, 480)).save(Path(u"plain.bmp"_s), "BMP");
    if (format_photos::HeifEncAvailable())
      format_photos::HeifEnc(format_photos::RealPhoto(3, QSize(1280, 960)), Path(u"phone.heic"_s));
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  bool Has(const QString& name) const { return QFile::exists(Path(name)); }

 private:
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  QTemporaryDir m_dir;
};

const Photos& TestPhotos() {
  static const Photos photos;
  return photos;
}

struct Window : MainWindowFixture {
  int popups = 0;
  bool cropOffered = false;

  Window() {
    Build();
    window->SetPopupRunner([this](QMenu&, QPoint) {
      ++popups;
      cropOffered = Item(u"IDCrop"_s)->isVisible();
    });
    Show();
    window->Form_Load();
  }
  void Place(const QString& path, int slot) const {
    window->OpenPhotos({QFile::encodeName(path)}, {}, slot);
  }
  QListWidget* File1() const { return window->findChild<QListWidget*>(u"File1"_s); }
};

// A file manager's drag of the files onto a widget; whether the drop was taken.
bool Drop(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  const auto actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// A BMP header claiming 60000 x 60000 pixels, more than 10 GB of pixels.
QByteArray ClaimingHeader() {
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  const quint32 row = (60000u * 24 + 31) / 32 * 4;
  s.writeRawData("BM", 2);
  s << quint32(0) << quint16(0) << quint16(0) << quint32(54);
  s << quint32(40) << qint32(60000) << qint32(60000) << quint16(1) << quint16(24) << quint32(0)
    << quint32(row) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
  return bytes;
}

}  // namespace

class CameraPhotosTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    if (!TestPhotos().Has(u"camera.jpg"_s)) QSKIP("mate-backgrounds not installed");
  }
  void arrowKeysThroughACardOpenNoBox();
  void everyFormatFromEveryWayIn_data();
  void everyFormatFromEveryWayIn();
  void popupOffersTheCropForEveryFilledSlot_data();
  void popupOffersTheCropForEveryFilledSlot();
  void openPhotosLeavesAPlacedCameraPhoto();
  void cropOnAndOffEndsCompressed();
};

// Twenty camera files stepped through with the arrow keys on a 96-dpi screen: no box,
// the previews of each at once (from its thumbnail); a picture past the decoder's
// limit among them is told once, however often the keys come back to it.
void CameraPhotosTest::arrowKeysThroughACardOpenNoBox() {
  QTemporaryDir card;
  QFile camera(TestPhotos().Path(u"camera.jpg"_s));
  for (int i = 1; i <= 20; ++i)
    QVERIFY(camera.copy(card.filePath(u"IMG_%1.JPG"_s.arg(i, 4, 10, QLatin1Char('0')))));
  QFile huge(card.filePath(u"ZZ_claims_10GB.bmp"_s));
  QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write(ClaimingHeader()) > 0);
  huge.close();
  Window f;
  QCOMPARE(f.window->ScreenTwipsPerPixel(), 15.0);
  QVERIFY(f.window->OpenPhoto(card.filePath(u"IMG_0001.JPG"_s)));
  QListWidget* list = f.File1();
  QCOMPARE(list->count(), 21);
  list->setFocus();
  for (int row = 1; row < 20; ++row) {
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.window->Intake().SelectedIndex(), row);
    QCOMPARE(f.window->Intake().LoadedSize(), QSize(6000, 4000));
    QVERIFY(!f.window->Intake().PreviewImage(SizeClass::Large).isNull());
  }
  QCOMPARE(f.messenger.shown, QStringList());
  QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(f.messenger.shown, QStringList{kTooLarge});
  for (const int row : {19, 20, 19, 20}) {
    list->setCurrentRow(row);
    QTest::qWait(1);
  }
  QCOMPARE(f.messenger.shown, QStringList{kTooLarge});
  QTRY_VERIFY(f.window->Intake().Decoded());
}

// Each format opens from the command line (as the desktop entry starts the program),
// from a drop onto a slot and from a drop onto the file list.
void CameraPhotosTest::everyFormatFromEveryWayIn_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("format");  // as Qt writes it; "heic" by heif-enc
  QTest::newRow("HEIC") << u"IMG_0001.HEIC"_s << QByteArray("heic");
  QTest::newRow("HEIF") << u"photo.heif"_s << QByteArray("heic");
  QTest::newRow("PNG") << u"screenshot.png"_s << QByteArray("png");
  QTest::newRow("TIFF") << u"scan.TIF"_s << QByteArray("tiff");
  QTest::newRow("TIFF, long ending") << u"scan.tiff"_s << QByteArray("tiff");
  QTest::newRow("WebP") << u"download.webp"_s << QByteArray("webp");
  QTest::newRow("JPEG spelt .JPEG") << u"DSC_0001.JPEG"_s << QByteArray("jpeg");
  QTest::newRow("JPEG spelt .jpe") << u"old.jpe"_s << QByteArray("jpeg");
}

void CameraPhotosTest::everyFormatFromEveryWayIn() {
  QFETCH(QString, name);
  QFETCH(QByteArray, format);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  const QImage photo = format_photos::RealPhoto(6, QSize(1200, 900));
  if (format == "heic") {
    if (!format_photos::HeifEncAvailable()) QSKIP("heif-enc not installed");
    QVERIFY(format_photos::HeifEnc(photo, path));
  } else {
    QImageWriter writer(path, format);
    QVERIFY(writer.write(photo));
  }
  Window f;
  f.window->OpenPhotos({QFile::encodeName(path)});
  QVERIFY(f.window->Page().Filled(0));
  QCOMPARE(f.window->Page().SlotAt(0).photo.Size(), QSize(1200, 900));
  QVERIFY(Drop(f.window->SlotButton(5), {path}));
  QVERIFY(f.window->Page().Filled(5));
  QVERIFY(Drop(f.File1()->viewport(), {path}));
  QCOMPARE(f.window->Intake().SelectedFileName(), name);
  QCOMPARE(f.window->Intake().LoadedSize(), QSize(1200, 900));
  QTRY_VERIFY(f.window->Intake().Decoded());
  QCOMPARE(f.messenger.shown, QStringList());
  QVERIFY(!f.window->Intake().PreviewImage(SizeClass::Small).isNull());
}

// A slot holds its photo from the moment it is placed, decoded yet or not: the
// pop-up of every such slot, 0 to 7, offers the crop, by a right click and by
// Shift+F10; an empty slot's pop-up (slots 0 to 5, for their comment) does not.
void CameraPhotosTest::popupOffersTheCropForEveryFilledSlot_data() {
  QTest::addColumn<QString>("photo");  // empty: the slot stays empty
  QTest::newRow("640 x 480 JPEG") << u"small.jpg"_s;
  QTest::newRow("24 MP JPEG kept compressed") << u"camera.jpg"_s;
  QTest::newRow("24 MP JPEG turned by EXIF") << u"turned.jpg"_s;
  QTest::newRow("BMP") << u"plain.bmp"_s;
  QTest::newRow("HEIC") << u"phone.heic"_s;
  QTest::newRow("empty") << QString();
}

void CameraPhotosTest::popupOffersTheCropForEveryFilledSlot() {
  QFETCH(QString, photo);
  if (!photo.isEmpty() && !TestPhotos().Has(photo)) QSKIP("heif-enc not installed");
  const bool filled = !photo.isEmpty();
  Window f;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (filled) f.Place(TestPhotos().Path(photo), slot);
    QCOMPARE(f.messenger.shown, QStringList());
    QCOMPARE(f.window->Page().Filled(slot), filled);
    SheetSlotButton* button = f.window->SlotButton(slot);
    const bool popup = filled || slot < 6;
    for (const bool keyboard : {false, true}) {
      const int before = f.popups;
      f.cropOffered = !filled;
      if (keyboard) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
      } else {
        QTest::mouseClick(button, Qt::RightButton);
      }
      QCOMPARE(f.popups - before, popup ? 1 : 0);
      if (popup) QCOMPARE(f.cropOffered, filled);
    }
  }
}

// Photos opened later go to the empty slots: a camera's photo placed before its
// decode is in is not one of them.
void CameraPhotosTest::openPhotosLeavesAPlacedCameraPhoto() {
  Window f;
  f.window->OpenPhotos({QFile::encodeName(TestPhotos().Path(u"camera.jpg"_s))});
  const Photo camera = f.window->Page().SlotAt(0).photo;
  QCOMPARE(camera.Size(), QSize(6000, 4000));
  f.window->OpenPhotos({QFile::encodeName(TestPhotos().Path(u"small.jpg"_s)),
                        QFile::encodeName(TestPhotos().Path(u"plain.bmp"_s))});
  QCOMPARE(f.messenger.shown, QStringList());
  QVERIFY(f.window->Page().SlotAt(0).photo == camera);
  QCOMPARE(f.window->Page().SlotAt(1).photo.Size(), QSize(640, 480));
  QCOMPARE(f.window->Page().SlotAt(2).photo.Size(), QSize(640, 480));
  QVERIFY(f.window->Page().SlotAt(2).caption.endsWith(u"plain.bmp"_s));
}

// Crop on keeps the photo compressed (its pictures are decoded for each use, as a
// stretched one's are), so the slot holds no more while cropped; crop off goes back to
// the compressed photo and its small picture.
void CameraPhotosTest::cropOnAndOffEndsCompressed() {
  Window f;
  f.Place(TestPhotos().Path(u"camera.jpg"_s), 0);
  Sheet& sheet = f.window->Page();
  const Photo placed = sheet.SlotAt(0).photo;
  QVERIFY(placed.HasDecoder());
  QTRY_VERIFY(!placed.Held().isNull());
  const qint64 compressed = placed.HeldBytes();
  QVERIFY(compressed < 24'000'000);
  sheet.SetSlotCrop(0, true);
  QVERIFY(sheet.SlotAt(0).cropToFill);
  QVERIFY(sheet.SlotAt(0).uncropped.isNull());
  QVERIFY(sheet.SlotAt(0).photo.HasDecoder());
  QVERIFY2(sheet.SlotAt(0).photo.HeldBytes() < 24'000'000,
           qPrintable(QString::number(sheet.SlotAt(0).photo.HeldBytes())));
  sheet.SetSlotCrop(0, false);
  QVERIFY(!sheet.SlotAt(0).cropToFill);
  QVERIFY(sheet.SlotAt(0).uncropped.isNull());
  QVERIFY(sheet.SlotAt(0).photo == placed);
  QCOMPARE(sheet.SlotAt(0).photo.HeldBytes(), compressed);
  QCOMPARE(sheet.SlotAt(0).picture.cacheKey(), placed.Held().cacheKey());
}

QTEST_MAIN(CameraPhotosTest)
#include "camera_photos_test.moc"
