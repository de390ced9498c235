// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted_messenger.h"

#include "app/fonts.h"
#include "comment/comment_dialog.h"
#include "comment/comment_editor.h"
#include "comment/font_dialog.h"
#include "layout/sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the style travel in a QVariant, from which the tests take it back out of recorded signals
// with value<CommentStyle>().
Q_DECLARE_METATYPE(CommentStyle)

namespace {

// Width in the window's own font at the comment's size, as a person measuring would.
double WindowWidth(const QString& text, double size) {
  // Uses the editor's own measuring, so comparisons with it test which text, face and size were
  // measured, not the measuring itself. The result is in twips.
  QFont f(u"ＭＳ Ｐゴシック"_s);
  f.setPointSizeF(size);
  return CommentEditor::MeasureTwips(f, text);
}

// At 72 pt an em is 1440 twips, so a few letters pass the limits. Tests that need a text to fit
// lower the size.
CommentStyle Big() {
  CommentStyle s;
  s.fontName = u"ＭＳ ゴシック"_s;
  s.size = 72;
  s.bold = true;
  s.color = QColor(0, 0, 255);
  return s;
}

// keyClicks knows only ASCII; a person types Japanese through the input method.
void TypeText(QWidget* w, const QString& text) {
  // One press and one release go out per QChar. A character outside the basic plane would arrive
  // as two halves, so the texts must keep to single-unit characters.
  for (QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

struct Window {
  // The messenger has to stand before the dialog: members are built in this order, and the
  // dialog's constructor takes it.
  ScriptedMessenger messenger;
  CommentDialog dialog{messenger};
  QLineEdit* text = nullptr;
  Window() { text = dialog.findChild<QLineEdit*>(u"Text1"_s); }
  void Click(const char* name) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
};

}  // namespace

class CommentDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // Needed before a QSignalSpy can record signals that carry a CommentStyle.
    qRegisterMetaType<CommentStyle>();
    InstallFontSubstitutions();
  }
  void widthText_data();
  void widthText();
  void typingLimit_data();
  void typingLimit();
  void fontChange_data();
  void fontChange();
  void limitFollowsTheFont_data();
  void limitFollowsTheFont();
  void fontDialogStartsOnAnInstalledFace();
  void fileNameButton();
  void okStoresTextAndStyle();
  void closeBoxKeepsNewStyleOnly();
  void fontDialogEditsEveryAttribute();
};

void CommentDialogTest::widthText_data() {
  QTest::addColumn<double>("twips");
  QTest::addColumn<QString>("text");
  // Twips become millimetres by dividing by 56.7: 2835 / 56.7 = 50, written without decimals. 1000
  // / 56.7 does not come out even and is rounded, without trailing zeros.
  QTest::newRow("2835 twips") << 2835.0 << u"50"_s;
  QTest::newRow("1000 twips") << 1000.0 << u"17.636684303351"_s;
  QTest::newRow("nothing") << 0.0 << u"0"_s;
}

void CommentDialogTest::widthText() {
  QFETCH(double, twips);
  QFETCH(QString, text);
  QCOMPARE(CommentEditor::WidthText(twips), text);
}

void CommentDialogTest::typingLimit_data() {
  QTest::addColumn<QString>("paper");
  QTest::addColumn<double>("limit");  // 0: none
  QTest::newRow("A4 stops past 4400 twips") << u"A4"_s << 4400.0;
  QTest::newRow("B5 stops past 4000 twips") << u"B5"_s << 4000.0;
  QTest::newRow("はがき does not stop") << u"はがき"_s << 0.0;
}

void CommentDialogTest::typingLimit() {
  QFETCH(QString, paper);
  QFETCH(double, limit);
  Window w;
  QSignalSpy widths(&w.dialog, &CommentDialog::MeasuredWidthChanged);
  // The fields are the slot, its comment, the slot's style, the current style, the paper name and
  // the picture's file name.
  w.dialog.Prepare({3, {}, CommentStyle{}, CommentStyle{}, paper, {}});
  w.dialog.show();
  // 40 capitals at the default 28 pt, where an em is 560 twips. 4400 twips are fewer than eight
  // ems, so the typing runs well past both limits.
  const QString typed = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"_s;
  QTest::keyClicks(w.text, typed);
  const QString text = w.text->text();
  // The signal carries the slot given to Prepare and the width as text, so a listener knows where
  // to store it.
  QCOMPARE(widths.last().at(0).toInt(), 3);
  QCOMPARE(widths.last().at(1).toString(), CommentEditor::WidthText(WindowWidth(text, 28)));
  if (limit == 0) {
    QCOMPARE(text, typed);
    return;
  }
  // The character that crosses the limit is taken, none after it.
  QVERIFY(WindowWidth(text, 28) > limit);
  // One character less was still within the limit, so the last one taken is the one that crossed
  // it.
  QVERIFY(WindowWidth(text.chopped(1), 28) <= limit);
  // Deleting and typing narrow characters again ends at the same length.
  QTest::keyClick(w.text, Qt::Key_Backspace);
  QTest::keyClick(w.text, Qt::Key_Backspace);
  QTest::keyClicks(w.text, u"iiiiii"_s);
  // Of the six letters only two are taken, as many as were deleted. The length reached before
  // stays the cap, however narrow the new characters are.
  QCOMPARE(w.text->text(), text.chopped(2) + u"ii"_s);
}

void CommentDialogTest::fontChange_data() {
  QTest::addColumn<QString>("paper");
  QTest::addColumn<double>("size");
  QTest::addColumn<bool>("tooLong");
  QTest::newRow("A4, too wide") << u"A4"_s << 72.0 << true;
  QTest::newRow("B5, too wide") << u"B5"_s << 72.0 << true;
  // Unlike the typing limit, the limit checked after a font change holds for this paper too.
  QTest::newRow("はがき, too wide as well") << u"はがき"_s << 72.0 << true;
  QTest::newRow("A4, still fits") << u"A4"_s << 12.0 << false;
}

void CommentDialogTest::fontChange() {
  QFETCH(QString, paper);
  QFETCH(double, size);
  QFETCH(bool, tooLong);
  Window w;
  // The slot's style and the current style are made to differ, so the style offered to the chooser
  // shows which of the two was passed.
  CommentStyle slotStyle;
  slotStyle.italic = true;
  CommentStyle current;
  current.fontName = u"IPAGothic"_s;
  CommentStyle chosen = Big();
  chosen.size = size;
  CommentStyle offered;
  // Stands in for the font dialog, which would otherwise wait for a person. It notes what it was
  // offered and returns the row's choice.
  w.dialog.SetFontChooser([&](const CommentStyle& c, QWidget*) {
    offered = c;
    return std::optional<CommentStyle>(chosen);
  });
  w.dialog.Prepare({1, u"ABCDEFGHIJ"_s, slotStyle, current, paper, {}});
  // The spies start after Prepare, so they count only what the button causes.
  QSignalSpy widths(&w.dialog, &CommentDialog::MeasuredWidthChanged);
  QSignalSpy styles(&w.dialog, &CommentDialog::StyleApplied);
  w.Click("Command2");

  QCOMPARE(offered, current);  // the dialog opens with the current style, not the slot's
  // The style is applied once in every row, even when the text is too wide and gets emptied.
  QCOMPARE(styles.size(), 1);
  QCOMPARE(styles.at(0).at(1).value<CommentStyle>(), chosen);
  QCOMPARE(w.text->font().pointSizeF(), size);
  if (tooLong) {
    QCOMPARE(w.messenger.shown, QStringList{kCommentTooLongMessage});
    QCOMPARE(w.text->text(), QString());
    // An emptied text must also report its width, or the sheet would keep that of the old comment.
    QCOMPARE(widths.last().at(1).toString(), u"0"_s);
  } else {
    QVERIFY(w.messenger.shown.isEmpty());
    QCOMPARE(w.text->text(), u"ABCDEFGHIJ"_s);
  }
}

void CommentDialogTest::limitFollowsTheFont_data() {
  QTest::addColumn<QString>("paper");
  QTest::addColumn<double>("before");
  QTest::addColumn<double>("after");
  QTest::newRow("A4: 28 pt full, 14 pt takes more") << u"A4"_s << 28.0 << 14.0;
  QTest::newRow("B5: 14 pt, 28 pt holds it where it is") << u"B5"_s << 14.0 << 28.0;
}

// The limit is found again in the chosen font, looser or tighter, and the typing goes on
// in the text, not in the button that opened the dialog.
void CommentDialogTest::limitFollowsTheFont() {
  QFETCH(QString, paper);
  QFETCH(double, before);
  QFETCH(double, after);
  Window w;
  CommentStyle first;
  first.size = before;
  CommentStyle chosen;
  chosen.size = after;
  w.dialog.SetFontChooser([&](const CommentStyle&, QWidget*) { return std::optional(chosen); });
  w.dialog.Prepare({0, {}, first, first, paper, {}});
  w.dialog.show();
  QString typed;
  if (after < before) {
    QTest::keyClicks(w.text, u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"_s);
    typed = w.text->text();
    QVERIFY(WindowWidth(typed, before) > 4400);  // full at the first size
  } else {
    // Wider than the paper allows at the new size, yet not so wide that the font change
    // empties it.
    while (WindowWidth(typed, after) <= CommentEditor::kB5LimitTwips) typed += u'A';
    // Guards the setup: a wider text would be emptied by the font change, and the test would no
    // longer be about the typing limit.
    QVERIFY(WindowWidth(typed, after) <= CommentEditor::kFontChangeLimitTwips);
    QTest::keyClicks(w.text, typed);
    QCOMPARE(w.text->text(), typed);
  }
  auto* font = w.dialog.findChild<QPushButton*>(u"Command2"_s);
  // Puts the focus on the button first, so that finding it in the text box afterwards shows the
  // dialog moved it back.
  font->setFocus();
  w.Click("Command2");
  QCOMPARE(w.dialog.focusWidget(), w.text);
  QCOMPARE(w.text->text(), typed);
  // At the smaller size there is room for all three letters. At the larger size the text is
  // already past the limit: it stays whole, but takes nothing more.
  QTest::keyClicks(w.text, u"BCD"_s);
  if (after < before) {
    QCOMPARE(w.text->text(), typed + u"BCD"_s);
  } else {
    QCOMPARE(w.text->text(), typed);
  }
  QVERIFY(w.messenger.shown.isEmpty());
}

// The settings' default face is not installed on a free system: the list starts on the
// face it is drawn in, and keeps the settings' name when left alone.
void CommentDialogTest::fontDialogStartsOnAnInstalledFace() {
  const CommentStyle initial;
  // The test rests on this face being absent. Where it is installed, the test stops here.
  QVERIFY(!QFontDatabase::families().contains(initial.fontName));
  FontDialog dialog(initial);
  auto* name = dialog.findChild<QComboBox*>(u"FontName"_s);
  QVERIFY(QFontDatabase::families().contains(name->currentText()));
  // QFontInfo gives the family that is really used for drawing, after substitution. The list shows
  // that one, while Style() still returns the stored name.
  QCOMPARE(name->currentText(), QFontInfo(initial.Font()).family());
  QCOMPARE(dialog.Style().fontName, initial.fontName);
}

void CommentDialogTest::fileNameButton() {
  Window w;
  QSignalSpy widths(&w.dialog, &CommentDialog::MeasuredWidthChanged);
  w.dialog.Prepare({0, u"old"_s, CommentStyle{}, CommentStyle{}, u"A4"_s, u"photo.jpg"_s});
  w.Click("Command3");
  // The file name replaces the old comment and is not added to it. Its width is reported like that
  // of typed text.
  QCOMPARE(w.text->text(), u"photo.jpg"_s);
  QCOMPARE(widths.last().at(1).toString(),
           CommentEditor::WidthText(WindowWidth(u"photo.jpg"_s, 28)));
}

void CommentDialogTest::okStoresTextAndStyle() {
  Window w;
  CommentStyle style;
  style.underline = true;
  style.strikeout = true;  // kept through the window, not only what the text box shows
  w.dialog.Prepare({4, u"朝の海"_s, style, CommentStyle{}, u"B5"_s, {}});
  QSignalSpy confirmed(&w.dialog, &CommentDialog::Confirmed);
  // Moves the cursor behind the existing text, so the exclamation mark is added at its end.
  QTest::keyClick(w.text, Qt::Key_End);
  QTest::keyClicks(w.text, u"!"_s);
  w.Click("Command1");
  QCOMPARE(confirmed.size(), 1);
  QCOMPARE(confirmed.at(0).at(0).toInt(), 4);
  QCOMPARE(confirmed.at(0).at(1).toString(), u"朝の海!"_s);
  QCOMPARE(confirmed.at(0).at(2).value<CommentStyle>(), style);
  QCOMPARE(w.dialog.result(), int(QDialog::Accepted));
}

// Wired to a sheet the way the main window wires it.
void CommentDialogTest::closeBoxKeepsNewStyleOnly() {
  Sheet sheet;
  sheet.ApplyLayout(LayoutKind::Small6t);
  sheet.SetComment(2, u"旧コメント"_s, CommentStyle{});
  Window w;
  connect(&w.dialog, &CommentDialog::MeasuredWidthChanged, &sheet, &Sheet::SetMeasuredWidth);
  // A chosen font goes to the slot and also becomes the current style that the next font dialog
  // starts from. It takes effect at once, without waiting for OK.
  connect(&w.dialog, &CommentDialog::StyleApplied, &sheet, [&](int i, const CommentStyle& s) {
    sheet.SetCommentStyle(i, s);
    sheet.SetCurrentStyle(s);
  });
  connect(&w.dialog, &CommentDialog::Confirmed, &sheet, &Sheet::SetComment);
  CommentStyle chosen = Big();
  // At 10 pt an em is 200 twips, so the nine full-width characters take about 1800. The text is
  // therefore not emptied by the font change.
  chosen.size = 10;
  w.dialog.SetFontChooser([&](const CommentStyle&, QWidget*) { return std::optional(chosen); });
  w.dialog.Prepare({2,
                    sheet.SlotAt(2).comment,
                    sheet.SlotAt(2).commentStyle,
                    sheet.CurrentStyle(),
                    sheet.FrameCaption(),
                    {}});
  TypeText(w.text, u"は消える"_s);
  w.Click("Command2");
  w.dialog.show();
  // Closing without the OK button sends no Confirmed, so the sheet keeps its old comment.
  w.dialog.close();

  QCOMPARE(sheet.SlotAt(2).comment, u"旧コメント"_s);
  QCOMPARE(sheet.SlotAt(2).commentStyle, chosen);
  QCOMPARE(sheet.CurrentStyle(), chosen);
  // Widths are passed on during typing, so the sheet holds that of the discarded text, measured at
  // the 28 pt it was typed in and not at the chosen 10 pt.
  QCOMPARE(sheet.SlotAt(2).measuredWidth,
           CommentEditor::WidthText(WindowWidth(u"旧コメントは消える"_s, 28)));
}

void CommentDialogTest::fontDialogEditsEveryAttribute() {
  CommentStyle initial;
  initial.bold = initial.italic = initial.underline = true;
  initial.color = QColor(255, 0, 0);
  FontDialog dialog(initial);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Opening the dialog and reading it back must change nothing. Bold, italic and underline are set
  // beforehand so that a lost attribute would show.
  QCOMPARE(dialog.Style(), initial);

  dialog.findChild<QComboBox*>(u"FontName"_s)->setCurrentText(u"IPAGothic"_s);
  // Choosing italic alone also has to take away the bold that was set at the start.
  dialog.findChild<QComboBox*>(u"FontStyle"_s)->setCurrentIndex(1);  // 斜体
  dialog.findChild<QComboBox*>(u"FontSize"_s)->setCurrentText(u"10.5"_s);
  // Each click flips its box: strikeout goes on, and underline, set at the start, goes off.
  for (const QString& box : {u"Strikeout"_s, u"Underline"_s}) {
    auto* check = dialog.findChild<QCheckBox*>(box);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));  // the tick box
  }
  auto* color = dialog.findChild<QComboBox*>(u"FontColor"_s);
  color->setCurrentIndex(color->findText(u"青"_s));

  // Starts from the defaults, so bold and underline are expected to be off again.
  CommentStyle expected;
  expected.fontName = u"IPAGothic"_s;
  expected.italic = true;
  expected.size = 10.5;
  expected.strikeout = true;
  expected.color = QColor(0, 0, 255);
  QCOMPARE(dialog.Style(), expected);

  // A colour outside the list is kept, not replaced by the first entry.
  initial.color = QColor(1, 2, 3);
  QCOMPARE(FontDialog(initial).Style().color, QColor(1, 2, 3));
}

QTEST_MAIN(CommentDialogTest)
#include "comment_dialog_test.moc"
