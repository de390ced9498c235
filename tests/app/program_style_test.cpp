// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/program_style.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// QTest columns store their values in QVariant, which needs these types known to the meta-type
// system before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(QStyle::StandardPixmap)
Q_DECLARE_METATYPE(QIcon::Mode)

namespace {

// QImage comparison treats images of different formats as unequal, so both sides are brought to
// one format before their pixels are compared.
QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The icon painted into a square of `side` logical pixels at `ratio` device pixels each.
QImage Painted(const QIcon& icon, int side, qreal ratio, QIcon::Mode mode) {
  // A side of 12 at ratio 1.5 gives an image of 18 by 18 device pixels. With the ratio set before
  // the painter starts, the painting code can go on using logical coordinates.
  QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // A new QImage has uninitialised contents; unless it is cleared, the pixels the icon leaves
  // untouched would make comparisons random.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode);
  return image;
}

// Fusion, counting the bars' requests for the picture of their extension button.
class CountingStyle : public QProxyStyle {
 public:
  CountingStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton) ++extensionPictures;
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // Mutable because standardIcon is const in QStyle and must still count.
  mutable int extensionPictures = 0;
};

}  // namespace

class ProgramStyleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void extensionButtonsLookAsTheBaseStylesDo_data();
  void extensionButtonsLookAsTheBaseStylesDo();
  void barsMakeTheExtensionPictureOnlyToShowIt_data();
  void barsMakeTheExtensionPictureOnlyToShowIt();
  void deferredIconIsMadeOnceWhenFirstAskedForPixels_data();
  void deferredIconIsMadeOnceWhenFirstAskedForPixels();
};

void ProgramStyleTest::extensionButtonsLookAsTheBaseStylesDo_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QStyle::StandardPixmap>("picture");
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QIcon::Mode>("mode");
  const auto horizontal = QStyle::SP_ToolBarHorizontalExtensionButton;
  const auto vertical = QStyle::SP_ToolBarVerticalExtensionButton;
  QTest::newRow("fusion, horizontal") << u"Fusion"_s << horizontal << 1.0 << QIcon::Normal;
  QTest::newRow("fusion, vertical, scale 2") << u"Fusion"_s << vertical << 2.0 << QIcon::Normal;
  QTest::newRow("fusion, horizontal, scale 1.5, disabled")
      << u"Fusion"_s << horizontal << 1.5 << QIcon::Disabled;
  QTest::newRow("fusion, horizontal, hovered") << u"Fusion"_s << horizontal << 1.0 << QIcon::Active;
  QTest::newRow("windows, vertical, selected")
      << u"Windows"_s << vertical << 1.0 << QIcon::Selected;
  // Not deferred: straight from the base.
  QTest::newRow("fusion, folder") << u"Fusion"_s << QStyle::SP_DirOpenIcon << 2.0 << QIcon::Normal;
}

void ProgramStyleTest::extensionButtonsLookAsTheBaseStylesDo() {
  QFETCH(QString, style);
  QFETCH(QStyle::StandardPixmap, picture);
  QFETCH(qreal, ratio);
  QFETCH(QIcon::Mode, mode);
  // Two instances of the same style are created: this one gives the expected icon directly, the
  // other is reached only through ProgramStyle.
  const std::unique_ptr<QStyle> base(QStyleFactory::create(style));
  QVERIFY(base);
  const ProgramStyle program(QStyleFactory::create(style));
  const QIcon expected = base->standardIcon(picture);
  const QIcon actual = program.standardIcon(picture);
  QCOMPARE(actual.isNull(), expected.isNull());
  QCOMPARE(actual.availableSizes(mode), expected.availableSizes(mode));
  // Sizes and ratios are compared before pixels, so that a failure names the simplest difference.
  // Painting is checked as well as pixmap(), because an icon engine can answer the two through
  // different functions.
  for (const int side : {12, 16, 24, 32}) {
    const QSize size(side, side);
    QCOMPARE(actual.actualSize(size, mode), expected.actualSize(size, mode));
    const QPixmap want = expected.pixmap(size, ratio, mode);
    const QPixmap got = actual.pixmap(size, ratio, mode);
    QCOMPARE(got.size(), want.size());
    QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
    QCOMPARE(Pixels(got), Pixels(want));
    QCOMPARE(Painted(actual, side, ratio, mode), Painted(expected, side, ratio, mode));
  }
}

void ProgramStyleTest::barsMakeTheExtensionPictureOnlyToShowIt_data() {
  QTest::addColumn<int>("width");  // of the window
  QTest::addColumn<int>("made");
  QTest::newRow("every item fits") << 600 << 0;
  // At 80 pixels neither bar can show all its items, so the menu bar and the tool bar each draw an
  // extension button, one picture apiece.
  QTest::newRow("both bars overflow") << 80 << 2;
}

void ProgramStyleTest::barsMakeTheExtensionPictureOnlyToShowIt() {
  QFETCH(int, width);
  QFETCH(int, made);
  // The pointer is kept only to read the count. It must not be used after the application style is
  // replaced at the end, since setStyle deletes the style it replaces.
  auto* counting = new CountingStyle;
  QApplication::setStyle(new ProgramStyle(counting));
  {
    QMainWindow window;
    window.menuBar()->addMenu(u"MENU(&M)"_s)->addAction(u"新規作成(&N)"_s);
    window.menuBar()->addMenu(u"HELP(&H)"_s);
    QToolBar* bar = window.addToolBar(u"bar"_s);
    for (int i = 0; i < 8; ++i) bar->addAction(QString::number(i));
    window.setCentralWidget(new QWidget);
    // The fixed size keeps the layout from widening the window to fit the bars, which would remove
    // the overflow.
    window.setFixedSize(width, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    (void)window.grab();
    // Lets events already queued run after the window has been rendered, so that late requests for
    // the picture are counted too.
    QTest::qWait(0);
    // The bars ask the style as they are made, so both ask; only a shown button draws.
    QCOMPARE(counting->extensionPictures, made);
  }
  // Puts a plain Fusion style back once the window is gone, so that later tests don't run with the
  // counting one.
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
}

void ProgramStyleTest::deferredIconIsMadeOnceWhenFirstAskedForPixels_data() {
  QTest::addColumn<QString>("use");
  QTest::addColumn<int>("made");
  QTest::newRow("copied and set on a button") << u"set"_s << 0;
  QTest::newRow("its sizes asked") << u"sizes"_s << 1;
  QTest::newRow("drawn twice") << u"drawn twice"_s << 1;
  QTest::newRow("drawn through a copy, then itself") << u"copy drawn"_s << 1;
}

void ProgramStyleTest::deferredIconIsMadeOnceWhenFirstAskedForPixels() {
  QFETCH(QString, use);
  QFETCH(int, made);
  int calls = 0;
  // The lambda holds a reference to calls, so calls is declared first and outlives the icon and
  // its copies.
  const QIcon icon = DeferredIcon([&calls] {
    ++calls;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    return QIcon(red);
  });
  QToolButton button;
  // The button is never shown, so nothing asks for pixels, and neither copying the icon nor
  // handing it over may run the maker.
  if (use == u"set") {
    const QIcon copy = icon;
    button.setIcon(copy);
  } else if (use == u"sizes") {
    // Asking for sizes has to make the icon, but the second question must reuse it, so the count
    // stays at 1. Asked for 32 by 32, the icon answers 16 by 16, because it isn't scaled up.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(16, 16));
  } else {
    // The copy is drawn first and then the original twice. One call for all three draws shows that
    // a copy shares the made icon with its original.
    if (use == u"copy drawn") {
      const QIcon copy = icon;
      QCOMPARE(Pixels(copy.pixmap(16)).pixelColor(8, 8), QColor(Qt::red));
    }
    // Pixel (8, 8) lies in the middle of the 16 by 16 square, so it is red only if the icon was
    // really drawn.
    for (int i = 0; i < 2; ++i)
      QCOMPARE(Painted(icon, 16, 1.0, QIcon::Normal).pixelColor(8, 8), QColor(Qt::red));
  }
  QCOMPARE(calls, made);
}

QTEST_MAIN(ProgramStyleTest)
#include "program_style_test.moc"
