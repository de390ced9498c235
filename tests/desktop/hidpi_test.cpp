// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/main_window_design.h"
#include "app/sheet_slot_button.h"
#include "intake/picture_intake.h"
#include "intake/picture_preview_box.h"
#include "preview/preview_canvas.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>

// The window on a screen scaled by QT_SCALE_FACTOR, which main() sets before the
// application starts: the device pixel ratio the tests see is the screen's own.
class HighDpiTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  // Runs after every test and data row, so the next init() builds its window only once the old one
  // is gone; the program folder stays.
  void cleanup() { m_main.window.reset(); }
  void twipsPerPixelIsTheScreens();
  void largePhotosPreviewInDevicePixels_data();
  void largePhotosPreviewInDevicePixels();
  void pictogramsDrawnAtThePixelRatio();
  void thumbnailsInDevicePixels();
  void previewDrawnInDevicePixels();

 private:
  QString Photo(const QString& name, QSize size);

  // Read from the environment in initTestCase() and at least 1 from then on; the expected pixel
  // sizes below are worked out from it.
  double m_scale = 1;
  // One program folder for every test, a new window in each.
  MainWindowFixture m_main;
};

void HighDpiTest::initTestCase() {
  InstallFontSubstitutions();
  m_scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  QVERIFY(m_scale >= 1);
  QVERIFY(m_main.settingsWritten);
}

void HighDpiTest::init() {
  // The messenger outlives the window. Messages left by an earlier test would break a later
  // comparison with an empty list.
  m_main.messenger.shown.clear();
  m_main.Build();
  m_main.Show();
  QVERIFY(QTest::qWaitForWindowExposed(m_main.window.get()));
  m_main.window->Form_Load();
}

// Writes a plain photo into the shared program folder, in the format its suffix names, and gives
// back its path, or an empty string when it can't be saved. A second photo of the same name
// replaces the first.
QString HighDpiTest::Photo(const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = m_main.program.filePath(name);
  return image.save(path) ? path : QString();
}

void HighDpiTest::twipsPerPixelIsTheScreens() {
  QCOMPARE(m_main.window->devicePixelRatioF(), m_scale);
  // 1440 twips make an inch, and the logical DPI counts unscaled pixels, hence the factor: 96 DPI
  // at scale 2 gives 1440 / 192 = 7.5 twips per device pixel.
  const double expected = 1440.0 / (m_main.window->screen()->logicalDotsPerInch() * m_scale);
  QCOMPARE(m_main.window->ScreenTwipsPerPixel(), expected);
  QCOMPARE(m_main.window->Intake().TwipsPerPixel(), expected);
}

void HighDpiTest::largePhotosPreviewInDevicePixels_data() {
  QTest::addColumn<int>("width");
  // Every photo previews, whatever its size against the screen's twips.
  QTest::newRow("2000 wide") << 2000;
  QTest::newRow("2185 wide") << 2185;
  QTest::newRow("4369 wide") << 4369;
  QTest::newRow("6000 wide, a camera's") << 6000;
}

void HighDpiTest::largePhotosPreviewInDevicePixels() {
  QFETCH(int, width);
  QVERIFY(m_main.window->OpenPhoto(Photo(QStringLiteral("wide%1.bmp").arg(width), {width, 200})));
  QCOMPARE(m_main.window->Intake().LoadedSize(), QSize(width, 200));
  const QImage& preview = m_main.window->Intake().PreviewImage(SizeClass::Large);
  QVERIFY(!preview.isNull());
  QCOMPARE(m_main.messenger.shown, QStringList());
  // In device pixels: the box's size in twips over the screen's twips per pixel.
  const QSizeF twips = m_main.window->Page().SampleBox(SizeClass::Large);
  const double perPixel = m_main.window->ScreenTwipsPerPixel();
  // The size follows from the box alone, so every row expects the same one: a box 3000 twips wide
  // at 7.5 twips per pixel takes 400 pixels, for a photo 2000 or 6000 wide.
  QCOMPARE(preview.size(),
           QSize(qRound(twips.width() / perPixel), qRound(twips.height() / perPixel)));
  QCOMPARE(preview.devicePixelRatio(), m_scale);
  const PicturePreviewBox* box = m_main.window->SampleBox(SizeClass::Large);
  // The preview was rounded in device pixels and the box has whole logical ones, so they may
  // differ by a fraction.
  QVERIFY(qAbs(preview.deviceIndependentSize().width() - box->width()) <= 1);
}

void HighDpiTest::pictogramsDrawnAtThePixelRatio() {
  auto* toolbar = m_main.window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  QVERIFY(toolbar);
  for (QAction* action : toolbar->actions()) {
    const QPixmap pixmap = action->icon().pixmap(QSize(16, 15), m_scale);
    QCOMPARE(pixmap.devicePixelRatio(), m_scale);
    // toSize() rounds each side: 32 x 30 at scale 2, 24 x 23 at scale 1.5.
    QCOMPARE(pixmap.size(), (QSizeF(16, 15) * m_scale).toSize());
    if (action->objectName() != u"prev" || m_scale < 2) continue;
    // The magnifier's round lens is drawn at this size, so its edge has finer steps
    // than the 16 x 15 picture enlarged would have.
    const QImage enlarged =
        design::ToolImage(action->objectName())
            .toImage()
            .scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // Images of different formats compare as unequal, so both are ARGB32 here; otherwise the check
    // could pass on the format alone.
    QVERIFY(pixmap.toImage().convertToFormat(QImage::Format_ARGB32) != enlarged);
  }
}

void HighDpiTest::thumbnailsInDevicePixels() {
  QVERIFY(m_main.window->OpenPhoto(Photo(QStringLiteral("thumb.jpg"), {800, 600})));
  SheetSlotButton* slot = m_main.window->SlotButton(4);
  QTest::mouseClick(slot, Qt::LeftButton);
  QCOMPARE(slot->Thumbnail().devicePixelRatio(), m_scale);
  // The thumbnail is 6 logical pixels smaller than the button each way: a button of 86 x 66 at
  // scale 2 needs 160 x 120.
  QCOMPARE(slot->Thumbnail().size(), (QSizeF(slot->size() - QSize(6, 6)) * m_scale).toSize());
}

void HighDpiTest::previewDrawnInDevicePixels() {
  QVERIFY(m_main.window->OpenPhoto(Photo(QStringLiteral("preview.jpg"), {800, 600})));
  QTest::mouseClick(m_main.window->SlotButton(0), Qt::LeftButton);
  // The messenger is shared and init() itself clears only its messages, so a test added after this
  // one may meet the same answer.
  m_main.messenger.fallback = Messenger::Answer::No;  // no printer set-up first
  m_main.window->Command5_Click();
  PreviewWindow* preview = m_main.window->Preview().Window();
  QVERIFY(preview && preview->isVisible());
  const QImage& picture = preview->Canvas().Image();
  QCOMPARE(picture.devicePixelRatio(), m_scale);
  const auto* shown = preview->findChild<QLabel*>(QStringLiteral("Picture1"));
  // The label is measured in logical pixels; compared with the raw picture it would seem half as
  // large at scale 2.
  QCOMPARE(shown->size(), picture.deviceIndependentSize().toSize());
  // The same sheet at scale 1 would be drawn in m_scale times fewer pixels.
  PreviewCanvas plain;
  plain.SetBoxSize(picture.deviceIndependentSize().width() * kTwipsPerPixel,
                   picture.deviceIndependentSize().height() * kTwipsPerPixel);
  QVERIFY(qAbs(picture.width() - plain.Image().width() * m_scale) <= 1);
  preview->close();
}

int main(int argc, char** argv) {
  // A factor given from outside is kept, so the same tests can run at another scale. It must be
  // set before QApplication is constructed, which is why QTEST_MAIN isn't used.
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  HighDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
