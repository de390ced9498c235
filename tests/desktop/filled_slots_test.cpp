// SPDX-License-Identifier: GPL-3.0-or-later

#include "exif_block.h"
#include "format_photos.h"
#include "main_window_fixture.h"

#include "app/main_window.h"
#include "app/sheet_slot_button.h"
#include "core/photo.h"
#include "layout/sheet.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Photos as cameras and phones make them, written once for the whole run.
class Photos {
 public:
  Photos() {
    const QImage real = format_photos::RealPhoto(4, QSize(6000, 4000));
    if (real.isNull()) return;
    const QByteArray camera = format_photos::Jpeg(real, 0, 90);
    Write(u"camera.jpg"_s, camera);
    Write(u"turned.jpg"_s, WithSegment(camera, ExifSegment(6)));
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
};

}  // namespace

class FilledSlotsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    if (!TestPhotos().Has(u"camera.jpg"_s)) QSKIP("mate-backgrounds not installed");
  }
  void popupOffersTheCropForEveryFilledSlot_data();
  void popupOffersTheCropForEveryFilledSlot();
  void openPhotosLeavesAPlacedCameraPhoto();
  void cropOnAndOffEndsCompressed();
};

// A slot holds its photo from the moment it is placed, decoded yet or not: the
// pop-up of every such slot, 0 to 7, offers the crop, by a right click and by
// Shift+F10; an empty slot's pop-up (slots 0 to 5, for their comment) does not.
void FilledSlotsTest::popupOffersTheCropForEveryFilledSlot_data() {
  QTest::addColumn<QString>("photo");  // empty: the slot stays empty
  QTest::newRow("640 x 480 JPEG") << u"small.jpg"_s;
  QTest::newRow("24 MP JPEG kept compressed") << u"camera.jpg"_s;
  QTest::newRow("24 MP JPEG turned by EXIF") << u"turned.jpg"_s;
  QTest::newRow("BMP") << u"plain.bmp"_s;
  QTest::newRow("HEIC") << u"phone.heic"_s;
  QTest::newRow("empty") << QString();
}

void FilledSlotsTest::popupOffersTheCropForEveryFilledSlot() {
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
void FilledSlotsTest::openPhotosLeavesAPlacedCameraPhoto() {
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

// Crop on holds the whole pixels while the slot is cropped; crop off goes back to
// the compressed photo and its small picture.
void FilledSlotsTest::cropOnAndOffEndsCompressed() {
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
  QCOMPARE(sheet.SlotAt(0).uncropped.size(), QSize(6000, 4000));
  sheet.SetSlotCrop(0, false);
  QVERIFY(!sheet.SlotAt(0).cropToFill);
  QVERIFY(sheet.SlotAt(0).uncropped.isNull());
  QVERIFY(sheet.SlotAt(0).photo == placed);
  QCOMPARE(sheet.SlotAt(0).photo.HeldBytes(), compressed);
  QCOMPARE(sheet.SlotAt(0).picture.cacheKey(), placed.Held().cacheKey());
}

QTEST_MAIN(FilledSlotsTest)
#include "filled_slots_test.moc"
