// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "core/comment_style.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The window, and what it shows, to compare before a clearing command and after its undo.
struct Fixture : PrintingWindowFixture {
  using PrintingWindowFixture::PrintingWindowFixture;

  // Everything a person sees of the sheet, and what it prints from.
  QStringList State() const {
    // The entries are plain strings in a fixed order, so two snapshots can be compared index by
    // index, and a failed comparison shows which part of the window differs.
    QStringList s;
    s << u"frame "_s + window->findChild<QGroupBox*>(u"Frame1"_s)->title();
    for (int i = 0; i < kSlots; ++i) {
      const QPushButton* b = window->SlotButton(i);
      const Slot& slot = window->Page().SlotAt(i);
      // The picture is noted by its cacheKey, which copies of one image share. Undo therefore has
      // to bring back the same image; one loaded again from its file would get another key.
      s << u"slot %1 %2 %3 %4,%5 %6x%7 picture %8"_s.arg(i)
               .arg(b->text())
               .arg(b->isVisible() ? u"shown"_s : u"hidden"_s)
               .arg(b->x())
               .arg(b->y())
               .arg(b->width())
               .arg(b->height())
               .arg(slot.picture.cacheKey());
      // Slots from kCommentSlots on get no comment line. A width that was not measured leaves the
      // line ending in "pt " with nothing after it.
      if (i < kCommentSlots)
        s << u"comment %1 '%2' %3 %4pt %5"_s.arg(i)
                 .arg(slot.comment, slot.commentStyle.fontName)
                 .arg(slot.commentStyle.size)
                 .arg(slot.measuredWidth);
    }
    for (int box = 1; box <= 8; ++box) s << Box(u"Text"_s + QString::number(box))->text();
    for (int i = 0; i < 4; ++i) s << u"margin "_s + Box(u"Text9_"_s + QString::number(i))->text();
    for (const char* name : {"IDA4", "IDB5", "IDHagaki", "IDSmall8", "IDs4m2", "IDs4l1", "IDl1m1s2",
                             "IDMiddle4", "IDm2l1", "IDLarge2", "IDSmall6t", "IDText"}) {
      const QAction* a = Item(QString::fromLatin1(name));
      s << u"%1 %2 %3"_s.arg(QString::fromLatin1(name))
               .arg(a->isChecked() ? u"checked"_s : u"-"_s)
               .arg(a->isEnabled() ? u"enabled"_s : u"disabled"_s);
    }
    const auto g = PrintLayout(window->Page());
    // If PrintLayout gives no result, the print lines are left out and the list is shorter, which
    // a comparison with a full snapshot also catches.
    for (int i = 0; g && i < kSlots; ++i) {
      const Rect16& r = g->rects[size_t(i)];
      s << u"print %1 %2 %3,%4 %5x%6"_s.arg(i)
               .arg(int(g->inLayout[size_t(i)]))
               .arg(r.x)
               .arg(r.y)
               .arg(r.width)
               .arg(r.height);
    }
    return s;
  }
};

}  // namespace

// Undo after a command that clears the sheet: one level, back to what was shown.
class UndoTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // Test mode redirects the standard paths, so the settings of whoever runs the tests are
    // neither read nor changed. Both calls come before the first window is made.
    QStandardPaths::setTestModeEnabled(true);
    InstallFontSubstitutions();
  }
  void undoOfAClearingCommand_data();
  void undoOfAClearingCommand();
  void laterEditsDropTheUndoStep_data();
  void laterEditsDropTheUndoStep();
  void failedCommandKeepsTheUndoStep();
  void ctrlZInASizeBox_data();
  void ctrlZInASizeBox();
  void startupLeavesNothingToUndo();
};

void UndoTest::undoOfAClearingCommand_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("caption");  // of the undo item once the command ran
  QTest::newRow("layout item") << u"IDLarge2"_s << u"元に戻す（レイアウトの変更）(&U)"_s;
  // The sheet is already in this layout when the command runs. Choosing it again still clears the
  // sheet, so it must leave an undo step too.
  QTest::newRow("same layout again") << u"IDSmall6t"_s << u"元に戻す（レイアウトの変更）(&U)"_s;
  QTest::newRow("paper item") << u"IDHagaki"_s << u"元に戻す（用紙の変更）(&U)"_s;
  QTest::newRow("new-sheet dialog, B5 then 中4") << u"ID_New"_s << u"元に戻す（新規作成）(&U)"_s;
  QTest::newRow("設定読込 of a B5 middle4 file") << u"ID_Load"_s << u"元に戻す（設定読込）(&U)"_s;
}

void UndoTest::undoOfAClearingCommand() {
  QFETCH(QString, command);
  QFETCH(QString, caption);
  // Declared before the fixture, which is given its address, so that the printer is destroyed
  // after the window.
  FakePrinter caps = FakePrinter::WithOffsetsMm(4);
  Fixture f(&caps);
  QFile settings(f.program.filePath(u"zunela.set"_s));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  // Read by the ID_Load row. Its paper, layout and X shift (7 against the 5 typed below) differ
  // from the composed sheet, so loading has something to change and undo something to bring back.
  settings.write("B5\r\nm4\r\n4:100\r\nX:7\r\n");
  settings.close();

  // A composed sheet: the comment layout, pictures in every slot (each takes its file
  // name as comment), one comment typed, sizes and shift typed.
  f.Item(u"IDSmall6t"_s)->trigger();
  f.FillSlots();
  f.window->Page().SetComment(2, u"夕焼け"_s, CommentStyle());
  f.Type(u"Text1"_s, u"70"_s);
  f.Type(u"Text2"_s, u"52"_s);
  f.Type(u"Text7"_s, u"5"_s);
  f.Type(u"Text8"_s, u"12"_s);
  // An enabled menu item must mean that the page has a step to undo. The reverse is not asked
  // here.
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled() || f.window->Page().CanUndo());
  const QStringList before = f.State();
  // Makes sure the snapshot holds the typed comment in the default style. The text ends in a space
  // because SetComment, called straight on the page, leaves no measured width.
  QVERIFY(before.contains(u"comment 2 '夕焼け' ＭＳ Ｐゴシック 28pt "_s));

  // Serves the ID_New row. The dialog has to be the active window before it is clicked; if it does
  // not become active in time, the answer is Rejected and the check for a changed sheet fails.
  f.answer = [](QDialog& d) {
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
    for (const auto* name : {"Option1_1", "Option2_4"}) {
      auto* option = d.findChild<QRadioButton*>(QString::fromLatin1(name));
      // The click goes to the button's mark at its left edge. The middle of a button wider than
      // its label can lie outside the area that reacts.
      QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    QTest::mouseClick(d.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    return d.result();
  };
  f.Item(command)->trigger();
  QVERIFY(f.messenger.shown.isEmpty());
  const QStringList after = f.State();
  // Without this check, a command that changed nothing would let the comparison after undo pass as
  // well.
  QVERIFY(after != before);
  QVERIFY(f.Item(u"ID_Undo"_s)->isEnabled());
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), caption);

  // Ctrl+Z, as a person presses it in the window.
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  // A slot button takes the focus because a size box with an edit of its own would use Ctrl+Z for
  // itself, as ctrlZInASizeBox shows.
  f.window->SlotButton(0)->setFocus();
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  const QStringList undone = f.State();
  // Comparing entry by entry first reports the first difference with both texts. value() gives an
  // empty string past the end, and the comparison of whole lists below catches surplus entries.
  for (int i = 0; i < int(before.size()); ++i) QCOMPARE(undone.value(i), before[i]);
  QCOMPARE(undone, before);
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());

  // One level only: a second undo changes nothing.
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  // The menu item is tried as well as the key, since either could reach the page.
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
}

void UndoTest::laterEditsDropTheUndoStep_data() {
  QTest::addColumn<QString>("edit");
  QTest::newRow("pictures placed") << u"pictures"_s;
  QTest::newRow("a size typed") << u"size"_s;
  QTest::newRow("a comment written") << u"comment"_s;
  QTest::newRow("the shift typed") << u"shift"_s;
  // The test reads this text by its start and its end: "all" makes three of the edits and "load"
  // adds the failed loading after them.
  QTest::newRow("pictures, comment and shift, then a 設定読込 without a file") << u"all, load"_s;
}

// Undo brings back the sheet a clearing command replaced only while nothing was done
// since: after any edit it is gone, and Ctrl+Z keeps what was composed.
void UndoTest::laterEditsDropTheUndoStep() {
  QFETCH(QString, edit);
  Fixture f;
  f.Item(u"IDs4m2"_s)->trigger();
  // The step has to exist first, or its absence after the edit would prove nothing.
  QVERIFY(f.Item(u"ID_Undo"_s)->isEnabled());
  if (edit == u"pictures"_s || edit.startsWith(u"all"_s)) f.FillSlots();
  if (edit == u"size"_s) f.Type(u"Text1"_s, u"45"_s);
  if (edit == u"comment"_s || edit.startsWith(u"all"_s))
    f.window->Page().SetComment(2, u"夕焼け"_s, CommentStyle());
  if (edit == u"shift"_s || edit.startsWith(u"all"_s)) {
    f.Type(u"Text7"_s, u"7"_s);
    f.Type(u"Text8"_s, u"3"_s);
  }
  if (edit.endsWith(u"load"_s)) {
    // Loading can only fail once the file is gone. The failure must not bring back the step that
    // the edits before it dropped.
    QVERIFY(QFile::remove(f.program.filePath(u"zunela.set"_s)));
    f.Item(u"ID_Load"_s)->trigger();
    QCOMPARE(f.messenger.shown, QStringList{u"設定ファイル「zunela.set」が検出できません。"_s});
  }
  // Taken after the edits, so the last comparison shows that Ctrl+Z left them alone.
  const QStringList composed = f.State();
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
  // With no step left, the caption also loses the name of the command in brackets.
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), u"元に戻す(&U)"_s);

  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->SlotButton(0)->setFocus();
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.State(), composed);
}

void UndoTest::failedCommandKeepsTheUndoStep() {
  Fixture f;
  const QStringList before = f.State();
  f.Item(u"IDLarge2"_s)->trigger();
  QVERIFY(QFile::remove(f.program.filePath(u"zunela.set"_s)));
  f.Item(u"ID_Load"_s)->trigger();  // tells that the file is missing, changes nothing
  QCOMPARE(f.messenger.shown, QStringList{u"設定ファイル「zunela.set」が検出できません。"_s});
  // The caption still names the layout change and not the loading: a command that fails before it
  // changes the sheet must not replace the step.
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), u"元に戻す（レイアウトの変更）(&U)"_s);
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
}

void UndoTest::ctrlZInASizeBox_data() {
  QTest::addColumn<bool>("typed");  // the box has its own edit to undo
  QTest::newRow("nothing typed: the sheet's undo") << false;
  QTest::newRow("a size typed: the box's own undo") << true;
}

void UndoTest::ctrlZInASizeBox() {
  QFETCH(bool, typed);
  Fixture f;
  const QStringList before = f.State();
  f.Item(u"IDLarge2"_s)->trigger();
  const QStringList cleared = f.State();
  QLineEdit* box = f.Box(u"Text1"_s);
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  box->setFocus();
  if (typed) {
    // Selecting everything first makes the 9 replace the size instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, u"9"_s);
    QCOMPARE(box->text(), u"9"_s);
  }
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  // With an edit in the box, Ctrl+Z restores its text and the sheet stays cleared. Without one,
  // the same key reaches the sheet's undo. State() includes the box texts, so a 9 left behind
  // would fail too.
  QCOMPARE(f.State(), typed ? cleared : before);
}

void UndoTest::startupLeavesNothingToUndo() {
  Fixture f;
  QFile settings(f.program.filePath(u"zunela.set"_s));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("B5\r\nl2\r\n");
  settings.close();
  // Called again by hand, because the fixture was built before this file was written.
  f.window->Form_Load();  // start-up, reading a paper and a layout
  // Shows that the file really was read; otherwise a disabled undo item would say nothing about
  // start-up.
  QCOMPARE(f.window->findChild<QGroupBox*>(u"Frame1"_s)->title(), u"B5"_s);
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
  const QStringList before = f.State();
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
  // A dialog closed without a choice keeps nothing to undo either.
  f.answer = [](QDialog& d) {
    d.show();
    QTest::mouseClick(d.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    return d.result();
  };
  f.Item(u"ID_New"_s)->trigger();
  // Shows that the dialog did open and was answered, so the disabled item below is the result of
  // closing it.
  QCOMPARE(f.dialogs, QStringList{u"Dialog"_s});
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
