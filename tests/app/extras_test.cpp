/*
 * Drives the real main window through its undo, calibration, PDF export and plain-paper commands
 * and checks what a user would see or get on disk. Each test builds a Fixture, which answers
 * dialogs and messages from a script and sends printing to a PDF in a temporary folder. Undo tests
 * compare snapshots of the whole window taken with State before and after a command. The PDF test
 * instead measures the written file with external tools and compares it with the rectangles from
 * PrintLayout. Functions ending in _data supply the rows that the test of the same name fetches.
 */
#include "fake_printer.h"
#include "page_measure.h"
#include "scripted_messenger.h"
#include "scripted_save_dialog.h"
#include "window_driving.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"
#include "print/calibration_dialog.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/qt_printer.h"
#include "print/sheet_geometry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
namespace pm = page_measure;
using pm::Distance;

namespace {

// Returns a tool's standard output, or an empty string when it does not start, takes over 60
// seconds or exits with an error. Callers need no separate check, as they look for text that an
// empty result cannot contain.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The real main window composing sheets from real JPEG files; printing goes to a
// PDF file, every dialog and message is answered by the test.
struct Fixture {
  // The window is declared after the folders, printers and messenger it works with, so it is
  // destroyed before them.
  QTemporaryDir program;
  QTemporaryDir pictures;
  FakePrinter caps;
  QtPrinter printer;
  ScriptedMessenger messenger;
  // Not owned: the window takes the dialog over, and this pointer is kept to script its answer and
  // read its calls.
  ScriptedSaveDialog* pdfDialog = nullptr;
  std::unique_ptr<MainWindow> window;
  QStringList dialogs;
  // Runs in place of a dialog's own event loop and returns its result. While it is empty, dialogs
  // are rejected.
  std::function<int(QDialog&)> answer;

  // caps null: no printer at all.
  explicit Fixture(const FakePrinter* withCaps = nullptr) {
    // An empty settings file is there before Form_Load runs. Tests that need other contents
    // overwrite it, and tests of a missing file delete it.
    QFile settings(program.filePath(u"zunela.set"_s));
    settings.open(QIODevice::WriteOnly);
    settings.close();
    // The caller's printer is copied and the window is given the copy, so later changes to the
    // caller's object have no effect.
    if (withCaps) caps = *withCaps;
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    // The existence of printed.pdf is how the tests tell whether anything was sent to the printer.
    printer.Device().setOutputFileName(program.filePath(u"printed.pdf"_s));
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    window = std::make_unique<MainWindow>(program.path(), withCaps ? &caps : nullptr, messenger);
    window->SetSessionPrinter(&printer);
    auto dialog = std::make_unique<ScriptedSaveDialog>();
    // The raw pointer has to be taken before the move empties the unique_ptr.
    pdfDialog = dialog.get();
    window->SetPdfSaveDialog(std::move(dialog));
    window->SetBeep([] {});
    window->SetDialogRunner([this](QDialog& d) {
      // The name is noted before the answer runs, so a rejected dialog is listed too.
      dialogs << d.objectName();
      return answer ? answer(d) : int(QDialog::Rejected);
    });
    window->show();
    window->activateWindow();
    window->Form_Load();
  }

  QAction* Item(const QString& name) const { return window->Item(name); }
  QLineEdit* Box(const QString& name) const { return window->findChild<QLineEdit*>(name); }

  // Goes through key events instead of setText, so the box reacts as it does to a user. The old
  // text is selected and deleted first, because the keys would otherwise be added to it.
  void Type(const QString& box, const QString& keys) const {
    QLineEdit* edit = Box(box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
  }

  void FillSlots() const { FillSlotsWithColours(*window, pictures.path()); }

  // Everything a person sees of the sheet, and what it prints from.
  QStringList State() const {
    // One line of text per item makes two states comparable as lists, and a failed comparison
    // shows which item differs.
    QStringList s;
    s << u"frame "_s + window->findChild<QGroupBox*>(u"Frame1"_s)->title();
    for (int i = 0; i < kSlots; ++i) {
      const QPushButton* b = window->SlotButton(i);
      // The picture enters by its cacheKey, so an undo must bring back the same image data, not
      // just a picture of equal size.
      const Slot& slot = window->Page().SlotAt(i);
      s << u"slot %1 %2 %3 %4,%5 %6x%7 picture %8"_s.arg(i)
               .arg(b->text())
               .arg(b->isVisible() ? u"shown"_s : u"hidden"_s)
               .arg(b->x())
               .arg(b->y())
               .arg(b->width())
               .arg(b->height())
               .arg(slot.picture.cacheKey());
      if (i < kCommentSlots)
        s << u"comment %1 '%2' %3 %4pt %5"_s.arg(i)
                 .arg(slot.comment, slot.commentStyle.fontName)
                 .arg(slot.commentStyle.size)
                 .arg(slot.measuredWidth);
    }
    // Text1 to Text8 are read by number; the four margin boxes form a control array, Text9_0 to
    // Text9_3.
    for (int box = 1; box <= 8; ++box) s << Box(u"Text"_s + QString::number(box))->text();
    for (int i = 0; i < 4; ++i) s << u"margin "_s + Box(u"Text9_"_s + QString::number(i))->text();
    for (const char* name : {"IDA4", "IDB5", "IDHagaki", "IDSmall8", "IDs4m2", "IDs4l1", "IDl1m1s2",
                             "IDMiddle4", "IDm2l1", "IDLarge2", "IDSmall6t", "IDText"}) {
      const QAction* a = Item(QString::fromLatin1(name));
      s << u"%1 %2 %3"_s.arg(QString::fromLatin1(name))
               .arg(a->isChecked() ? u"checked"_s : u"-"_s)
               .arg(a->isEnabled() ? u"enabled"_s : u"disabled"_s);
    }
    // When the sheet has no geometry the loop does not run and the state has no print lines, which
    // still differs from a state that has them.
    const auto g = PrintLayout(window->Page());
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

// Lets a test table hold PaperKind values, which QTest keeps by meta-type. It has to stand at
// namespace scope, before the first use.
Q_DECLARE_METATYPE(PaperKind)

class ExtrasTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QTest runs this once before the tests. Test mode moves the standard paths away from the user's
  // own folders, and the font substitutions must be in place before the first window is made.
  void initTestCase() {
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
  void calibrationDialogProposesTheShift_data();
  void calibrationDialogProposesTheShift();
  void pdfAtOneToOne_data();
  void pdfAtOneToOne();
  void pdfNotWritten_data();
  void pdfNotWritten();
  void cancelledPlainPaperSheets_data();
  void cancelledPlainPaperSheets();
};

void ExtrasTest::undoOfAClearingCommand_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("caption");  // of the undo item once the command ran
  QTest::newRow("layout item") << u"IDLarge2"_s << u"元に戻す（レイアウトの変更）(&U)"_s;
  // The test already chooses IDSmall6t while composing, so this row picks the layout in force a
  // second time: it still clears the sheet and still has to be undoable.
  QTest::newRow("same layout again") << u"IDSmall6t"_s << u"元に戻す（レイアウトの変更）(&U)"_s;
  QTest::newRow("paper item") << u"IDHagaki"_s << u"元に戻す（用紙の変更）(&U)"_s;
  QTest::newRow("new-sheet dialog, B5 then 中4") << u"ID_New"_s << u"元に戻す（新規作成）(&U)"_s;
  QTest::newRow("設定読込 of a B5 middle4 file") << u"ID_Load"_s << u"元に戻す（設定読込）(&U)"_s;
}

// Composes a sheet, runs one clearing command, then expects a single Ctrl+Z to restore the
// snapshot exactly and a second one to do nothing.
void ExtrasTest::undoOfAClearingCommand() {
  QFETCH(QString, command);
  QFETCH(QString, caption);
  FakePrinter caps = FakePrinter::WithOffsetsMm(4);
  Fixture f(&caps);
  // Written after the fixture has started up, so the window began with the empty file and these
  // contents are read only if the row's command is ID_Load.
  QFile settings(f.program.filePath(u"zunela.set"_s));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("B5\r\nm4\r\n4:100\r\nX:7\r\n");
  settings.close();

  // A composed sheet: the comment layout, pictures in every slot (each takes its file
  // name as comment), one comment typed, sizes and shift typed.
  f.Item(u"IDSmall6t"_s)->trigger();
  f.FillSlots();
  // Replaces the file name that filling the slot left as its comment, so the snapshot holds a
  // typed comment beside automatic ones.
  f.window->Page().SetComment(2, u"夕焼け"_s, CommentStyle());
  f.Type(u"Text1"_s, u"70"_s);
  f.Type(u"Text2"_s, u"52"_s);
  f.Type(u"Text7"_s, u"5"_s);
  f.Type(u"Text8"_s, u"12"_s);
  // An enabled undo item must mean that the sheet really has a step to undo; a disabled one
  // passes.
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled() || f.window->Page().CanUndo());
  const QStringList before = f.State();
  // The list compares whole entries, so text, font and size must match together. It shows that the
  // snapshot really holds the typed comment.
  QVERIFY(before.contains(u"comment 2 '夕焼け' ＭＳ Ｐゴシック 28pt "_s));

  // Used by the ID_New row, whose command opens a dialog. If the dialog never becomes active it is
  // rejected, and the check that the sheet changed then fails.
  f.answer = [](QDialog& d) {
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
    for (const auto* name : {"Option1_1", "Option2_4"}) {
      auto* option = d.findChild<QRadioButton*>(QString::fromLatin1(name));
      // Clicks 6 pixels from the left edge, on the round mark: a radio button ignores clicks in
      // the empty space beside its text.
      QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    QTest::mouseClick(d.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    // The dialog was shown without exec, so its outcome is read from result after the click has
    // closed it.
    return d.result();
  };
  f.Item(command)->trigger();
  QVERIFY(f.messenger.shown.isEmpty());
  const QStringList after = f.State();
  QVERIFY(after != before);
  QVERIFY(f.Item(u"ID_Undo"_s)->isEnabled());
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), caption);

  // Ctrl+Z, as a person presses it in the window.
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  // A slot button takes the focus because a text box would handle Ctrl+Z itself, as
  // ctrlZInASizeBox shows.
  f.window->SlotButton(0)->setFocus();
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  const QStringList undone = f.State();
  // Comparing entry by entry first names the item that was not restored. The comparison of whole
  // lists after it also catches extra entries.
  for (int i = 0; i < int(before.size()); ++i) QCOMPARE(undone.value(i), before[i]);
  QCOMPARE(undone, before);
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());

  // One level only: a second undo changes nothing.
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
}

void ExtrasTest::laterEditsDropTheUndoStep_data() {
  QTest::addColumn<QString>("edit");
  QTest::newRow("pictures placed") << u"pictures"_s;
  QTest::newRow("a size typed") << u"size"_s;
  QTest::newRow("a comment written") << u"comment"_s;
  QTest::newRow("the shift typed") << u"shift"_s;
  // The test looks at the start and end of this text: "all" asks for pictures, comment and shift,
  // "load" for a load after them.
  QTest::newRow("pictures, comment and shift, then a 設定読込 without a file") << u"all, load"_s;
}

// Undo brings back the sheet a clearing command replaced only while nothing was done
// since: after any edit it is gone, and Ctrl+Z keeps what was composed.
void ExtrasTest::laterEditsDropTheUndoStep() {
  QFETCH(QString, edit);
  Fixture f;
  f.Item(u"IDs4m2"_s)->trigger();
  // Makes sure a step exists before the edit; without this the test could pass because the command
  // never stored one.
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
    // With the file gone the load only reports it. Neither the earlier edits nor the failed load
    // may leave a step behind.
    QVERIFY(QFile::remove(f.program.filePath(u"zunela.set"_s)));
    f.Item(u"ID_Load"_s)->trigger();
    QCOMPARE(f.messenger.shown, QStringList{u"設定ファイル「zunela.set」が検出できません。"_s});
  }
  const QStringList composed = f.State();
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
  // With nothing to undo the caption names no command.
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), u"元に戻す(&U)"_s);

  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->SlotButton(0)->setFocus();
  QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.State(), composed);
}

// A command that fails before changing the sheet must not use up or replace the stored step: the
// undo afterwards still takes back the layout change made before the failed load.
void ExtrasTest::failedCommandKeepsTheUndoStep() {
  Fixture f;
  // Taken before the layout change, as that is the state the undo has to return to.
  const QStringList before = f.State();
  f.Item(u"IDLarge2"_s)->trigger();
  QVERIFY(QFile::remove(f.program.filePath(u"zunela.set"_s)));
  f.Item(u"ID_Load"_s)->trigger();  // tells that the file is missing, changes nothing
  QCOMPARE(f.messenger.shown, QStringList{u"設定ファイル「zunela.set」が検出できません。"_s});
  QCOMPARE(f.Item(u"ID_Undo"_s)->text(), u"元に戻す（レイアウトの変更）(&U)"_s);
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
}

void ExtrasTest::ctrlZInASizeBox_data() {
  QTest::addColumn<bool>("typed");  // the box has its own edit to undo
  QTest::newRow("nothing typed: the sheet's undo") << false;
  QTest::newRow("a size typed: the box's own undo") << true;
}

// Ctrl+Z in a box has two possible meanings. With nothing typed it reaches the sheet and takes
// back the layout command; after typing it takes back the typing alone, and the sheet stays as the
// command left it.
void ExtrasTest::ctrlZInASizeBox() {
  QFETCH(bool, typed);
  Fixture f;
  const QStringList before = f.State();
  f.Item(u"IDLarge2"_s)->trigger();
  // The state after the command is what must remain once the box has undone its own edit.
  const QStringList cleared = f.State();
  QLineEdit* box = f.Box(u"Text1"_s);
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  box->setFocus();
  if (typed) {
    box->selectAll();
    // The selected text is replaced by the key, so the box holds exactly "9".
    QTest::keyClicks(box, u"9"_s);
    QCOMPARE(box->text(), u"9"_s);
  }
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.State(), typed ? cleared : before);
}

void ExtrasTest::startupLeavesNothingToUndo() {
  Fixture f;
  QFile settings(f.program.filePath(u"zunela.set"_s));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("B5\r\nl2\r\n");
  settings.close();
  // Start-up runs a second time, now with a paper and a layout to read. Both change the sheet as a
  // menu command would, yet neither may be offered for undo.
  f.window->Form_Load();  // start-up, reading a paper and a layout
  // The frame title shows that the file was really read; without this check the test would pass on
  // an ignored file.
  QCOMPARE(f.window->findChild<QGroupBox*>(u"Frame1"_s)->title(), u"B5"_s);
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
  const QStringList before = f.State();
  // Triggering the item must leave the sheet as start-up made it.
  f.Item(u"ID_Undo"_s)->trigger();
  QCOMPARE(f.State(), before);
  // A dialog closed without a choice keeps nothing to undo either.
  f.answer = [](QDialog& d) {
    d.show();
    QTest::mouseClick(d.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    return d.result();
  };
  f.Item(u"ID_New"_s)->trigger();
  QCOMPARE(f.dialogs, QStringList{u"Dialog"_s});
  QVERIFY(!f.Item(u"ID_Undo"_s)->isEnabled());
}

// The rows measure from a mark meant to lie 20 mm from the left and top edges, with spans of 150
// and 250 mm. A reading of 18.4 is 1.6 mm short and proposes 2; 19.5 is 0.5 short and proposes 0.
// A reading of 22.1 would need a negative shift, which cannot be entered. A span of 150.2 against
// 150 is a scale of 100.1 %.
void ExtrasTest::calibrationDialogProposesTheShift_data() {
  QTest::addColumn<bool>("print");
  QTest::addColumn<QStringList>("typed");  // left, top, horizontal span, vertical span
  QTest::addColumn<bool>("applies");
  QTest::addColumn<QString>("shift");  // Text7 Text8 afterwards
  QTest::addColumn<QString>("says");
  QTest::newRow("printed, 1.6 mm left and 0.5 mm high")
      << true << QStringList{u"18.4"_s, u"19.5"_s, u"150"_s, u"250"_s} << true << u"2 0"_s
      << u"右へ 2 mm、下へ 0 mm シフトすると、正しい位置に印刷されます。"_s;
  QTest::newRow("measuring a sheet printed before")
      << false << QStringList{u"17"_s, u"16.6"_s, u"150.2"_s, u"249.8"_s} << true << u"3 3"_s
      << u"倍率：横 100.1 %、縦 99.9 %"_s;
  QTest::newRow("a correction to the left cannot be written")
      << false << QStringList{u"22.1"_s, u"20"_s, u"150"_s, u"250"_s} << false << u"9 9"_s
      << u"印刷が右へ約 2.1 mm ずれています。左へはシフトできないので、プリンタの設定で印刷位置（余白）を調整してください。"_s;
  QTest::newRow("a scaling printer is told how to stop it")
      << false << QStringList{u"19.8"_s, u"19.8"_s, u"148.8"_s, u"248"_s} << true << u"0 0"_s
      << u"プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。"_s;
}

void ExtrasTest::calibrationDialogProposesTheShift() {
  QFETCH(bool, print);
  QFETCH(QStringList, typed);
  QFETCH(bool, applies);
  QFETCH(QString, shift);
  QFETCH(QString, says);
  Fixture f;
  // Starting from 9 shows two things: an applied proposal replaces the old shift instead of adding
  // to it, and a refused one leaves it alone.
  f.Type(u"Text7"_s, u"9"_s);
  f.Type(u"Text8"_s, u"9"_s);
  QString shown;
  bool applyEnabled = false;
  f.answer = [&](QDialog& d) {
    d.show();
    const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
    for (int i = 0; i < 4; ++i) {
      auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(names[i]));
      box->setFocus();
      QTest::keyClicks(box, typed[i]);
      // The boxes must take each reading exactly as typed. If one drops or changes a character,
      // the dialog is rejected before any advice is read.
      if (box->text() != typed[i]) return int(QDialog::Rejected);
    }
    // Text and button state are copied out here, because the dialog may be gone once the command
    // returns.
    shown = d.findChild<QLabel*>(u"Label5"_s)->text();
    auto* apply = d.findChild<QPushButton*>(u"Command1"_s);
    applyEnabled = apply->isEnabled();
    // When applying is not possible the other button closes the dialog, and the shift must stay at
    // 9 9.
    QTest::mouseClick(applyEnabled ? apply : d.findChild<QPushButton*>(u"Command2"_s),
                      Qt::LeftButton);
    return d.result();
  };
  // Yes prints the sheet first, while No goes on with a sheet printed earlier; the dialog opens in
  // both cases.
  f.messenger.answers = {print ? Messenger::Answer::Yes : Messenger::Answer::No};
  f.Item(u"ID_Calibrate"_s)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{kCalibrationQuestion});
  QCOMPARE(f.dialogs, QStringList{u"FormCalibrate"_s});
  QCOMPARE(QFile::exists(f.program.filePath(u"printed.pdf"_s)), print);
  // The advice has several lines, and the expected sentence must be one whole line of it.
  QVERIFY2(shown.split(u'\n').contains(says), qPrintable(shown));
  QCOMPARE(applyEnabled, applies);
  QCOMPARE(f.Box(u"Text7"_s)->text() + u' ' + f.Box(u"Text8"_s)->text(), shift);
}

void ExtrasTest::pdfAtOneToOne_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("layoutItem");
  // At 600 dpi, 100 px is 4.23 mm, 59 px is 2.50 mm and 71 px is 3.01 mm.
  QTest::addColumn<int>("offsetPx");  // the printer's offsets at 600 dpi; -1: no printer
  QTest::addColumn<QString>("shift");
  // A point is 1/72 inch, so the 210 mm of A4 give 210 / 25.4 * 72 = 595.276.
  QTest::addColumn<QString>("pageSize");  // pdfinfo's line
  QTest::newRow("A4 small8, no printer")
      << PaperKind::A4 << u"IDSmall8"_s << -1 << u"0 0"_s << u"595.276 x 841.89 pts (A4)"_s;
  QTest::newRow("A4 large2, printer offsets 100 px, shifted 3 right 7 down")
      << PaperKind::A4 << u"IDLarge2"_s << 100 << u"3 7"_s << u"595.276 x 841.89 pts (A4)"_s;
  QTest::newRow("B5 s4m2, printer offsets 59 px")
      << PaperKind::B5 << u"IDs4m2"_s << 59 << u"0 0"_s << u"515.905 x 728.504 pts"_s;
  QTest::newRow("はがき middle4, no printer, shifted 2 right")
      << PaperKind::Hagaki << u"IDMiddle4"_s << -1 << u"2 0"_s << u"283.465 x 419.528 pts"_s;
  QTest::newRow("A4 comment layout, printer offsets 71 px")
      << PaperKind::A4 << u"IDSmall6t"_s << 71 << u"0 0"_s << u"595.276 x 841.89 pts (A4)"_s;
}

// The PDF's page is the paper, the pictures land where the geometry puts them on
// the printer the sheet was made for, and viewers are asked not to scale it.
void ExtrasTest::pdfAtOneToOne() {
  QFETCH(PaperKind, paper);
  QFETCH(QString, layoutItem);
  QFETCH(int, offsetPx);
  QFETCH(QString, shift);
  QFETCH(QString, pageSize);
  // The tools are looked for before anything is built, so a machine without them skips the row
  // instead of failing it.
  for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages", "pdftotext", "qpdf"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP("poppler-utils or qpdf not installed");
  }
  FakePrinter caps;
  caps.dpiX = caps.dpiY = 600;
  // The -1 of a row without a printer becomes 0; the caps are then not passed to the fixture at
  // all.
  caps.offsetX = caps.offsetY = std::max(0, offsetPx);
  Fixture f(offsetPx >= 0 ? &caps : nullptr);
  // The paper comes first, then the layout, and the pictures last, because paper and layout
  // commands clear the sheet.
  f.window->Page().ApplyPaper(paper);
  f.Item(layoutItem)->trigger();
  f.FillSlots();
  // The row gives the shift as "right down": "3 7" puts 3 into Text7 and 7 into Text8.
  f.Type(u"Text7"_s, shift.section(u' ', 0, 0));
  f.Type(u"Text8"_s, shift.section(u' ', 1, 1));

  const QString path = f.pictures.filePath(u"シート"_s);
  // The program has to add the suffix itself, which the check for path plus ".pdf" below confirms.
  f.pdfDialog->answer = path;  // typed without a suffix
  f.Item(u"ID_PdfSave"_s)->trigger();
  QCOMPARE(f.pdfDialog->calls.size(), 1);
  QCOMPARE(f.pdfDialog->calls[0].fileName, u"zunela.pdf"_s);
  QCOMPARE(f.pdfDialog->calls[0].filter, u"PDFファイル (*.pdf)"_s);
  QVERIFY(f.messenger.shown.isEmpty());
  const QString pdf = path + u".pdf"_s;
  QVERIFY(QFile::exists(pdf));
  QVERIFY(!QFile::exists(f.program.filePath(u"printed.pdf"_s)));  // the printer printed nothing
  // Qt's own file, written beside it first, is gone.
  QCOMPARE(QDir(f.pictures.path()).entryList({u"*.pdf"_s}, QDir::Files | QDir::Hidden),
           QStringList{u"シート.pdf"_s});

  const QSizeF paperMm = PaperSizeMm(paper);
  const QString info = Run(u"pdfinfo"_s, {pdf});
  // The numbers are captured as well as compared as text, so the page can also be checked in
  // millimetres against PaperSizeMm.
  const QRegularExpressionMatch size =
      QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(info);
  QVERIFY2(size.hasMatch(), qPrintable(info));
  QVERIFY2(info.contains(u"Page size:       "_s + pageSize), qPrintable(info));
  // Within 0.01 mm of the paper, as far as pdfinfo's three decimals tell.
  QVERIFY(std::abs(pm::PtToMm(size.captured(1).toDouble()) - paperMm.width()) < 0.01);
  QVERIFY(std::abs(pm::PtToMm(size.captured(2).toDouble()) - paperMm.height()) < 0.01);
  QVERIFY(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
  // The viewer preference sits in the document catalogue.
  const QString trailer = Run(u"qpdf"_s, {u"--show-object=trailer"_s, pdf});
  const QRegularExpressionMatch root = QRegularExpression(u"/Root (\\d+) 0 R"_s).match(trailer);
  QVERIFY2(root.hasMatch(), qPrintable(trailer));
  const QString catalogue = Run(u"qpdf"_s, {u"--show-object="_s + root.captured(1), pdf});
  QVERIFY2(catalogue.contains(u"/ViewerPreferences << /PrintScaling /None >>"_s),
           qPrintable(catalogue));

  const auto g = PrintLayout(f.window->Page());
  QVERIFY(g);
  // PrintLayout counts from the corner of the printable area, the PDF page from the corner of the
  // paper, so the printer's offset is added back. Without a printer both corners are the same.
  const double origin = offsetPx < 0 ? 0 : pm::PxToMm(offsetPx, 600);
  // At 600 dpi an A4 width of 210 mm is 4960.6 pixels, which rounds up to 4961.
  const QImage page = pm::Rasterise(pdf, 600, u"pdftoppm"_s, f.pictures.path());
  QVERIFY(!page.isNull());
  // The rasteriser covers the page with whole pixels, the last one partly.
  QCOMPARE(page.size(), QSize(int(std::ceil(pm::MmToPx(paperMm.width(), 600))),
                              int(std::ceil(pm::MmToPx(paperMm.height(), 600)))));

  // The embedded pictures have the printed size at 600 dpi, not the files' pixels.
  const QStringList images =
      Run(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
  double maxError = 0;
  int printed = 0;
  for (int i = 0; i < kSlots; ++i) {
    // The comment layout prints six pictures, so slots from kCommentSlots on are passed over
    // although they have rectangles.
    if (!g->inLayout[size_t(i)] || (g->commentMode && i >= kCommentSlots)) continue;
    const Rect16& r = g->rects[size_t(i)];
    const QRectF want(origin + pm::TwipsToMm(r.x), origin + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    const QColor colour = kSlotColours[size_t(i)];
    // The search covers half a millimetre around the expected place, so a misplaced edge is
    // measured and not cut off. A pixel counts as picture when it is closer to the slot's own
    // colour than to white, which settles blended edge pixels.
    const pm::Box box = pm::Find(page, 600, want.adjusted(-0.5, -0.5, 0.5, 0.5), [&](QRgb p) {
      return Distance(p, colour) < Distance(p, Qt::white);
    });
    QVERIFY2(!box.Empty(), qPrintable(u"slot %1 missing"_s.arg(i)));
    const QRectF got = box.Mm(600);
    const double errors[4] = {got.left() - want.left(), got.top() - want.top(),
                              got.right() - want.right(), got.bottom() - want.bottom()};
    for (const double e : errors) {
      maxError = std::max(maxError, std::abs(e));
      // One pixel at 600 dpi is 0.042 mm, so the tolerance of 0.05 mm allows an edge to be off by
      // about one pixel.
      QVERIFY2(std::abs(e) <= 0.05, qPrintable(u"slot %1 edges off by %2 %3 %4 %5 mm"_s.arg(i)
                                                   .arg(errors[0], 0, 'f', 3)
                                                   .arg(errors[1], 0, 'f', 3)
                                                   .arg(errors[2], 0, 'f', 3)
                                                   .arg(errors[3], 0, 'f', 3)));
    }
    ++printed;
  }
  // The first two lines of the tool's listing are its heading and were dropped, so each remaining
  // line is one embedded picture. A picture embedded twice or left out shows up here.
  QCOMPARE(int(images.size()), printed);
  for (const QString& line : images) {
    const QStringList cols = line.simplified().split(u' ');
    // Column 3 of the listing, counted from 0, is the picture's width in pixels.
    const int w = cols.value(3).toInt();
    QVERIFY2(w != 300, qPrintable(line));  // the file's own width
    QVERIFY2(w > 300, qPrintable(line));
  }
  qInfo("largest edge error %.3f mm", maxError);

  if (g->commentMode) {
    // The "-" sends the text to standard output, where Run picks it up. The first and last of the
    // six comments are looked for, each being its picture's file name.
    const QString text = Run(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY2(text.contains(u"写真0.jpg"_s) && text.contains(u"写真5.jpg"_s), qPrintable(text));
  }
}

void ExtrasTest::pdfNotWritten_data() {
  QTest::addColumn<bool>("answered");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("save dialog cancelled") << false << QStringList();
  QTest::newRow("a folder that does not exist") << true << QStringList{kPdfFailedMessage};
}

// Covers both ways of ending without a PDF: a cancelled dialog must stay silent, while a path that
// cannot be written must give exactly one message.
void ExtrasTest::pdfNotWritten() {
  QFETCH(bool, answered);
  QFETCH(QStringList, shown);
  Fixture f;
  const QString path = f.pictures.filePath(u"どこにもない/シート.pdf"_s);
  // Left unset, the scripted dialog acts as if the user had cancelled it.
  if (answered) f.pdfDialog->answer = path;
  f.Item(u"ID_PdfSave"_s)->trigger();
  QCOMPARE(f.pdfDialog->calls.size(), 1);
  QCOMPARE(f.messenger.shown, shown);
  QVERIFY(!QFile::exists(path));
  // No pictures were placed, so the folder starts empty. It must still be empty, which rules out a
  // leftover temporary file as well as a newly made subfolder.
  QCOMPARE(
      QDir(f.pictures.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList());
}

void ExtrasTest::cancelledPlainPaperSheets_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("question");
  QTest::newRow("試し印刷") << u"ID_DryRun"_s << kDryRunQuestion;
  QTest::newRow("印刷位置の調整") << u"ID_Calibrate"_s << kCalibrationQuestion;
}

// Cancel at the question: nothing printed, no dialog, the shift as it was.
void ExtrasTest::cancelledPlainPaperSheets() {
  QFETCH(QString, item);
  QFETCH(QString, question);
  Fixture f;
  // A shift that differs from the start value shows whether cancelling resets it.
  f.Type(u"Text7"_s, u"6"_s);
  f.messenger.answers = {Messenger::Answer::Cancel};
  f.Item(item)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{question});
  QVERIFY(f.dialogs.isEmpty());
  QVERIFY(!QFile::exists(f.program.filePath(u"printed.pdf"_s)));
  QCOMPARE(f.Box(u"Text7"_s)->text(), u"6"_s);
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the test class is declared in a source file.
QTEST_MAIN(ExtrasTest)
#include "extras_test.moc"
