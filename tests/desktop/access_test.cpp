// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/sheet_slot_button.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"
#include "widgets/up_down.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the real main window and checks what a person with poor sight, a screen reader or only a
// keyboard gets from it. Each test body builds its own window, most through this struct, which
// also runs start-up, sets a layout and owns a temporary photo folder. Colour checks grab a widget
// as a picture and pass text areas to DrawnContrast, which measures pixels and not palette
// entries; name and role checks ask Qt's accessibility interfaces. The palette, style and icon
// theme belong to the whole application, so a test that changes one sets it before building its
// window, and it is put back afterwards.
struct Fixture : MainWindowFixture {
  QTemporaryDir photos;

  Fixture() {
    // The order matters: start-up in Form_Load runs on a window already built and shown, and the
    // layout is applied last so that nothing start-up does to the page can follow it.
    Build();
    Show();
    window->Form_Load();
    window->Page().ApplyLayout(LayoutKind::S4m2);
  }

  // Loads a photo, so that the preview labels and the file list's selection show.
  bool LoadPhoto() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = photos.filePath(u"photo.jpg"_s);
    // The .jpg ending picks the file format. If saving fails, OpenPhoto is not called and the
    // caller's QVERIFY reports false.
    return image.save(path) && window->OpenPhoto(path);
  }
};

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is first
// made linear, since stored values are not proportional to light: 127 is about half of 255 but
// gives only about 0.21. The weights add up to 1, and alpha is ignored.
double Luminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and black on white gives (1 + 0.05) / (0 + 0.05) = 21, the highest possible.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of text as drawn in `area` of the window's picture: the commonest colour
// is the background, the pixel farthest from it the core of the glyphs.
double DrawnContrast(const QImage& window, QRect area) {
  // Clipping keeps pixel() within the picture. An area wholly outside it becomes empty, no colour
  // is counted and the result is 1, which fails the 4.5 limit instead of passing unnoticed.
  area &= window.rect();
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[window.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // Starting from -1 lets the first colour in. On a tie the colour met first stays, and a QHash
    // has no fixed order, so an area should hold clearly more background than text.
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  }
  double best = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // The farthest colour wins even if it is a single pixel. A border or icon inside the area
    // would therefore count as text, which is why callers pass rectangles trimmed to the text.
    best = std::max(best, Contrast(it.key(), background));
  }
  return best;
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53);
  const QColor light(235, 235, 235);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, light);
  p.setColor(QPalette::Base, QColor(35, 35, 35));
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, light);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, light);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, light);
  // setColor without a group sets all groups, so the disabled greys must come after the lines
  // above or they would be overwritten. Grey 127 on the window's 53 is only about 3.1 : 1, so the
  // disabled row of textContrast passes only where the window draws its text in something
  // stronger.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
  }
  return p;
}

struct TextArea {
  // The widget's object name, with " title" or " menu" added for group boxes and menus.
  // textContrast looks areas up by it and prints it on failure.
  QString what;
  QRect area;  // in the window's coordinates
};

// Every place the window writes text: labels, group titles, menu titles, the values in
// boxes (the margin values among them), buttons, and the selected file.
QList<TextArea> TextAreas(const MainWindow& window) {
  QList<TextArea> areas;
  // Moves a rectangle from a widget's own coordinates to the window's, which are those of the
  // grabbed picture. mapTo needs the window to be an ancestor of the widget.
  const auto inWindow = [&window](const QWidget* w, QRect r) {
    return QRect(w->mapTo(&window, r.topLeft()), r.size());
  };
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // A label without text shows plain background, which would measure 1 : 1 and be reported as
    // illegible.
    if (label->isVisible() && !label->text().isEmpty()) {
      areas.append({label->objectName(), inWindow(label, label->contentsRect())});
    }
  }
  for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
    if (!box->isVisible() || box->title().isEmpty()) continue;
    // QGroupBox has no public call for the place of its title, so the style is asked, with an
    // option filled in as the box would do it. initFrom brings the rectangle, font and state; the
    // text and the sub-controls must be set by hand, or the title's rectangle would not match what
    // is drawn.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    areas.append({box->objectName() + u" title"_s, inWindow(box, title)});
  }
  const QMenuBar* bar = window.menuBar();
  for (QAction* action : bar->actions()) {
    if (action->isVisible()) {
      areas.append({action->objectName() + u" menu"_s, inWindow(bar, bar->actionGeometry(action))});
    }
  }
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (edit->isVisible() && !edit->text().isEmpty() && edit->parentWidget()->isVisible()) {
      // Three pixels come off each side so that the box's frame is not taken for text.
      areas.append({edit->objectName(), inWindow(edit, edit->rect().adjusted(3, 3, -3, -3))});
    }
  }
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->isVisible() && !button->text().trimmed().isEmpty()) {
      areas.append({button->objectName(), inWindow(button, button->rect().adjusted(3, 3, -3, -3))});
    }
  }
  // Empty slots draw their caption themselves.
  for (int i = 0; i < kSlots; ++i) {
    const SheetSlotButton* slot = window.SlotButton(i);
    // Only a slot without a thumbnail is measured: over a photo, the commonest colour would say
    // nothing about the caption.
    if (slot->isVisible() && slot->Thumbnail().isNull() && !slot->Caption().isEmpty()) {
      areas.append({slot->objectName(), inWindow(slot, slot->rect().adjusted(4, 4, -4, -4))});
    }
  }
  for (const QCheckBox* check : window.findChildren<QCheckBox*>()) {
    // The area starts to the right of the tick box plus a small gap, because the outline of the
    // indicator could otherwise pass for dark text.
    const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check);
    areas.append(
        {check->objectName(), inWindow(check, check->rect().adjusted(indicator + 4, 0, 0, 0))});
  }
  const auto* files = window.findChild<QListWidget*>(u"File1"_s);
  // There is no current row until a file is chosen, so this area appears only after LoadPhoto.
  // visualItemRect counts from the viewport, not from the list with its frame, hence the viewport
  // in the mapping.
  if (QListWidgetItem* item = files->currentItem()) {
    areas.append(
        {u"File1 selected row"_s, inWindow(files->viewport(), files->visualItemRect(item))});
  }
  return areas;
}

// The accessible objects of a tree a person can reach, in order.
// An icon theme in `root` named `name`; with `pictures`, its folders are drawn in one
// colour, closed, and its open folders in another.
bool WriteIconTheme(const QString& root, const QString& name, bool pictures) {
  const QDir dir(root + u'/' + name);
  if (!dir.mkpath(u"16x16/places"_s)) return false;
  QFile index(dir.filePath(u"index.theme"_s));
  if (!index.open(QIODevice::WriteOnly)) return false;
  // One fixed folder of size 16 means that a 16 x 16 request finds its picture without scaling, so
  // the colours come back exact. Without pictures the theme is still valid but has nothing to
  // offer for a folder.
  index.write("[Icon Theme]\nName=" + name.toUtf8() +
              "\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
  index.close();
  if (!pictures) return true;
  // Two plain colours let a test tell from one pixel which picture a row shows: red for a closed
  // folder, green for an open one.
  for (const auto& [file, colour] : {std::pair{u"folder.png"_s, QColor(Qt::red)},
                                     std::pair{u"folder-open.png"_s, QColor(Qt::green)}}) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(colour);
    if (!picture.save(dir.filePath(u"16x16/places/"_s + file))) return false;
  }
  return true;
}

// The picture a folder list row shows, premultiplied as a pixmap holds it.
QImage RowPicture(const QListWidgetItem* row) {
  // Both this and QtFolderPicture end in the same format, since images in different formats do not
  // reliably compare as equal even when they look alike.
  return row->icon()
      .pixmap(QSize(16, 16))
      .toImage()
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage QtFolderPicture(bool open) {
  return QImage(open ? u":/qt-project.org/styles/commonstyle/images/diropen-16.png"_s
                     : u":/qt-project.org/styles/commonstyle/images/dirclosed-16.png"_s)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Goes depth first, a parent before its children. An invisible node ends its branch, so nothing
// below it is listed, and a null child is skipped. Qt keeps ownership of the interfaces, so the
// list must not be used once the window is gone.
void Walk(QAccessibleInterface* node, QList<QAccessibleInterface*>& out) {
  if (node == nullptr || node->state().invisible) return;
  out.append(node);
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), out);
}

// The roles that everyControlHasItsOwnName demands a unique name for. Others, such as plain text
// and the items of a list, fall to the default and may be nameless or repeat.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::Grouping:
    case QAccessible::ToolBar:
      return true;
    default:
      return false;
  }
}

// The angle is in eighths of a degree, 120 for one notch, and positive means up. The event goes
// straight to the widget and is handled before the call returns; its pixel delta is null, so only
// the angle can have an effect.
void SendWheel(QWidget* target, int angle) {
  const QPointF at = QRectF(target->rect()).center();
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

class AccessTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs once, before any window exists. A fixed style keeps sizes, frames and folder pictures
  // from changing with the desktop the tests run on.
  void initTestCase() {
    InstallFontSubstitutions();
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
  }
  // Qt Test calls this after each data row, failed ones included, so a dark palette cannot leak
  // into the next test.
  void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }
  void textContrast_data();
  void textContrast();
  void everyControlHasItsOwnName_data();
  void everyControlHasItsOwnName();
  void controlNames_data();
  void controlNames();
  void listsSayTheirItems();
  void numberBoxStepsAsItsSpinner_data();
  void numberBoxStepsAsItsSpinner();
  void folderListTakesTheThemesPictures_data();
  void folderListTakesTheThemesPictures();
  void folderListOpensFromTheKeyboard_data();
  void folderListOpensFromTheKeyboard();
  void placeAndNumberBoxesSayWhatTheyAre_data();
  void placeAndNumberBoxesSayWhatTheyAre();
  void dropDownHighlightIsLegible_data();
  void dropDownHighlightIsLegible();
  void slotFocusFrameIsSeen();
  void deepFolderRowsFitTheList();
};

void AccessTest::textContrast_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<bool>("windowDisabled");
  QTest::newRow("dark theme") << true << false;
  QTest::newRow("dark theme, window disabled by the preview") << true << true;
  QTest::newRow("light theme") << false << false;
}

void AccessTest::textContrast() {
  QFETCH(bool, dark);
  QFETCH(bool, windowDisabled);
  // Set before the window is built, so that colours picked during construction or start-up come
  // from the palette under test.
  QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
  Fixture f;
  QVERIFY(f.LoadPhoto());
  if (windowDisabled) f.window->setEnabled(false);
  // Areas are in the window's logical coordinates and are read directly as pixels of this picture,
  // which holds at a device pixel ratio of 1.
  const QImage picture = f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QList<TextArea> areas = TextAreas(*f.window);
  // This count and the names below guard the test itself: if TextAreas stopped finding a kind of
  // text, the contrast loop would pass without looking at it. The names cover a margin box, a
  // group title, a menu, a label, the selected file and a button.
  QVERIFY(areas.size() > 20);
  for (const QString& needed : {u"Text9_0"_s, u"Frame5 title"_s, u"IDMenu menu"_s, u"Label5_2"_s,
                                u"File1 selected row"_s, u"Command2_0"_s}) {
    QVERIFY2(std::any_of(areas.begin(), areas.end(),
                         [&needed](const TextArea& a) { return a.what == needed; }),
             qPrintable(needed));
  }
  // Failures are collected, so one run names all the weak texts and not only the first.
  QStringList low;
  // Above the highest ratio there can be, 21, so the first area always replaces it.
  double lowest = 100;
  QString lowestWhat;
  for (const TextArea& a : areas) {
    const double ratio = DrawnContrast(picture, a.area);
    if (ratio < lowest) {
      lowest = ratio;
      lowestWhat = a.what;
    }
    if (ratio < 4.5) low << QStringLiteral("%1 %2:1").arg(a.what).arg(ratio, 0, 'f', 2);
  }
  QVERIFY2(low.isEmpty(), qPrintable(low.join(u", ")));
  qInfo("%lld texts, lowest contrast %.2f : 1 (%s)", qlonglong(areas.size()), lowest,
        qPrintable(lowestWhat));
}

void AccessTest::everyControlHasItsOwnName_data() {
  // Walk leaves out hidden controls, so a layout is checked only for what it shows; the rows pick
  // layouts that differ in slots and comments.
  QTest::addColumn<LayoutKind>("layout");
  QTest::newRow("six slots") << LayoutKind::S4m2;
  QTest::newRow("eight slots") << LayoutKind::Small8;
  QTest::newRow("with comments") << LayoutKind::Small6t;
}

void AccessTest::everyControlHasItsOwnName() {
  QFETCH(LayoutKind, layout);
  Fixture f;
  f.window->Page().ApplyLayout(layout);
  QList<QAccessibleInterface*> nodes;
  Walk(QAccessible::queryAccessibleInterface(f.window.get()), nodes);
  QHash<QString, QString> seen;  // name, then the control that has it
  int controls = 0;
  for (QAccessibleInterface* node : nodes) {
    if (!IsControl(node->role())) continue;
    ++controls;
    // Trimmed, so that a name of spaces counts as none and two names differing only in outer
    // spaces count as the same.
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString who = node->object() ? node->object()->objectName() : QString();
    QVERIFY2(!name.isEmpty(), qPrintable(u"unnamed: "_s + who));
    QVERIFY2(!seen.contains(name),
             qPrintable(name + u": "_s + who + u" and "_s + seen.value(name)));
    seen.insert(name, who);
  }
  // A floor on the count, because an empty or broken walk would otherwise pass with nothing to
  // complain about.
  QVERIFY2(controls >= 50, qPrintable(QString::number(controls)));
  qInfo("%d named controls", controls);
}

void AccessTest::controlNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::newRow("first size box") << "Text1"
                                  << "小・横サイズ";
  QTest::newRow("large height") << "Text6"
                                << "大・縦サイズ";
  QTest::newRow("top margin") << "Text9_0"
                              << "余白・上";
  QTest::newRow("right margin") << "Text9_3"
                                << "余白・右";
  QTest::newRow("third slot") << "Command2_2"
                              << "スロット 3";
  QTest::newRow("shift right") << "Text7"
                               << "印刷調整・右へ (+X)";
  QTest::newRow("file list") << "File1"
                             << "写真ファイル";
  QTest::newRow("print button") << "Command1"
                                << "印刷";
}

void AccessTest::controlNames() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  Fixture f;
  // The lookup is by object name, while the expected text is what a screen reader is given.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(f.window->Control(control));
  QVERIFY(node);
  QCOMPARE(node->text(QAccessible::Name), name);
}

void AccessTest::listsSayTheirItems() {
  Fixture f;
  QVERIFY(f.LoadPhoto());
  auto* files = f.window->findChild<QListWidget*>(u"File1"_s);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(files);
  QVERIFY(list && list->childCount() > 0);
  // The focus child is the list's current row, here the photo just loaded, and not merely the
  // first one.
  QAccessibleInterface* current = list->focusChild();
  QVERIFY(current);
  QCOMPARE(current->text(QAccessible::Name), u"photo.jpg"_s);
  // The open folder is said by its name, not with the indent that draws the tree.
  auto* folders = f.window->findChild<QListWidget*>(u"Dir1"_s);
  QAccessibleInterface* open = QAccessible::queryAccessibleInterface(folders)->focusChild();
  QVERIFY(open);
  // The temporary folder's name is random, so it is read from the path.
  QCOMPARE(open->text(QAccessible::Name), QDir(f.photos.path()).dirName());
  // A slot says what it holds.
  QTest::mouseClick(f.window->SlotButton(1), Qt::LeftButton);
  // The click places the loaded photo in the slot, and the description must then carry its file
  // name.
  QVERIFY(QAccessible::queryAccessibleInterface(f.window->SlotButton(1))
              ->text(QAccessible::Description)
              .contains(u"photo.jpg"_s));
}

void AccessTest::numberBoxStepsAsItsSpinner_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("spinner");
  QTest::addColumn<QString>("input");  // "up", "down", or a wheel angle in eighths of a degree
  QTest::addColumn<int>("times");
  QTest::addColumn<int>("clicks");  // on the spinner's arrow, for the same change
  // The largest size a spinner reaches is the paper's default: rows going up start lower.
  const auto row = [](const char* tag, const char* box, const char* spinner, const char* input,
                      int times, int clicks) {
    QTest::newRow(tag) << QString::fromUtf8(box) << QString::fromUtf8(spinner)
                       << QString::fromUtf8(input) << times << clicks;
  };
  row("小・横 Up", "Text1", "UpDown1_0", "up", 1, 1);
  row("中・縦 Down", "Text4", "UpDown1_3", "down", 1, 1);
  row("大・横 wheel a notch up", "Text5", "UpDown1_4", "120", 1, 1);
  row("小・縦 wheel a notch down", "Text2", "UpDown1_1", "-120", 1, 1);
  // Four events of -60 make -240, two whole notches, so two clicks are expected. Halves must add
  // up: dropping them would give no step, and stepping on each would give four.
  row("中・縦 wheel in half notches", "Text4", "UpDown1_3", "-60", 4, 2);
  // Both counts run far beyond the end of the range, so this row checks that the box stops exactly
  // where the spinner does.
  row("中・横 Up past the top", "Text3", "UpDown1_2", "up", 400, 400);
  row("小・横 Down past the bottom", "Text1", "UpDown1_0", "down", 200, 200);
  row("shift +X Up past the top", "Text7", "UpDown2_0", "up", 120, 120);
  row("shift +Y wheel down past zero", "Text8", "UpDown2_1", "-120", 3, 3);
}

// Two windows start alike. One gets keys or wheel turns in the number box, the other mouse clicks
// on the spinner's arrow, and the two boxes must end with the same text. The spinner is thus the
// measure, and no step size or limit is repeated here.
void AccessTest::numberBoxStepsAsItsSpinner() {
  QFETCH(QString, box);
  QFETCH(QString, spinner);
  QFETCH(QString, input);
  QFETCH(int, times);
  QFETCH(int, clicks);
  Fixture keys;
  Fixture arrows;
  auto* edit = qobject_cast<QLineEdit*>(keys.window->Control(box));
  QVERIFY(edit);
  // The words "up" and "down" both turn into 0 as numbers, so the sign test only speaks for wheel
  // rows. Rows going up first lower both windows by five clicks, since a box already at its top
  // could not show a step.
  if (input == u"up" || input.toInt() > 0) {
    for (Fixture* f : {&keys, &arrows}) {
      for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(qobject_cast<UpDown*>(f->window->Control(spinner))->DownButton(),
                          Qt::LeftButton);
      }
    }
  }
  const QString before = edit->text();
  edit->setFocus();
  for (int i = 0; i < times; ++i) {
    if (input == u"up") {
      QTest::keyClick(edit, Qt::Key_Up);
    } else if (input == u"down") {
      QTest::keyClick(edit, Qt::Key_Down);
    } else {
      SendWheel(edit, input.toInt());
    }
  }
  auto* upDown = qobject_cast<UpDown*>(arrows.window->Control(spinner));
  QVERIFY(upDown);
  const bool up = input == u"up" || input.toInt() > 0;
  for (int i = 0; i < clicks; ++i) {
    QTest::mouseClick(up ? upDown->UpButton() : upDown->DownButton(), Qt::LeftButton);
  }
  const QString stepped = qobject_cast<QLineEdit*>(arrows.window->Control(box))->text();
  QCOMPARE(edit->text(), stepped);
  // Two boxes that never moved would also be equal, so short rows must show a change. Rows with
  // more clicks are left out because they may start at the limit they push against, as the wheel
  // row at zero does.
  if (clicks <= 2) QVERIFY(edit->text() != before);
}

void AccessTest::folderListTakesTheThemesPictures_data() {
  QTest::addColumn<bool>("themePictures");  // whether the desktop's theme has folder pictures
  QTest::newRow("theme with folder pictures") << true;
  QTest::newRow("theme without them: Qt's own") << false;
}

// The window opens with Qt's folder pictures, without reading the theme, and takes
// the theme's once start-up runs.
void AccessTest::folderListTakesTheThemesPictures() {
  QFETCH(bool, themePictures);
  QTemporaryDir themes;
  const QString name = themePictures ? u"with-folders"_s : u"without-folders"_s;
  QVERIFY(WriteIconTheme(themes.path(), name, themePictures));
  // The icon theme is global to the application. The guard below puts it back on every way out,
  // including the early return of a failed QVERIFY.
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString themeName = QIcon::themeName();
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(name);
  const auto restore = qScopeGuard([&] {
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
  });
  QTemporaryDir place;
  QVERIFY(QDir(place.path()).mkdir(u"inner"_s));

  // The plain base fixture is used because Fixture's constructor already runs Form_Load, and this
  // test has to look at the rows before that.
  MainWindowFixture f;
  f.Build();
  f.window->Browser().OpenFolder(place.path());
  f.Show();
  auto* folders = f.window->findChild<QListWidget*>(u"Dir1"_s);
  QListWidgetItem* open = folders->currentItem();
  // A row's text starts with the indent that draws the tree, so the name is matched at its end.
  const QList<QListWidgetItem*> inner = folders->findItems(u"inner"_s, Qt::MatchEndsWith);
  QVERIFY(open && inner.size() == 1);
  QCOMPARE(RowPicture(open), QtFolderPicture(true));
  QCOMPARE(RowPicture(inner.first()), QtFolderPicture(false));

  f.window->Form_Load();
  // The same item pointers are read again here, so the test relies on start-up changing the icons
  // in place; rows that were deleted and rebuilt would leave these pointers dangling.
  const QImage openAfter = RowPicture(open);
  const QImage closedAfter = RowPicture(inner.first());
  if (themePictures) {
    QCOMPARE(openAfter.pixelColor(8, 8), QColor(Qt::green));
    QCOMPARE(closedAfter.pixelColor(8, 8), QColor(Qt::red));
  } else {
    QCOMPARE(openAfter, QtFolderPicture(true));
    QCOMPARE(closedAfter, QtFolderPicture(false));
  }
  // As the style draws them for any other list.
  const QSize size(16, 16);
  QCOMPARE(openAfter, folders->style()
                          ->standardIcon(QStyle::SP_DirOpenIcon)
                          .pixmap(size)
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(AccessTest)
#include "access_test.moc"

void AccessTest::folderListOpensFromTheKeyboard_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
  // A keypad's Enter is a key of its own and comes with the keypad modifier, so handling Return
  // alone would not be enough.
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// Down to a folder two levels below, and back up to the first, by keys alone.
void AccessTest::folderListOpensFromTheKeyboard() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  Fixture f;
  QVERIFY(QDir(f.photos.path()).mkpath(u"2026/夏"_s));
  // An empty result from OpenFolder is taken as success.
  QVERIFY(f.window->Browser().OpenFolder(f.photos.path()).isEmpty());
  auto* folders = f.window->findChild<QListWidget*>(u"Dir1"_s);
  folders->setFocus();
  // Finds the row afresh on each call, since opening a folder can change the rows, then walks to
  // it and presses the key under test. The walk ends only if each arrow key moves the current row.
  const auto open = [&](const QString& name) {
    // By the name said: a deep row's shown text may be shortened to fit.
    int row = -1;
    for (int i = 0; i < folders->count(); ++i) {
      if (folders->item(i)->data(Qt::AccessibleTextRole).toString() == name) row = i;
    }
    // A failure here returns from the lambda only; the FolderPath check after each call still
    // runs.
    QVERIFY(row >= 0);
    // Arrow keys to the row, as a person would go.
    while (folders->currentRow() < row) QTest::keyClick(folders, Qt::Key_Down);
    while (folders->currentRow() > row) QTest::keyClick(folders, Qt::Key_Up);
    QTest::keyClick(folders, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  };
  open(u"2026"_s);
  QCOMPARE(f.window->Browser().FolderPath(), f.photos.filePath(u"2026"_s));
  open(u"夏"_s);
  QCOMPARE(f.window->Browser().FolderPath(), f.photos.filePath(u"2026/夏"_s));
  // The starting folder is still listed above the open one, so going up is the same act as going
  // down.
  open(QDir(f.photos.path()).dirName());
  QCOMPARE(f.window->Browser().FolderPath(), f.photos.path());
}

void AccessTest::placeAndNumberBoxesSayWhatTheyAre_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("role");
  QTest::addColumn<QString>("name");
  // The place list has no range, so its row holds -1 in both columns, and the test returns before
  // reading them.
  QTest::addColumn<int>("minimum");  // -1: no range
  QTest::addColumn<int>("maximum");
  QTest::newRow("place list") << "Drive1" << int(QAccessible::ComboBox) << "場所" << -1 << -1;
  QTest::newRow("small width") << "Text1" << int(QAccessible::SpinBox) << "小・横サイズ" << 0 << 85;
  QTest::newRow("medium width, A4 to 90")
      << "Text3" << int(QAccessible::SpinBox) << "中・横サイズ" << 0 << 90;
  QTest::newRow("large height") << "Text6" << int(QAccessible::SpinBox) << "大・縦サイズ" << 0
                                << 127;
  QTest::newRow("shift down") << "Text8" << int(QAccessible::SpinBox) << "印刷調整・下へ (+Y)" << 0
                              << 99;
}

// Qt on Linux names a drop-down list by its entry; the place list says its own name,
// and the number boxes are spin boxes with their value and range.
void AccessTest::placeAndNumberBoxesSayWhatTheyAre() {
  QFETCH(QString, control);
  QFETCH(int, role);
  QFETCH(QString, name);
  QFETCH(int, minimum);
  QFETCH(int, maximum);
  Fixture f;
  QWidget* widget = f.window->Control(control);
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(node);
  QCOMPARE(int(node->role()), role);
  QCOMPARE(node->text(QAccessible::Name), name);
  // A drop-down list must say its current entry as its value, keeping its name for what it is, and
  // must offer actions so that assistive tools can open it.
  if (auto* list = qobject_cast<QComboBox*>(widget)) {
    QCOMPARE(node->text(QAccessible::Value), list->currentText());
    QVERIFY(node->actionInterface());
    return;
  }
  auto* box = qobject_cast<QLineEdit*>(widget);
  QAccessibleValueInterface* value = node->valueInterface();
  QVERIFY(value);
  QCOMPARE(value->minimumValue().toInt(), minimum);
  QCOMPARE(value->maximumValue().toInt(), maximum);
  QCOMPARE(value->currentValue().toInt(), box->text().toInt());
  // The limit shown to the eye in the tool tip must be the one given to a screen reader.
  QVERIFY(box->toolTip().endsWith(QStringLiteral("最大 %1 mm").arg(maximum)));
  // The digits read as text too, and typing changes the value said.
  QAccessibleTextInterface* text = node->textInterface();
  QVERIFY(text);
  QCOMPARE(text->text(0, text->characterCount()), box->text());
  box->setFocus();
  // With all text selected the typed digit replaces the old value; otherwise 7 would be added to
  // it. The value is then read through the interface fetched earlier, so it has to be live and not
  // a copy. 7 lies within the range of each number box row.
  box->selectAll();
  QTest::keyClicks(box, u"7"_s);
  QCOMPARE(value->currentValue().toInt(), 7);
  QVERIFY(node->state().editable);
}

void AccessTest::dropDownHighlightIsLegible_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("dark theme") << true;
  QTest::newRow("light theme") << false;
}

// The open list is a window of its own and took the theme's selection colour.
void AccessTest::dropDownHighlightIsLegible() {
  QFETCH(bool, dark);
  QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
  Fixture f;
  auto* places = qobject_cast<QComboBox*>(f.window->Control(u"Drive1"_s));
  QVERIFY(places && places->count() > 0);
  places->showPopup();
  QAbstractItemView* view = places->view();
  // The popup may take a few turns of the event loop to appear, so this waits instead of checking
  // once.
  QTRY_VERIFY(view->isVisible());
  // Makes the first entry current so that it is drawn highlighted. Its rectangle is in viewport
  // coordinates, which fit the picture grabbed from the viewport.
  view->setCurrentIndex(view->model()->index(0, 0));
  const QRect row = view->visualRect(view->currentIndex());
  QVERIFY(!row.isEmpty());
  const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  places->hidePopup();
  // One pixel comes off each side to keep the row's edge out of the measurement.
  const double ratio = DrawnContrast(picture, row.adjusted(1, 1, -1, -1));
  QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

// The slot with the focus shows it at a glance: a solid frame in the selection colour.
void AccessTest::slotFocusFrameIsSeen() {
  Fixture f;
  SheetSlotButton* slot = f.window->SlotButton(0);
  const QColor selection = f.window->palette().color(QPalette::Active, QPalette::Highlight);
  // Counts pixels that match the selection colour exactly; blended ones are left out, so a faint
  // or dotted frame scores low.
  const auto framePixels = [&] {
    const QImage picture = slot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == selection.rgb();
    }
    return count;
  };
  // Focus is drawn for the active window, and the colour above is the active group's, so the test
  // waits for activation first.
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->SlotButton(1)->setFocus();
  // With the focus on another slot the count must be zero. This shows that the colour appears in
  // slot 0 only through its frame.
  QCOMPARE(framePixels(), 0);
  slot->setFocus();
  QVERIFY(slot->hasFocus());
  // Two pixels wide all round.
  QVERIFY2(framePixels() >= 2 * (slot->width() + slot->height()),
           qPrintable(QString::number(framePixels())));
}

// A card's DCIM folder sits deep in the tree: its row gives up indent, then the middle of
// its name, rather than running under the list's edge with a scroll bar.
void AccessTest::deepFolderRowsFitTheList() {
  Fixture f;
  const QString deep = u"media/user/EOS_DIGITAL_CARD/DCIM/100CANON_FOLDER_WITH_A_LONG_NAME"_s;
  QVERIFY(QDir(f.photos.path()).mkpath(deep));
  QVERIFY(f.window->Browser().OpenFolder(f.photos.filePath(deep)).isEmpty());
  auto* folders = f.window->findChild<QListWidget*>(u"Dir1"_s);
  // The width left for text once the folder icon has its place. Text as wide as this or wider
  // would be cut off or bring up the scroll bar.
  const int room = folders->viewport()->width() - folders->iconSize().width();
  const QFontMetrics metrics(folders->font());
  for (int i = 0; i < folders->count(); ++i) {
    const QListWidgetItem* row = folders->item(i);
    QVERIFY2(metrics.horizontalAdvance(row->text()) < room, qPrintable(row->text()));
  }
  QCOMPARE(folders->horizontalScrollBar()->isVisible(), false);
  const QListWidgetItem* open = folders->item(f.window->Browser().CurrentFolderRow());
  // The shown text is shortened, so the full name has to survive in the accessible text and the
  // tool tip. The ellipsis checked last proves that this row really was shortened and that the
  // case was reached.
  QCOMPARE(open->data(Qt::AccessibleTextRole).toString(), u"100CANON_FOLDER_WITH_A_LONG_NAME"_s);
  QCOMPARE(open->toolTip(), u"100CANON_FOLDER_WITH_A_LONG_NAME"_s);
  QVERIFY(open->text().contains(u"…"_s));
}
