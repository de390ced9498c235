// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"
#include "window_driving.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "widgets/up_down.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// The shown main window; the beeps it gives are counted.
struct Fixture : MainWindowFixture {
  // Raised by the callback set in the constructor. Each Fixture starts at zero, so a test reads
  // only the beeps of its own window.
  int beeps = 0;

  // The window is used right after Build(), so that call has to come first. The beep callback
  // captures this, so a Fixture must stay where it was constructed; the tests hold it as a local
  // variable.
  Fixture() {
    Build();
    window->SetBeep([this] { ++beeps; });
    Show();
  }

  // Triggers the actions named in a space-separated list, from left to right. The order counts,
  // since a paper choice resets the layout. An empty string triggers nothing, which is how a data
  // row asks for the default A4 sheet with eight small slots.
  void Trigger(const QString& items) const {
    for (const QString& name : items.split(u' ', Qt::SkipEmptyParts)) Item(name)->trigger();
  }

  // Empties the box with a real key press rather than QLineEdit::clear(), so the window sees the
  // same events as from a user. The box keeps the focus, ready for the digits that follow.
  void Clear(QLineEdit* box) const {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
  }
};

// menuChecks() collects the checked items in this order, papers before layouts. Its expected
// strings, such as "IDB5 IDSmall8", depend on it.
const QStringList kPaperAndLayoutItems{
    QStringLiteral("IDA4"),     QStringLiteral("IDB5"),      QStringLiteral("IDHagaki"),
    QStringLiteral("IDSmall8"), QStringLiteral("IDs4m2"),    QStringLiteral("IDs4l1"),
    QStringLiteral("IDl1m1s2"), QStringLiteral("IDMiddle4"), QStringLiteral("IDm2l1"),
    QStringLiteral("IDLarge2"), QStringLiteral("IDSmall6t")};

// Qt reports every hidden action as disabled; what counts is the state it shows
// once visible.
bool EnabledWhenShown(QAction* action) {
  // The old visibility is put back before returning, so the check leaves the menu as it found it.
  const bool visible = action->isVisible();
  action->setVisible(true);
  const bool enabled = action->isEnabled();
  action->setVisible(visible);
  return enabled;
}

// Returns object names in menu order. A visible action without an object name adds an empty
// string.
QStringList VisibleItems(const QMenu& menu) {
  QStringList names;
  for (const QAction* a : menu.actions()) {
    if (a->isVisible()) names << a->objectName();
  }
  return names;
}

}  // namespace

// Where a test needs the window it builds a new Fixture on each run, so every data row starts from
// the default sheet and does not depend on the row before. The clipboard and the font
// substitutions are shared by the whole process.
class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this once before the tests. The substitutions must be in place before a window
  // is built, because the font checks and the caption measurements depend on the fonts in use.
  void initTestCase() { InstallFontSubstitutions(); }
  void typing_data();
  void typing();
  void editingKeys_data();
  void editingKeys();
  void programWritesGoThroughTheModel_data();
  void programWritesGoThroughTheModel();
  void digitLimitsFollowThePaper();
  void spinners_data();
  void spinners();
  void slotButtonsFollowTheLayout_data();
  void slotButtonsFollowTheLayout();
  void menuChecks_data();
  void menuChecks();
  void slotPopup_data();
  void slotPopup();
  void messages_data();
  void messages();
  void fitUsesTheLoadedPicture();
  void startup_data();
  void startup();
  void fontsResolve_data();
  void fontsResolve();
  void shutdownClosesEveryWindow_data();
  void shutdownClosesEveryWindow();
  void slotCaptionsWrap_data();
  void slotCaptionsWrap();
};

void MainWindowTest::typing_data() {
  QTest::addColumn<QString>("box");
  // False leaves the default text in the box, so the keys are added after it; true starts from an
  // empty box.
  QTest::addColumn<bool>("clearFirst");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("beeps");
  QTest::newRow("letter in Text1 beeps") << "Text1" << false << "a"
                                         << "85" << 1;
  // The 7 is accepted and the letter refused, so exactly one beep is expected and the digit stays.
  QTest::newRow("digit then letter in Text1") << "Text1" << true << "7a"
                                              << "7" << 1;
  QTest::newRow("letter in Text2 is silent") << "Text2" << false << "x"
                                             << "64" << 0;
  // keyClicks() turns \b into a Backspace press: the default 127 loses its last digit and becomes
  // 12.
  QTest::newRow("backspace in Text4") << "Text4" << false << "\b"
                                      << "12" << 0;
  // Both digits fit the box, so nothing beeps; it is the finished value that is replaced by the
  // default 64.
  QTest::newRow("Text2 70 resets to 64") << "Text2" << true << "70"
                                         << "64" << 0;
  QTest::newRow("Text2 00 resets to 64") << "Text2" << true << "00"
                                         << "64" << 0;
  // A single 0 is left alone, while the row above shows that a second 0 brings the default back.
  QTest::newRow("Text2 single 0 stays") << "Text2" << true << "0"
                                        << "0" << 0;
  // A full box says so: a beep, and the tooltip tells its maximum.
  QTest::newRow("Text1 third digit refused with a beep") << "Text1" << false << "3"
                                                         << "85" << 1;
  // The digits 1 and 0 fill the box, so the third key is the one that is refused and beeps.
  QTest::newRow("Text3 100 stops at 10 with a beep") << "Text3" << true << "100"
                                                     << "10" << 1;
  QTest::newRow("Text8 third digit refused with a beep") << "Text8" << true << "123"
                                                         << "12" << 1;
  // The shift boxes treat zeros differently from the size boxes: 00 shrinks to 0 instead of
  // restoring a default, and the next row shows that a leading zero before another digit is kept.
  QTest::newRow("Text7 00 becomes 0") << "Text7" << true << "00"
                                      << "0" << 0;
  QTest::newRow("Text7 05 stays") << "Text7" << true << "05"
                                  << "05" << 0;
  QTest::newRow("Text8 minus and point silent") << "Text8" << false << "-."
                                                << "0" << 0;
  // An emptied box stays empty, in the model too; no default is filled in.
  QTest::newRow("backspace empties Text7") << "Text7" << false << "\b"
                                           << "" << 0;
}

void MainWindowTest::typing() {
  QFETCH(QString, box);
  QFETCH(bool, clearFirst);
  QFETCH(QString, keys);
  QFETCH(QString, shown);
  QFETCH(int, beeps);
  Fixture f;
  QLineEdit* edit = f.Box(box);
  if (clearFirst) f.Clear(edit);
  edit->setFocus();
  // Puts the cursor after the last digit without selecting, so typed keys append and Backspace
  // removes the last digit.
  edit->end(false);
  QTest::keyClicks(edit, keys);
  QCOMPARE(edit->text(), shown);
  QCOMPARE(f.beeps, beeps);
  // A box filled to its limit must name its maximum in the tooltip, whether or not a further key
  // was refused.
  if (edit->text().size() == edit->maxLength())
    QVERIFY(edit->toolTip().contains(QStringLiteral("最大 ")));
  // The number in the box name selects the model field: Text1 to Text6 are sizes 0 to 5, and Text7
  // and Text8 are shifts 0 and 1. Text8 gives 8 - 7 = 1. Comparing the model as well catches a box
  // that shows a value the sheet never received.
  const int number = box.mid(4).toInt();
  const QString model =
      number <= 6 ? f.window->Page().SizeText(number - 1) : f.window->Page().ShiftText(number - 7);
  QCOMPARE(model, shown);
}

// The settings reader and the other windows write the boxes as the user would.
void MainWindowTest::editingKeys_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("start");      // typed into the emptied box
  QTest::addColumn<QString>("clipboard");  // before the keys
  // Steps are separated by single spaces; a step starting with ^ is a Ctrl combination and needs a
  // capital letter after it.
  QTest::addColumn<QString>("keys");       // ^A ^C ^X ^V ^Z, or typed characters
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("copied");  // the clipboard after
  QTest::newRow("Ctrl+A then 0 in +Y replaces the shift") << "Text8"
                                                          << "10"
                                                          << ""
                                                          << "^A 0"
                                                          << "0"
                                                          << "";
  QTest::newRow("Ctrl+A Ctrl+C copies the size") << "Text1"
                                                 << "85"
                                                 << ""
                                                 << "^A ^C"
                                                 << "85"
                                                 << "85";
  // Undo restores the text only; the clipboard still holds the 64 that was cut.
  QTest::newRow("Ctrl+X cuts, Ctrl+Z brings it back") << "Text2"
                                                      << "64"
                                                      << ""
                                                      << "^A ^X ^Z"
                                                      << "64"
                                                      << "64";
  QTest::newRow("Ctrl+X empties the box") << "Text4"
                                          << "120"
                                          << ""
                                          << "^A ^X"
                                          << ""
                                          << "120";
  // The paste is filtered, not refused as a whole: of "a3-b" only the 3 reaches the box, and the
  // clipboard is left as it was.
  QTest::newRow("Ctrl+V over a selection keeps the digits") << "Text7"
                                                            << "12"
                                                            << "a3-b"
                                                            << "^A ^V"
                                                            << "3"
                                                            << "a3-b";
  // The refused letter must not delete the selected text either, so the box still reads 64.
  QTest::newRow("a letter after Ctrl+A is still refused") << "Text2"
                                                          << "64"
                                                          << ""
                                                          << "^A x"
                                                          << "64"
                                                          << "";
}

// The standard editing keys work in the number boxes, as their context menu offers;
// under X11 each arrives with its control character, which the key filter must let by.
void MainWindowTest::editingKeys() {
  QFETCH(QString, box);
  QFETCH(QString, start);
  QFETCH(QString, clipboard);
  QFETCH(QString, keys);
  QFETCH(QString, shown);
  QFETCH(QString, copied);
  Fixture f;
  QLineEdit* edit = f.Box(box);
  f.Clear(edit);
  QTest::keyClicks(edit, start);
  // Confirms that the start value survived the typing; otherwise a value reset by the window would
  // blur the result of the editing keys.
  QCOMPARE(edit->text(), start);
  // Set for every row, even to an empty text, because the clipboard outlives the window and would
  // still hold what an earlier row copied.
  QGuiApplication::clipboard()->setText(clipboard);
  for (const QString& key : keys.split(u' ')) {
    if (!key.startsWith(u'^')) {
      QTest::keyClicks(edit, key);
      continue;
    }
    const QChar letter = key.at(1);
    // Qt numbers its letter keys in sequence, so the distance from A gives the key code: C is two
    // after A, hence Qt::Key_C.
    const auto code = Qt::Key(Qt::Key_A + (letter.unicode() - u'A'));
    // Ctrl with a letter yields the control character at the letter's place in the alphabet: A
    // gives 1, C gives 3, V gives 22.
    const QString control(QChar(letter.unicode() - u'A' + 1));
    // sendKeyEvent() is used because it takes the event text explicitly, so the control character
    // is sure to arrive with the key.
    QTest::sendKeyEvent(QTest::Press, edit, code, control, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, edit, code, control, Qt::ControlModifier);
  }
  QCOMPARE(edit->text(), shown);
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  const int number = box.mid(4).toInt();
  const Sheet& sheet = f.window->Page();
  QCOMPARE(number <= 6 ? sheet.SizeText(number - 1) : sheet.ShiftText(number - 7), shown);
}

void MainWindowTest::programWritesGoThroughTheModel_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("written");
  QTest::addColumn<QString>("shown");
  // The default for this box is 90, and an all-zero size falls back to it, as 00 does in Text2
  // when typed.
  QTest::newRow("Text3 000 resets to 90") << "Text3"
                                          << "000"
                                          << "90";
  QTest::newRow("Text5 70 kept") << "Text5"
                                 << "70"
                                 << "70";
  QTest::newRow("Text8 00 becomes 0") << "Text8"
                                      << "00"
                                      << "0";
}

void MainWindowTest::programWritesGoThroughTheModel() {
  QFETCH(QString, box);
  QFETCH(QString, written);
  QFETCH(QString, shown);
  Fixture f;
  // setText() sends no key events and does not emit textEdited, so the row passes only if the
  // window also handles text that was not typed.
  f.Box(box)->setText(written);
  QCOMPARE(f.Box(box)->text(), shown);
  if (box == u"Text5") {
    // 70 mm large on A4: the large slot buttons and sample box follow.
    f.Trigger(QStringLiteral("IDLarge2"));
    // Written again after the layout change, so the widths below rest on 70 mm whatever the new
    // layout did to the size.
    f.Box(box)->setText(written);
    // Slot 4 is one of the two slots that the large layout shows. The sample box is checked next
    // because it must keep the same width as the button.
    QCOMPARE(f.window->SlotButton(4)->width(), 66);  // 70 x 56.7 / 4 / 15 = 66.15
    QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("Picture4"))->width(), 66);
  }
}

// The number of digits a size box takes follows the paper: the large width is 80 on a postcard, so
// two digits fit, and 169 on A4, so three fit.
void MainWindowTest::digitLimitsFollowThePaper() {
  Fixture f;
  QLineEdit* text5 = f.Box(QStringLiteral("Text5"));
  f.Trigger(QStringLiteral("IDHagaki"));
  QCOMPARE(text5->text(), QStringLiteral("80"));
  f.Clear(text5);
  // Only 12 is left, since the third digit exceeds the two-digit limit.
  QTest::keyClicks(text5, QStringLiteral("123"));
  QCOMPARE(text5->text(), QStringLiteral("12"));

  // Going back to A4 must restore the default and also widen the limit again. The fourth digit of
  // 1691 is then the one refused.
  f.Trigger(QStringLiteral("IDA4"));
  QCOMPARE(text5->text(), QStringLiteral("169"));
  f.Clear(text5);
  QTest::keyClicks(text5, QStringLiteral("1691"));
  QCOMPARE(text5->text(), QStringLiteral("169"));
  QCOMPARE(f.window->Page().SizeText(4), QStringLiteral("169"));
}

void MainWindowTest::spinners_data() {
  QTest::addColumn<QString>("paperItem");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("spinner");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("clicks");  // + up, - down
  // One value per click, separated by spaces, so the number of values must equal the number of
  // characters in clicks.
  QTest::addColumn<QString>("shown");   // after each click
  // Down leaves the starting 0 in place, up gives 1, and the next down stays at 1: once the
  // spinner has been used, 0 can no longer be reached.
  QTest::newRow("size 0 is the floor until first use, then 1") << ""
                                                               << "Text1"
                                                               << "UpDown1_0"
                                                               << "0"
                                                               << "-+-"
                                                               << "0 1 1";
  // Up at 169 changes nothing, and the following down gives 168, so the refused click has left no
  // hidden count behind.
  QTest::newRow("size stops at the A4 maximum") << ""
                                                << "Text5"
                                                << "UpDown1_4"
                                                << "169"
                                                << "+-"
                                                << "169 168";
  // Both up clicks leave 40 in the box. The down click then gives 39, which shows that neither of
  // them moved the value past the limit.
  QTest::newRow("hagaki: first click past 40 is reset, then range 1..40") << "IDHagaki"
                                                                          << "Text1"
                                                                          << "UpDown1_0"
                                                                          << "40"
                                                                          << "++-"
                                                                          << "40 40 39";
  QTest::newRow("shift counts up") << ""
                                   << "Text8"
                                   << "UpDown2_1"
                                   << "0"
                                   << "+++"
                                   << "1 2 3";
  QTest::newRow("shift stops at 99 and 0") << ""
                                           << "Text7"
                                           << "UpDown2_0"
                                           << "99"
                                           << "+"
                                           << "99";
  QTest::newRow("shift floor 0") << ""
                                 << "Text7"
                                 << "UpDown2_0"
                                 << "0"
                                 << "-"
                                 << "0";
}

void MainWindowTest::spinners() {
  QFETCH(QString, paperItem);
  QFETCH(QString, box);
  QFETCH(QString, spinner);
  QFETCH(QString, start);
  QFETCH(QString, clicks);
  QFETCH(QString, shown);
  Fixture f;
  // Must come before the start value is typed, because choosing a paper resets the sizes.
  f.Trigger(paperItem);
  QLineEdit* edit = f.Box(box);
  f.Clear(edit);
  QTest::keyClicks(edit, start);
  auto* updown = f.window->findChild<UpDown*>(spinner);
  // Stops the test here if the spinner is missing, since the loop calls its buttons through this
  // pointer.
  QVERIFY(updown);
  QStringList seen;
  for (QChar c : clicks) {
    QTest::mouseClick(c == u'+' ? updown->UpButton() : updown->DownButton(), Qt::LeftButton);
    // Recorded after every click, because the last value alone would not show a limit that was
    // passed and then corrected.
    seen << edit->text();
  }
  QCOMPARE(seen.join(u' '), shown);
}

void MainWindowTest::slotButtonsFollowTheLayout_data() {
  QTest::addColumn<QString>("items");
  QTest::addColumn<QString>("classes");  // caption per slot, '-' when hidden
  QTest::addColumn<int>("slot");
  QTest::addColumn<QRect>("pixels");
  // A4 at scale 4: small 85 x 64 mm -> 80 x 60 px, middle 90 x 127 -> 85 x 120,
  // large 169 x 127 -> 160 x 120; B5 small 74 x 56 at 3.47 -> 81 x 61.
  QTest::newRow("large2 slot 4") << "IDLarge2"
                                 << "大---大---" << 4 << QRect(16, 149, 160, 120);
  QTest::newRow("s4m2 slot 5") << "IDs4m2"
                               << "小小小小中中--" << 5 << QRect(104, 149, 85, 120);
  QTest::newRow("l1m1s2 slot 1") << "IDl1m1s2"
                                 << "小中小-大---" << 1 << QRect(104, 16, 85, 120);
  // Row 2 starts at 187 here, against 149 in the other layouts tested.
  QTest::newRow("small6t moves row 2 down") << "IDSmall6t"
                                            << "小小小小小小--" << 4 << QRect(16, 187, 80, 60);
  QTest::newRow("small6t moves row 1 down") << "IDSmall6t"
                                            << "小小小小小小--" << 3 << QRect(104, 102, 80, 60);
  // Checks that the row offset of the six-slot layout does not stick: slot 4 must be back at 149
  // after the second choice.
  QTest::newRow("middle4 after small6t restores rows")
      << "IDSmall6t IDMiddle4"
      << "中中--中中--" << 4 << QRect(16, 149, 85, 120);
  QTest::newRow("B5 small8 slot 7") << "IDB5"
                                    << "小小小小小小小小" << 7 << QRect(104, 216, 81, 61);
}

void MainWindowTest::slotButtonsFollowTheLayout() {
  QFETCH(QString, items);
  QFETCH(QString, classes);
  QFETCH(int, slot);
  QFETCH(QRect, pixels);
  Fixture f;
  f.Trigger(items);
  QString seen;
  for (int i = 0; i < kSlots; ++i) {
    const QPushButton* b = f.window->SlotButton(i);
    // isHidden() reads the button's own flag, set by the layout. A shown button without a picture
    // carries just its class character, so the string has one character per slot.
    seen += b->isHidden() ? QStringLiteral("-") : b->text();
  }
  QCOMPARE(seen, classes);
  QCOMPARE(f.window->SlotButton(slot)->geometry(), pixels);
}

void MainWindowTest::menuChecks_data() {
  QTest::addColumn<QString>("items");
  // Listed in the order of kPaperAndLayoutItems, one paper followed by one layout.
  QTest::addColumn<QString>("checked");
  QTest::addColumn<QString>("frameTitle");
  QTest::addColumn<bool>("commentLayoutEnabled");
  QTest::addColumn<bool>("commentItemEnabled");
  QTest::newRow("B5") << "IDB5"
                      << "IDB5 IDSmall8"
                      << "B5" << true << false;
  // A layout choice leaves the paper alone, whereas a paper choice puts the layout back to
  // IDSmall8, as the last two rows show.
  QTest::newRow("layout keeps the paper") << "IDB5 IDMiddle4"
                                          << "IDB5 IDMiddle4"
                                          << "B5" << true << false;
  // Of these rows only this one ends in the IDSmall6t layout, and only here is the comment item
  // enabled.
  QTest::newRow("comment layout") << "IDSmall6t"
                                  << "IDA4 IDSmall6t"
                                  << "A4" << true << true;
  // The postcard has no comment layout, so choosing it must both leave that layout and disable its
  // menu item.
  QTest::newRow("hagaki leaves comment layout") << "IDSmall6t IDHagaki"
                                                << "IDHagaki IDSmall8"
                                                << "はがき" << false << false;
  QTest::newRow("paper resets the layout") << "IDLarge2 IDA4"
                                           << "IDA4 IDSmall8"
                                           << "A4" << true << false;
}

void MainWindowTest::menuChecks() {
  QFETCH(QString, items);
  QFETCH(QString, checked);
  QFETCH(QString, frameTitle);
  QFETCH(bool, commentLayoutEnabled);
  QFETCH(bool, commentItemEnabled);
  Fixture f;
  f.Trigger(items);
  QStringList seen;
  for (const QString& name : kPaperAndLayoutItems) {
    // Collecting every checked item also catches an old choice that kept its check mark beside the
    // new one.
    if (f.Item(name)->isChecked()) seen << name;
  }
  QCOMPARE(seen.join(u' '), checked);
  QCOMPARE(f.window->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), frameTitle);
  QCOMPARE(EnabledWhenShown(f.Item(QStringLiteral("IDSmall6t"))), commentLayoutEnabled);
  // Read through the helper, since a hidden IDText would report itself as disabled whatever its
  // real state.
  QCOMPARE(EnabledWhenShown(f.Item(QStringLiteral("IDText"))), commentItemEnabled);
}

void MainWindowTest::slotPopup_data() {
  QTest::addColumn<QString>("items");
  QTest::addColumn<int>("slot");
  // The mouse button is stored as an int and cast back to Qt::MouseButton at the click.
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("popupShows");  // empty: no pop-up
  QTest::addColumn<bool>("commentItemEnabled");
  QTest::addColumn<bool>("commentItemAfter");  // IDText visible afterwards
  // The pop-up shows IDText alone, and the item is hidden again once the pop-up is done.
  QTest::newRow("comment layout slot 2")
      << "IDSmall6t" << 2 << int(Qt::RightButton) << "IDText" << true << false;
  // Outside the comment layout the pop-up still opens, but its item is disabled.
  QTest::newRow("small8 slot 2 disabled item")
      << "" << 2 << int(Qt::RightButton) << "IDText" << false << false;
  // Without a pop-up nothing hides IDText again, so it is expected to be visible after the click.
  QTest::newRow("slot 6 has no pop-up") << "" << 6 << int(Qt::RightButton) << "" << false << true;
  QTest::newRow("left click leaves the item shown")
      << "" << 3 << int(Qt::LeftButton) << "" << false << true;
}

void MainWindowTest::slotPopup() {
  QFETCH(QString, items);
  QFETCH(int, slot);
  QFETCH(int, button);
  QFETCH(QString, popupShows);
  QFETCH(bool, commentItemEnabled);
  QFETCH(bool, commentItemAfter);
  Fixture f;
  f.Trigger(items);
  QMenu* menu = f.window->findChild<QMenu*>(QStringLiteral("IDMenu"));
  // Taken before the click so the test can tell whether the other entries return. IDText is
  // removed only from the later list, so the comparison also requires that it was not showing in
  // this menu beforehand.
  const QStringList before = VisibleItems(*menu);
  QStringList shown;
  bool enabled = false;
  int popups = 0;
  // The menu is inspected inside the callback because its state holds only while the pop-up is up:
  // afterwards IDText is hidden, and a hidden action reports itself as disabled. The click is
  // handled before mouseClick() returns, so the captured locals are still alive.
  f.window->SetPopupRunner([&](QMenu& m, QPoint) {
    ++popups;
    shown = VisibleItems(m);
    enabled = f.Item(QStringLiteral("IDText"))->isEnabled();
  });
  QTest::mouseClick(f.window->SlotButton(slot), Qt::MouseButton(button));
  QCOMPARE(popups, popupShows.isEmpty() ? 0 : 1);
  QCOMPARE(shown.join(u' '), popupShows);
  // Without a pop-up the callback never set this flag, so there is nothing to compare.
  if (popups) QCOMPARE(enabled, commentItemEnabled);
  QCOMPARE(f.Item(QStringLiteral("IDText"))->isVisible(), commentItemAfter);
  QStringList after = VisibleItems(*menu);
  after.removeAll(QStringLiteral("IDText"));
  QCOMPARE(after, before);
  // The clicked slot must have the focus after either mouse button, with or without a pop-up.
  QCOMPARE(f.window->focusWidget(), f.window->SlotButton(slot));
}

void MainWindowTest::messages_data() {
  // Each row fills either the item or the button and leaves the other empty, so a single action
  // leads to the message.
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("message");
  QTest::newRow("version") << "IDVersion"
                           << ""
                           << "Zunela Ver2.0";
  QTest::newRow("FIT before any file") << ""
                                       << "Command7_1"
                                       << "画像ファイルが選択されていません。";
}

void MainWindowTest::messages() {
  QFETCH(QString, item);
  QFETCH(QString, button);
  QFETCH(QString, message);
  Fixture f;
  if (!item.isEmpty()) f.Item(item)->trigger();
  if (!button.isEmpty()) {
    QTest::mouseClick(f.window->findChild<QPushButton*>(button), Qt::LeftButton);
  }
  // Comparing the whole list requires exactly one message, so a repeated or additional one fails
  // too.
  QCOMPARE(f.messenger.shown, QStringList{message});
  // Without a picture the fit button may only report; the middle height must still be its default
  // of 127.
  QCOMPARE(f.Box(QStringLiteral("Text4"))->text(), QStringLiteral("127"));
}

// Fitting keeps the width and derives the height from the picture: 90 x 480 / 640 = 67.5, shown as
// 68.
void MainWindowTest::fitUsesTheLoadedPicture() {
  Fixture f;
  QImage photo(640, 480, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before it is saved.
  photo.fill(Qt::gray);
  QVERIFY(photo.save(f.program.filePath(QStringLiteral("photo.jpg")), "JPEG"));
  QVERIFY(ClickFile(*f.window, f.program.path(), QStringLiteral("photo.jpg")));
  QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("Command7_1")),
                    Qt::LeftButton);
  QCOMPARE(f.Box(QStringLiteral("Text3"))->text(), QStringLiteral("90"));
  QCOMPARE(f.Box(QStringLiteral("Text4"))->text(), QStringLiteral("68"));
  // The ratio comes from the rounded height: 68 / 90 = 0.756 shows as 0.76, while the picture's
  // own 480 / 640 would show as 0.75.
  QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("Label10_1"))->text(),
           QStringLiteral("0.76"));
  QVERIFY(f.messenger.shown.isEmpty());
}

void MainWindowTest::startup_data() {
  QTest::addColumn<bool>("printer");
  QTest::addColumn<int>("paperCode");
  QTest::addColumn<QString>("paperBefore");
  QTest::addColumn<QString>("paperShown");
  QTest::newRow("printer on B5") << true << 13 << ""
                                 << "B5";
  // A paper code without a name is shown as its number.
  QTest::newRow("printer on an unnamed paper") << true << 70 << ""
                                               << "70";
  // Code 9 must be ignored here, because without a printer the text already in the box stays.
  QTest::newRow("no printer keeps the box") << false << 9 << "A4"
                                            << "A4";
}

void MainWindowTest::startup() {
  QFETCH(bool, printer);
  QFETCH(int, paperCode);
  QFETCH(QString, paperBefore);
  QFETCH(QString, paperShown);
  Fixture f;
  // The printer has to be set up before Form_Load(), which fills the paper box from it.
  f.printer.available = printer;
  f.printer.paperCode = paperCode;
  f.window->Page().SetPrinterPaperText(paperBefore);
  // An empty ratio label shows that the loading step has not run yet, so the values checked below
  // do come from the call that follows.
  QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("Label10_0"))->text(), QString());

  f.window->Form_Load();
  QCOMPARE(f.Box(QStringLiteral("Text10"))->text(), paperShown);
  QStringList ratios;
  for (int i = 0; i < 3; ++i) {
    ratios << f.window->findChild<QLabel*>(QStringLiteral("Label10_%1").arg(i))->text();
  }
  // Height over width of the three default sizes: 64 / 85 = 0.753, 127 / 90 = 1.411 and 127 / 169
  // = 0.751, each shown with two decimals.
  QCOMPARE(ratios.join(u' '), QStringLiteral("0.75 1.41 0.75"));
  QVERIFY(f.Item(QStringLiteral("IDA4"))->isChecked());
  QVERIFY(f.Item(QStringLiteral("IDSmall8"))->isChecked());
  QCOMPARE(f.window->Page().CurrentStyle().size, 28.0);
  QVERIFY(f.messenger.shown.isEmpty());
}

void MainWindowTest::fontsResolve_data() {
  QTest::addColumn<QString>("requested");
  QTest::addColumn<QString>("family");
  QTest::newRow("window font") << "ＭＳ ゴシック"
                               << "IPAGothic";
  QTest::newRow("comment font") << "ＭＳ Ｐゴシック"
                                << "IPAPGothic";
}

void MainWindowTest::fontsResolve() {
  QFETCH(QString, requested);
  QFETCH(QString, family);
  // QFontInfo names the font that is really used, while QFont::family() would only repeat the
  // request. The expected fonts must therefore be installed where the test runs.
  QCOMPARE(QFontInfo(QFont(requested)).family(), family);
  // Only the first row names the window's font, so the window is built just for that one.
  if (requested == u"ＭＳ ゴシック") {
    Fixture f;
    QCOMPARE(QFontInfo(f.window->font()).family(), family);
  }
}

void MainWindowTest::shutdownClosesEveryWindow_data() {
  QTest::addColumn<bool>("byMenu");
  QTest::newRow("終了 menu item") << true;
  QTest::newRow("closing the window") << false;
}

void MainWindowTest::shutdownClosesEveryWindow() {
  QFETCH(bool, byMenu);
  Fixture f;
  // It has no parent, so closing the main window does not close it by itself; the shutdown has to
  // reach it. It lives on the stack, so the shutdown must not delete it.
  QWidget preview;  // stands for any secondary window, open or hidden
  preview.show();
  if (byMenu) {
    f.Item(QStringLiteral("IDMExit"))->trigger();
  } else {
    f.window->close();
  }
  QVERIFY(!f.window->isVisible());
  QVERIFY(!preview.isVisible());
  // Both ways out must finish without showing a message.
  QVERIFY(f.messenger.shown.isEmpty());
}

void MainWindowTest::slotCaptionsWrap_data() {
  QTest::addColumn<QString>("items");
  QTest::addColumn<int>("slot");
  QTest::addColumn<QString>("caption");
  // True where the text is cut and ends in an ellipsis; false where the shown lines must hold the
  // whole caption.
  QTest::addColumn<bool>("elided");
  const QString longName = QStringLiteral(
      "小.回転.2024年8月12日_夏休みの家族旅行_沖縄の海辺で撮った夕焼けの写真_"
      "その12_最終版_修正済み_高画質_印刷用_DSC01234.jpg");
  QTest::newRow("class alone") << "" << 0 << "小" << false;
  QTest::newRow("short name on one line") << "IDMiddle4" << 0 << "中.a.jpg" << false;
  QTest::newRow("long name wraps without loss") << "" << 3 << "小.IMG_20240512_123456.jpg" << false;
  QTest::newRow("words wrap at their spaces") << "" << 2 << "小.my holiday photo 1.jpg" << false;
  QTest::newRow("rotated name too long: cut at the end") << "" << 5 << longName << true;
  // Exchanges the leading small class for the large one and keeps the rest. The same name that is
  // cut in an 80 x 60 button fits completely in 160 x 120.
  QTest::newRow("large slot holds more")
      << "IDLarge2" << 4 << QStringLiteral("大.") + longName.mid(2) << false;
  QTest::newRow("はがき small slot") << "IDHagaki" << 1 << longName << true;
  // slotCaptionsWrap() looks for this row by its exact title, so the two strings must be changed
  // together.
  QTest::newRow("a name breaks after its dots") << "" << 1 << "小.Garden_party.jpeg" << false;
}

// A caption longer than its button keeps its start: the class, the turn mark and
// the beginning of the file name.
void MainWindowTest::slotCaptionsWrap() {
  QFETCH(QString, items);
  QFETCH(int, slot);
  QFETCH(QString, caption);
  QFETCH(bool, elided);
  Fixture f;
  f.Trigger(items);
  // Goes in through the model, so the test also covers the path from the sheet to the button.
  f.window->Page().SetSlotCaption(slot, caption);
  SheetSlotButton* button = f.window->SlotButton(slot);
  // The button keeps the full caption even when it can show only part of it; ShownLines() gives
  // the part that fits.
  QCOMPARE(button->Caption(), caption);
  const QStringList lines = button->ShownLines();
  QVERIFY(!lines.isEmpty());
  // The class, the turn mark and their dots make five characters; without a turn mark only the
  // class character is required on the first line.
  QVERIFY(lines.first().startsWith(caption.left(caption.startsWith(u"小.回転.") ? 5 : 1)));
  const QFontMetrics metrics(button->font());
  // Text may use the button width less 6 pixels and the height less 4, so an 80 x 60 button leaves
  // 74 x 56.
  const int room = button->width() - 6;
  for (const QString& line : lines)
    QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));
  QVERIFY(int(lines.size()) * metrics.lineSpacing() <= button->height() - 4);
  // Joined without a separator, the lines must give back the caption exactly, so a break may
  // neither drop a space nor add a character.
  QString joined = lines.join(QString());
  QCOMPARE(joined.endsWith(u'…'), elided);
  if (elided) {
    // Removes the ellipsis; what remains must be an unbroken beginning of the caption.
    joined.chop(1);
    QVERIFY(caption.startsWith(joined));
    // Text may be cut only when no further line fits. With a line spacing of 14, for example, 56 /
    // 14 means all four lines must be in use.
    QCOMPARE(int(lines.size()), (button->height() - 4) / metrics.lineSpacing());
  } else {
    QCOMPARE(lines.join(QString()), caption);
    // A Latin name breaks not inside a word where a dot, an underscore, a hyphen or a
    // space offers a place (Japanese may break between any two characters).
    const bool latin =
        std::all_of(caption.begin() + 1, caption.end(), [](QChar c) { return c.unicode() < 0x80; });
    // On a single line the loop below would have nothing to check, so this row must really wrap.
    if (QByteArray(QTest::currentDataTag()) == "a name breaks after its dots")
      QVERIFY(lines.size() > 1);
    // The last line is left out because it ends with the caption, not at a break.
    for (qsizetype i = 0; latin && i + 1 < lines.size(); ++i) {
      const QChar last = lines[i].back();
      // A line may end inside a word only if it holds no break character at all. "Garden_" passes
      // because it ends in one; "party.jp" would fail, since it could have broken after the dot.
      QVERIFY2(QStringView(u"._- ").contains(last) ||
                   !lines[i].contains(QRegularExpression(QStringLiteral("[._ -]"))),
               qPrintable(lines.join(QStringLiteral(" | "))));
    }
  }
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
