// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "widgets/legible_while_disabled.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The shown main window over the fake A4 printer.
struct Fixture : MainWindowFixture {
  Fixture() {
    Build();
    window->SetBeep([] {});
    Show();
  }

  QWidget* Widget(const QString& name) const {
    if (name == u"menu bar") return window->menuBar();
    return window->findChild<QWidget*>(name);
  }

  QWidget* Preview() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == u"Form3" && w->isVisible()) return w;
    return nullptr;
  }
};

// Text and lines as dark as the captions: what makes the window legible.
int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
  return n;
}

int LargestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// The style draws a disabled control's frame a shade lighter whatever its colours; the
// captions, text and fills must not change at all.
constexpr int kFrameShade = 32;

}  // namespace

class DisabledLookTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallFontSubstitutions(); }
  void mainWindowLegibleWhilePreviewIsOpen_data();
  void mainWindowLegibleWhilePreviewIsOpen();
  void controlsDisabledOnTheirOwnStayGrey();
};

void DisabledLookTest::mainWindowLegibleWhilePreviewIsOpen_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("menu bar") << u"menu bar"_s;
  QTest::newRow("toolbar") << u"Toolbar1"_s;
  QTest::newRow("size frame and its labels") << u"Frame2"_s;
  QTest::newRow("small label") << u"Label5_2"_s;
  QTest::newRow("size box") << u"Text1"_s;
  QTest::newRow("sheet frame with its slots") << u"Frame1"_s;
  QTest::newRow("file list") << u"File1"_s;
  QTest::newRow("shift frame") << u"Frame4"_s;
  QTest::newRow("margin frame") << u"Frame5"_s;
  QTest::newRow("print button") << u"Command1"_s;
}

// While a preview is open the main window ignores input but is drawn exactly as it is
// when enabled.
void DisabledLookTest::mainWindowLegibleWhilePreviewIsOpen() {
  QFETCH(QString, name);
  Fixture f;
  f.messenger.fallback = Messenger::Answer::No;  // no printer set-up before the preview
  // A first preview runs the margin check, so both pictures below show the same sheet.
  f.window->Item(u"ID_Preview"_s)->trigger();
  QVERIFY(f.Preview());
  f.Preview()->close();
  QVERIFY(f.window->isEnabled());
  QWidget* widget = f.Widget(name);
  QVERIFY(widget);
  const QImage enabled = widget->grab().toImage();

  f.window->Item(u"ID_Preview"_s)->trigger();
  QVERIFY(f.Preview());
  QVERIFY(!f.window->isEnabled());
  QVERIFY(!widget->isEnabled());
  const QImage disabled = widget->grab().toImage();
  QCOMPARE(DarkPixels(disabled), DarkPixels(enabled));
  QVERIFY2(LargestDifference(disabled, enabled) <= kFrameShade,
           qPrintable(u"differs by %1"_s.arg(LargestDifference(disabled, enabled))));

  f.Preview()->close();
  QVERIFY(f.window->isEnabled());
  QCOMPARE(widget->grab().toImage(), enabled);
}

void DisabledLookTest::controlsDisabledOnTheirOwnStayGrey() {
  QWidget window;
  QPalette design = window.palette();
  design.setColor(QPalette::Window, QColor(192, 192, 192));
  window.setPalette(design);
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(u"余白情報"_s);
  auto* greyBox = new QLineEdit(u"25"_s);
  auto* laterBox = new QLineEdit(u"37"_s);
  for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(greyBox),
                     static_cast<QWidget*>(laterBox)})
    layout->addWidget(w);
  greyBox->setEnabled(false);
  window.show();
  const QImage labelShown = label->grab().toImage();
  const QImage greyShown = greyBox->grab().toImage();
  const QImage laterShown = laterBox->grab().toImage();

  window.setEnabled(false);
  KeepLegibleWhileDisabled(window, design);
  QCOMPARE(label->grab().toImage(), labelShown);
  QCOMPARE(greyBox->grab().toImage(), greyShown);
  QCOMPARE(laterBox->grab().toImage(), laterShown);

  // Disabled on its own while the window is: grey from the next update on.
  laterBox->setEnabled(false);
  KeepLegibleWhileDisabled(window, design);
  QVERIFY(laterBox->grab().toImage() != laterShown);

  window.setEnabled(true);
  laterBox->setEnabled(true);
  KeepLegibleWhileDisabled(window, design);
  QCOMPARE(label->grab().toImage(), labelShown);
  QCOMPARE(greyBox->grab().toImage(), greyShown);
  QCOMPARE(laterBox->grab().toImage(), laterShown);
}

QTEST_MAIN(DisabledLookTest)
#include "disabled_look_test.moc"
