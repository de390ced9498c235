// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"
#include "scripted_messenger.h"
#include "scripted_printer_dialog.h"
#include "window_driving.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/program_place.h"
#include "app/settings_file.h"
#include "app/sheet_slot_button.h"
#include "check/margin_check.h"
#include "comment/comment_dialog.h"
#include "comment/comment_editor.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"
#include "print/print_job.h"
#include "print/qt_printer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the real main window with simulated clicks, keys, menu actions and drops, and checks what
// reaches the sheet, the settings file, the PDF and the messages. Each test but the help page one
// builds its own Fixture, which records pop-ups, dialogs and messages and answers them from the
// test's script. The answers must be set before the step that needs them, because a pop-up or
// dialog is answered inside the very click or trigger that opens it. Rows come from the _data slot
// of the same name, so a row's column types must match the QFETCH lines of its test.
bool ProgressWindowEnabled() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == u"Formprogres") return w->isEnabled();
  }
  // A missing progress window gives false too, so a check on this fails both when the window is
  // disabled and when it was never made.
  return false;
}

// A solid picture written as a real JPEG file.
QString WriteJpeg(const QString& folder, const QString& name, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = QDir(folder).filePath(name);
  // The empty path tells the caller that the save failed. JPEG loses detail even at quality 95, so
  // a test that compares pixels reads the file back instead of expecting the exact fill colour.
  return image.save(path, "JPEG", 95) ? path : QString();
}

// Object names in menu order, not the captions, so the expectations do not depend on the language.
// The fixture joins them with spaces, which gives texts such as "IDText IDCrop".
QStringList VisibleItems(const QMenu& menu) {
  QStringList names;
  for (const QAction* a : menu.actions()) {
    if (a->isVisible()) names << a->objectName();
  }
  return names;
}

// Pages of a PDF by pdfinfo; -1 when it cannot tell.
int PdfPages(const QString& path) {
  QProcess info;
  info.start(u"pdfinfo"_s, {path});
  // waitForFinished is also false when the process could not start, so a missing pdfinfo ends in
  // -1 like one that fails or runs longer than 30 seconds.
  if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
    // Skips the six characters of "Pages:" and the padding after them, so "Pages:   1" gives 1.
    if (line.startsWith(u"Pages:")) return line.mid(6).trimmed().toInt();
  }
  return -1;
}

// The real main window as the program builds it, on a real printer that writes a
// PDF file, with every dialog and message answered by the test and written down.
struct Fixture : MainWindowFixture {
  QTemporaryDir pictures;
  // Not owned: the constructor moves the dialog into the window and keeps this pointer only so
  // that tests can read how often it ran.
  ScriptedPrinterDialog* printerDialog = nullptr;
  std::function<void(QMenu&)> onPopup;  // the user in the pop-up; it just closes when unset
  QStringList popups;                   // visible items of every pop-up shown

  // Passing false starts without a settings file, for the test of the first start. The constructor
  // ends with the window shown but does not call Form_Load; a test that needs the start-up steps
  // calls it itself.
  explicit Fixture(bool settingsFile = true) : MainWindowFixture(settingsFile) {
    QtPrinter& printer = PdfPrinter(PdfPath());
    Build(&printer);
    window->SetSessionPrinter(&printer);
    auto dialog = std::make_unique<ScriptedPrinterDialog>();
    // Taken before the move, which leaves the unique_ptr empty.
    printerDialog = dialog.get();
    window->SetPrinterDialog(std::move(dialog));
    // Silent by default; a test that counts beeps sets its own function later.
    window->SetBeep([] {});
    RecordDialogs();
    window->SetPopupRunner([this](QMenu& menu, QPoint) {
      // Recorded before onPopup runs, because the callback may trigger an item and so change what
      // the menu shows. The runner returns as soon as the callback does, so a right click in a
      // test never waits for a user.
      popups << VisibleItems(menu).join(u' ');
      if (onPopup) onPopup(menu);
    });
    Show();
    // This only asks for activation. A test that depends on the window being active waits for it
    // with qWaitForWindowActive.
    window->activateWindow();
  }

  // The file lies in the fixture's program folder and appears only when something is printed, so
  // tests take its presence or absence as the sign of a print.
  QString PdfPath() const { return program.filePath(u"sheet.pdf"_s); }
  template <typename T = QWidget>
  T* Find(const QString& name) const {
    // Null when no child has both this name and this type, so a misspelt name or a wrong T shows
    // up as a null pointer at the caller.
    return window->findChild<T*>(name);
  }
  QCheckBox* Check2() const { return Find<QCheckBox>(u"Check2"_s); }
  PreviewWindow* Preview() const { return window->Preview().Window(); }

  // A click on the tick box itself: a check box ignores clicks on the rest of its rectangle.
  void Tick(QCheckBox* box) const {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }

  bool ClickFile(const QString& folder, const QString& name) const {
    // The leading :: is needed: inside the class the member hides the free function, and a call
    // with three arguments would not compile.
    return ::ClickFile(*window, folder, name);
  }

  // An empty small slot shows 小; a filled one adds the file name after a dot, as in 小.海辺 1.jpg.
  QString Caption(int slot) const { return window->SlotButton(slot)->text(); }
};

}  // namespace

// Qt Test finds the tests through the meta-object, so a new test runs only when it is declared
// among the private slots here. The .moc include at the end supplies that meta-object, since the
// class is declared in a .cpp file.
class IntegrationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // Runs once, before the first test. Test mode points the writable standard locations at test
    // folders, so code that asks QStandardPaths does not get the user's own configuration.
    QStandardPaths::setTestModeEnabled(true);
    // Must come before any window is made: commentLimitFollowsThePaperAtEachKey measures text in
    // the design font itself and needs the same substitute font as the window.
    InstallFontSubstitutions();
  }
  void toolbarRouting_data();
  void toolbarRouting();
  void previewKeepsMainWindowDisabledUntilClosed_data();
  void previewKeepsMainWindowDisabledUntilClosed();
  void pictureToSlot_data();
  void pictureToSlot();
  void commentThroughThePopup_data();
  void commentThroughThePopup();
  void commentItemInTheMenuBarServesTheClickedSlot();
  void previewOffersPrinterSetupOnAnotherPaper();
  void settingsRoundTripThroughTheMenus();
  void reloadWithoutSettingsFile();
  void printToPdf_data();
  void printToPdf();
  void printFromThePreview();
  void cropThroughThePopup();
  void softSlotShowsItsResolution_data();
  void softSlotShowsItsResolution();
  void startupWithoutSettingsFile();
  void settingsPlaceThroughTheWindow_data();
  void settingsPlaceThroughTheWindow();
  void insertedTextKeepsOnlyDigits_data();
  void insertedTextKeepsOnlyDigits();
  void reloadWithoutSettingsFileKeepsOneCheck_data();
  void reloadWithoutSettingsFileKeepsOneCheck();
  void commentLimitFollowsThePaperAtEachKey_data();
  void commentLimitFollowsThePaperAtEachKey();
  void helpPageIsAnAbsoluteFile_data();
  void helpPageIsAnAbsoluteFile();
};

// Each row lists the complete log of its click, so it also says what the button must not do: a
// further dialog, message or window state makes the lists differ.
void IntegrationTest::toolbarRouting_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QStringList>("seen");  // dialogs, messages, then the windows' state
  QTest::addColumn<bool>("writesSettings");
  // %verdict% stands for the margin check's own verdict on the same sheet.
  QTest::newRow("new opens the new-sheet dialog")
      << u"new"_s << QStringList{u"dialog Dialog"_s} << false;
  QTest::newRow("yohaku shows the margin verdict")
      << u"yohaku"_s << QStringList{u"message %verdict%"_s} << false;
  QTest::newRow("print sets up the printer, prints nothing")
      << u"print"_s << QStringList{u"printer dialog"_s} << false;
  QTest::newRow("prev shows the preview and disables the main window")
      << u"prev"_s << QStringList{u"message %verdict%"_s, u"preview shown"_s, u"main disabled"_s}
      << false;
  QTest::newRow("save writes zunela.set")
      << u"save"_s << QStringList{u"message 設定が保存されました。"_s} << true;
}

void IntegrationTest::toolbarRouting() {
  QFETCH(QString, key);
  QFETCH(QStringList, seen);
  QFETCH(bool, writesSettings);
  Fixture f;
  f.window->Form_Load();
  // Start-up has to be silent here, or its messages would stand in the log beside those of the
  // button.
  QVERIFY(f.messenger.shown.isEmpty());

  // A second sheet, on the same printer and with the same paper text, gives the expected verdict
  // without touching the window's own sheet. The rows can then hold a placeholder instead of a
  // text that depends on the printer's margins.
  Sheet twin(f.realPrinter.get());
  twin.SetPrinterPaperText(f.window->Page().PrinterPaperText());
  const QString verdict = CheckMargins(twin).message;
  seen.replaceInStrings(u"%verdict%"_s, verdict);

  auto* toolbar = f.Find<QToolBar>(u"Toolbar1"_s);
  QAction* action = f.window->findChild<QAction*>(key);
  QVERIFY(toolbar && action);
  // The test clicks the button and does not trigger the action, so that the way from the tool bar
  // to the handler is covered as well.
  QWidget* button = toolbar->widgetForAction(action);
  QVERIFY(button && button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);

  // Grouped by kind, not by time: dialogs, messages, the printer dialog, then the state of the
  // windows. The log therefore does not prove which of two kinds came first.
  QStringList log;
  for (const QString& d : f.dialogs) log << u"dialog "_s + d;
  for (const QString& m : f.messenger.shown) log << u"message "_s + m;
  if (f.printerDialog->runs > 0) log << u"printer dialog"_s;
  if (f.Preview() && f.Preview()->isVisible()) log << u"preview shown"_s;
  if (!f.window->isEnabled()) log << u"main disabled"_s;
  QCOMPARE(log, seen);

  QFile settings(f.SettingsPath());
  QVERIFY(settings.open(QIODevice::ReadOnly));
  // The file is there in every row; only a save may make it begin with the paper, the layout code
  // s8 and the first size, 85. The CRLF ends are visible because the file is opened without the
  // Text flag.
  QCOMPARE(settings.readAll().startsWith("A4\r\ns8\r\n1:85\r\n"), writesSettings);
  QVERIFY(!QFile::exists(f.PdfPath()));
}

void IntegrationTest::previewKeepsMainWindowDisabledUntilClosed_data() {
  QTest::addColumn<bool>("byCloseBox");
  QTest::newRow("終了 button") << false;
  QTest::newRow("close box") << true;
}

void IntegrationTest::previewKeepsMainWindowDisabledUntilClosed() {
  QFETCH(bool, byCloseBox);
  Fixture f;
  f.window->Form_Load();
  f.Item(u"ID_Preview"_s)->trigger();
  // The trigger returns while the preview is still open, so the test can look at both windows and
  // click in them.
  QVERIFY(f.Preview() && f.Preview()->isVisible());
  QVERIFY(!f.window->isEnabled());
  // While disabled the window takes no clicks. Sent as the window system sends
  // them, so that they reach the window the way a user's clicks do.
  const QPoint slot0 = f.window->SlotButton(0)->mapTo(f.window.get(), QPoint(10, 10));
  QTest::mouseClick(f.window->windowHandle(), Qt::RightButton, {}, slot0);
  QVERIFY(f.popups.isEmpty());

  // close() delivers the close event that the close box would; the other row clicks the preview's
  // own 終了 button. The checks below are shared, so both ways must hide the preview and enable the
  // main window.
  if (byCloseBox) {
    f.Preview()->close();
  } else {
    QTest::mouseClick(f.Preview()->findChild<QPushButton*>(u"Command2"_s), Qt::LeftButton);
  }
  // Closing hides the preview but does not delete it, so Preview() can still be asked here and the
  // same check works after the second trigger.
  QVERIFY(!f.Preview()->isVisible());
  QVERIFY(f.window->isEnabled());

  // A second preview opens again and disables the window again.
  f.Item(u"ID_Preview"_s)->trigger();
  QVERIFY(f.Preview()->isVisible());
  QVERIFY(!f.window->isEnabled());
  // The progress window was not disabled along with the main window.
  QVERIFY(ProgressWindowEnabled());
}

void IntegrationTest::pictureToSlot_data() {
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<bool>("tickRotationAfterFile");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<QString>("comment");
  QTest::newRow("small8") << u"IDSmall8"_s << false << u"小.海辺 1.jpg"_s << true << QString();
  QTest::newRow("comment layout takes the file name as comment")
      << u"IDSmall6t"_s << false << u"小.海辺 1.jpg"_s << true << u"海辺 1.jpg"_s;
  // Ticking the rotation box clears the selection in the file list, so the click on the slot has
  // no file to place: the caption stays 小 and the picture blank.
  QTest::newRow("ticking Check2 drops the selection")
      << u"IDSmall8"_s << true << u"小"_s << false << QString();
}

void IntegrationTest::pictureToSlot() {
  QFETCH(QString, layoutItem);
  QFETCH(bool, tickRotationAfterFile);
  QFETCH(QString, caption);
  QFETCH(bool, stored);
  QFETCH(QString, comment);
  Fixture f;
  f.Item(layoutItem)->trigger();
  const QString name = u"海辺 1.jpg"_s;
  const QString path = WriteJpeg(f.pictures.path(), name, QSize(400, 300), QColor(30, 120, 200));
  QVERIFY(!path.isEmpty());
  QVERIFY(f.ClickFile(f.pictures.path(), name));
  // Width before height in the first label, height over width in the second: 400 by 300 gives 300
  // / 400 = 0.75.
  QCOMPARE(f.Find<QLabel>(u"Label3"_s)->text(), u"400X300 ピクセル"_s);
  QCOMPARE(f.Find<QLabel>(u"Label8"_s)->text(), u"比率(Y/X) = 0.75"_s);
  if (tickRotationAfterFile) {
    f.Tick(f.Check2());
    QVERIFY(f.Check2()->isChecked());
    QVERIFY(f.Find<QListWidget>(u"File1"_s)->selectedItems().isEmpty());
  }

  QTest::mouseClick(f.window->SlotButton(3), Qt::LeftButton);
  QCOMPARE(f.Caption(3), caption);
  const Slot& slot = f.window->Page().SlotAt(3);
  if (stored) {
    // The expected image is read back from the file, so both sides carry the same JPEG losses.
    // Both are converted because QImage's comparison also fails on different pixel formats.
    QCOMPARE(slot.picture.convertToFormat(QImage::Format_RGB32),
             QImage(path).convertToFormat(QImage::Format_RGB32));
  } else {
    QCOMPARE(slot.picture, Sheet::BlankPicture());
  }
  QCOMPARE(slot.comment, comment);
  if (!comment.isEmpty()) QCOMPARE(slot.commentStyle, f.window->Page().CurrentStyle());
  // The other slots stay empty.
  QCOMPARE(f.Caption(2), u"小"_s);
  // The click went to slot 3, so its neighbour shows whether a picture landed in more than one
  // slot.
  QCOMPARE(f.window->Page().SlotAt(2).picture, Sheet::BlankPicture());
}

void IntegrationTest::commentThroughThePopup_data() {
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<int>("slot");
  QTest::addColumn<bool>("filled");        // the photo is put in the slot first
  QTest::addColumn<QString>("popup");      // visible items; empty: no pop-up
  QTest::addColumn<QString>("boxBefore");  // the comment window's text as it opens
  QTest::addColumn<QString>("comment");    // stored afterwards
  // The file name that the comment layout stored with the picture is the text the window opens
  // with; typing at its end gives the comment in the last column.
  QTest::newRow("comment layout slot 2") << u"IDSmall6t"_s << 2 << true << u"IDText IDCrop"_s
                                         << u"海辺 1.jpg"_s << u"海辺 1.jpg at dusk"_s;
  QTest::newRow("small8 slot 7 offers the crop, no comment")
      << u"IDSmall8"_s << 7 << true << u"IDCrop"_s << QString() << QString();
  QTest::newRow("small8 empty slot 7 has no pop-up")
      << u"IDSmall8"_s << 7 << false << QString() << QString() << QString();
}

void IntegrationTest::commentThroughThePopup() {
  QFETCH(QString, layoutItem);
  QFETCH(int, slot);
  QFETCH(bool, filled);
  QFETCH(QString, popup);
  QFETCH(QString, boxBefore);
  QFETCH(QString, comment);
  Fixture f;
  f.Item(layoutItem)->trigger();
  const QString name = u"海辺 1.jpg"_s;
  QVERIFY(!WriteJpeg(f.pictures.path(), name, QSize(400, 300), Qt::darkGreen).isEmpty());
  if (filled) QVERIFY(f.ClickFile(f.pictures.path(), name));
  // Puts the selected photo in the slot. In the row that selects no file, the slot stays empty.
  QTest::mouseClick(f.window->SlotButton(slot), Qt::LeftButton);

  auto* menu = f.Find<QMenu>(u"IDMenu"_s);
  // Taken after the left click, because that click can itself change which items the menu bar
  // offers; only the right click's effect is compared later.
  const QStringList before = VisibleItems(*menu);
  bool itemEnabled = false;
  f.onPopup = [&](QMenu& m) {
    for (QAction* a : m.actions()) {
      if (a->objectName() != u"IDText") continue;
      // Noted before the trigger: a disabled action ignores trigger(), and without this flag that
      // would look the same as a handler that opens no window.
      itemEnabled = a->isEnabled();
      a->trigger();
    }
  };
  QString opened;
  f.answer = [&](QDialog& d) {
    d.show();
    auto* text = d.findChild<QLineEdit*>(u"Text1"_s);
    opened = text->text();
    text->setFocus();
    // Moves the cursor to the end and drops any selection, so that the typed text is added to the
    // file name and does not replace it.
    text->end(false);
    QTest::keyClicks(text, u" at dusk"_s);
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    // Command1 has closed the dialog by now, so its result is what the button set and is handed
    // back as the dialog's answer.
    return d.result();
  };

  QPushButton* button = f.window->SlotButton(slot);
  QTest::mousePress(button, Qt::RightButton);
  QTest::mouseRelease(button, Qt::RightButton);

  const bool commentOffered = popup.contains(u"IDText"_s);
  QCOMPARE(f.popups, popup.isEmpty() ? QStringList() : QStringList{popup});
  QCOMPARE(f.dialogs, commentOffered ? QStringList{u"Form4"_s} : QStringList());
  if (commentOffered) QVERIFY(itemEnabled);
  // When no comment window opens, the text stays empty and matches the empty column of those rows.
  QCOMPARE(opened, boxBefore);
  QCOMPARE(f.window->Page().SlotAt(slot).comment, comment);
  QVERIFY(f.messenger.shown.isEmpty());
  // The menu bar offers what it offered before.
  QStringList after = VisibleItems(*menu);
  // No pop-up: the item the right click showed stays shown.
  if (popup.isEmpty() && !before.contains(u"IDText"_s)) after.removeAll(u"IDText"_s);
  QCOMPARE(after, before);
  QVERIFY(!f.window->CommentWindow() || !f.window->CommentWindow()->isVisible());
}

// A left click with no file selected leaves コメント挿入 in the menu bar; it then
// edits the slot that was clicked, not the first one.
void IntegrationTest::commentItemInTheMenuBarServesTheClickedSlot() {
  Fixture f;
  f.Item(u"IDSmall6t"_s)->trigger();
  // Slot 4 and not slot 0, so that an item that fell back to the first slot would fail both
  // comment checks at the end.
  QTest::mouseClick(f.window->SlotButton(4), Qt::LeftButton);
  QAction* item = f.Item(u"IDText"_s);
  QVERIFY(item->isVisible() && item->isEnabled());
  f.answer = [](QDialog& d) {
    auto* text = d.findChild<QLineEdit*>(u"Text1"_s);
    QTest::keyClicks(text, u"note"_s);
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    return d.result();
  };
  item->trigger();
  QCOMPARE(f.dialogs, QStringList{u"Form4"_s});
  QCOMPARE(f.window->Page().SlotAt(4).comment, u"note"_s);
  QCOMPARE(f.window->Page().SlotAt(0).comment, QString());
}

void IntegrationTest::previewOffersPrinterSetupOnAnotherPaper() {
  Fixture f;
  f.window->Form_Load();
  f.Item(u"IDB5"_s)->trigger();  // the printer holds A4
  // Queued before the trigger, because the question about setting up the printer comes up while
  // the preview is being opened.
  f.messenger.answers = {Messenger::Answer::Yes};
  f.Item(u"ID_Preview"_s)->trigger();
  // Only looked for among the messages, not compared with the whole list, since opening the
  // preview can also show the margin verdict.
  QVERIFY(f.messenger.shown.contains(u"プリンタを設定しますか？"_s));
  QCOMPARE(f.printerDialog->runs, 1);
  QVERIFY(f.Preview() && f.Preview()->isVisible());
}

void IntegrationTest::settingsRoundTripThroughTheMenus() {
  Fixture f;
  f.window->Form_Load();
  f.answer = [](QDialog& d) {
    d.show();
    d.activateWindow();
    // A dialog that never becomes active is rejected without a choice, and the test then stops at
    // the checks for B5 and 中4 below.
    if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
    for (const auto* name : {"Option1_1", "Option2_4"}) {  // B5, then 中4
      auto* option = d.findChild<QRadioButton*>(QString::fromLatin1(name));
      // A point 6 pixels from the left edge hits the round mark itself, just as Tick does for a
      // check box.
      QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    QTest::mouseClick(d.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    return d.result();
  };
  f.Item(u"ID_New"_s)->trigger();
  QCOMPARE(f.dialogs, QStringList{u"Dialog"_s});
  QCOMPARE(f.Find<QGroupBox>(u"Frame1"_s)->title(), u"B5"_s);
  QVERIFY(f.Item(u"IDMiddle4"_s)->isChecked());

  // Text3 and Text4 are the width and height of the second size, Text7 and Text8 the two shifts.
  // The values 70, 99, 5 and 12 differ from the defaults 90, 127, 0 and 0, so a load that fell
  // back to those could not pass.
  f.Type(u"Text3"_s, u"70"_s);
  f.Type(u"Text4"_s, u"99"_s);
  f.Type(u"Text7"_s, u"5"_s);
  f.Type(u"Text8"_s, u"12"_s);
  f.Tick(f.Check2());
  QVERIFY(f.Check2()->isChecked());
  // The folder has a Japanese name, so the path in the settings file must also survive the text
  // encoding.
  QVERIFY(QDir(f.pictures.path()).mkdir(u"写真"_s));
  const QString folder = QDir(f.pictures.path()).filePath(u"写真"_s);
  QCOMPARE(f.window->Browser().OpenFolder(folder), QString());
  CommentStyle style = f.window->Page().CurrentStyle();
  style.bold = true;
  style.size = 20;
  f.window->Page().SetCurrentStyle(style);

  // One flat list of what the settings must bring back, so that two moments can be compared as a
  // whole. Something new to be saved belongs in this list, or the round trip does not cover it.
  auto state = [&f] {
    QStringList s{f.Find<QGroupBox>(u"Frame1"_s)->title()};
    for (const char* item : {"IDSmall8", "IDMiddle4", "IDA4", "IDB5"}) {
      if (f.Item(QString::fromLatin1(item))->isChecked()) s << QString::fromLatin1(item);
    }
    for (int box = 1; box <= 8; ++box) s << f.Box(u"Text"_s + QString::number(box))->text();
    s << (f.Check2()->isChecked() ? u"rotate"_s : u"norotate"_s);
    s << f.window->Browser().FolderPath();
    const CommentStyle current = f.window->Page().CurrentStyle();
    s << QString::number(current.size) << (current.bold ? u"bold"_s : u"regular"_s);
    return s;
  };
  const QStringList saved = state();
  // The checked items follow the loop's order, so IDMiddle4 comes before IDB5. A check left behind
  // on IDSmall8 or IDA4 would push into these three entries and fail the comparison.
  QCOMPARE(saved.mid(0, 3), (QStringList{u"B5"_s, u"IDMiddle4"_s, u"IDB5"_s}));

  f.Item(u"ID_Save"_s)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{kSettingsSavedMessage});

  // Moves paper, size, rotation and folder away from what was saved. Without the check that the
  // state now differs, a load that does nothing could pass.
  f.Item(u"IDA4"_s)->trigger();
  f.Type(u"Text1"_s, u"50"_s);
  f.Tick(f.Check2());
  f.window->Browser().OpenFolder(f.program.path());
  QVERIFY(state() != saved);

  f.messenger.shown.clear();
  f.Item(u"ID_Load"_s)->trigger();
  QCOMPARE(state(), saved);
  QVERIFY(f.messenger.shown.isEmpty());
  // The folder list must have the loaded folder as its current item too; the path in state() comes
  // from the browser alone.
  auto* dir1 = f.Find<QListWidget>(u"Dir1"_s);
  QVERIFY(dir1->currentItem());
  QCOMPARE(dir1->currentItem()->data(Qt::UserRole).toString(), folder);
}

void IntegrationTest::reloadWithoutSettingsFile() {
  Fixture f;
  f.window->Form_Load();
  // A layout other than the start-up one, whose slot 0 says 小. A reload that reset the sheet to
  // the defaults would fail the caption check below.
  f.Item(u"IDLarge2"_s)->trigger();
  QVERIFY(QFile::remove(f.SettingsPath()));
  f.Item(u"ID_Load"_s)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{kSettingsMissingMessage});
  // The sheet is left as it was.
  QCOMPARE(f.Caption(0), u"大"_s);
  QVERIFY(f.window->SlotButton(1)->isHidden());
}

void IntegrationTest::printToPdf_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK prints one page") << true;
  QTest::newRow("Cancel writes nothing") << false;
}

void IntegrationTest::printToPdf() {
  QFETCH(bool, ok);
  Fixture f;
  f.window->Form_Load();
  QVERIFY(!WriteJpeg(f.pictures.path(), u"a.jpg"_s, QSize(400, 300), Qt::red).isEmpty());
  QVERIFY(f.ClickFile(f.pictures.path(), u"a.jpg"_s));
  QTest::mouseClick(f.window->SlotButton(0), Qt::LeftButton);

  f.messenger.answers = {ok ? Messenger::Answer::Ok : Messenger::Answer::Cancel};
  QTest::mouseClick(f.Find<QPushButton>(u"Command1"_s), Qt::LeftButton);
  QCOMPARE(f.messenger.shown, QStringList{PrintQuestion(f.window->Page())});
  // The same check serves both rows: OK must have written the file by the time the click returns,
  // and Cancel must not have made one.
  QCOMPARE(QFile::exists(f.PdfPath()), ok);
  if (!ok) return;
  // Skipped and not failed where the tool is absent; the question and the file have been checked
  // by then, and only the page count is left out.
  if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) QSKIP("pdfinfo is not installed");
  QCOMPARE(PdfPages(f.PdfPath()), 1);
}

namespace {

// How many pixels of the picture's top row are nearer red than blue.
int RedOnTop(const QImage& picture) {
  int red = 0;
  for (int x = 0; x < picture.width(); ++x) {
    const QColor c = picture.pixelColor(x, 0);
    // Comparing two channels, not an exact colour, allows for JPEG losses and for the blending
    // that scaling brings.
    if (c.red() > c.blue()) ++red;
  }
  return red;
}

}  // namespace

// 切り抜いて合わせる in a filled slot's pop-up cuts the picture to the slot: the thumbnail
// loses the photo's top band; the item shows the slot's state, and a new picture in the
// slot is stretched again.
void IntegrationTest::cropThroughThePopup() {
  Fixture f;
  f.window->Form_Load();
  // Far taller than the slot, with the top 180 of 900 rows red. In a slot of 85 by 64 a picture
  // 300 wide keeps about 300 * 64 / 85 = 226 rows, so a centred cut takes some 337 from the top,
  // which is more than the whole red band.
  QImage tall(300, 900, QImage::Format_RGB32);
  tall.fill(Qt::blue);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < tall.width(); ++x) tall.setPixelColor(x, y, Qt::red);
  QVERIFY(tall.save(QDir(f.pictures.path()).filePath(u"tall.jpg"_s), "JPEG", 95));
  QVERIFY(f.ClickFile(f.pictures.path(), u"tall.jpg"_s));
  SheetSlotButton* slot = f.window->SlotButton(0);
  QTest::mouseClick(slot, Qt::LeftButton);
  // The starting point: a stretched picture still shows the red band. Without this, the zero after
  // the crop would prove nothing.
  QVERIFY(RedOnTop(slot->Thumbnail()) > 0);

  QList<bool> checkedWhenShown;
  f.onPopup = [&](QMenu& m) {
    for (QAction* a : m.actions()) {
      if (a->objectName() != u"IDCrop" || !a->isVisible()) continue;
      // A failure here marks the test as failed but returns only from the lambda; the item is then
      // not triggered, and the test goes on behind the right click.
      QVERIFY(a->isCheckable());
      // Read before the trigger, which toggles a checkable action. The list thus holds what the
      // user would have seen each time the menu opened.
      checkedWhenShown << a->isChecked();
      a->trigger();
    }
  };
  QTest::mouseClick(slot, Qt::RightButton);
  QVERIFY(f.window->Page().SlotAt(0).cropToFill);
  QCOMPARE(RedOnTop(slot->Thumbnail()), 0);
  QVERIFY(!f.Item(u"IDCrop"_s)->isVisible());  // the menu bar never shows it

  QTest::mouseClick(slot, Qt::RightButton);  // shown ticked, and taken off
  QVERIFY(!f.window->Page().SlotAt(0).cropToFill);
  QVERIFY(RedOnTop(slot->Thumbnail()) > 0);
  QCOMPARE(checkedWhenShown, (QList<bool>{false, true}));

  // Crops once more, so that the new picture placed next has a crop to reset.
  QTest::mouseClick(slot, Qt::RightButton);
  QVERIFY(f.window->Page().SlotAt(0).cropToFill);
  QTest::mouseClick(slot, Qt::LeftButton);  // the same file again: a new picture
  QVERIFY(!f.window->Page().SlotAt(0).cropToFill);
  QVERIFY(RedOnTop(slot->Thumbnail()) > 0);
}

void IntegrationTest::softSlotShowsItsResolution_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<bool>("soft");
  // In a slot of 85 by 64 mm the three pictures come to about 71, 79 and 714 dpi, so each row lies
  // well away from the limit of 150.
  QTest::newRow("phone snapshot scaled down") << QSize(240, 180) << true;
  QTest::newRow("small photo") << QSize(300, 200) << true;
  QTest::newRow("camera photo") << QSize(2400, 1800) << false;
}

// A photo that prints under 150 dpi says so in its slot's tooltip, with its figure,
// and carries the mark in its corner; a sharp one shows neither.
void IntegrationTest::softSlotShowsItsResolution() {
  QFETCH(QSize, picture);
  QFETCH(bool, soft);
  Fixture f;
  f.window->Form_Load();
  QVERIFY(!WriteJpeg(f.pictures.path(), u"a.jpg"_s, picture, Qt::blue).isEmpty());
  QVERIFY(f.ClickFile(f.pictures.path(), u"a.jpg"_s));
  SheetSlotButton* slot = f.window->SlotButton(0);
  QTest::mouseClick(slot, Qt::LeftButton);

  const Sheet& sheet = f.window->Page();
  // The sizes are stored in pairs: class n has its width at 2n and its height at 2n + 1. The
  // dereference relies on slot 0 being part of the current layout.
  const int cls = ClassIndex(*sheet.SlotClass(0));
  // Pixels times 25.4 over millimetres, and the weaker direction decides. For 300 by 200 on 85 by
  // 64 mm that is the smaller of 89.6 and 79.4, and the tooltip shows it rounded down as 79.
  const double dpi = std::min(picture.width() * 25.4 / sheet.SizeValue(2 * cls),
                              picture.height() * 25.4 / sheet.SizeValue(2 * cls + 1));
  // Checks the row itself: if other slot sizes moved a picture to the other side of the limit, the
  // test stops here and not at a puzzling tooltip.
  QCOMPARE(dpi < 150, soft);
  const QString tip = u"ファイル選択後、希望の位置をクリックして下さい。"_s;
  const QString expected =
      soft ? tip + u"\n約 %1 dpi で印刷されます"_s.arg(int(std::floor(dpi))) : tip;
  // Sent straight to the slot, so the test does not have to hover and wait for the tooltip delay.
  QHelpEvent help(QEvent::ToolTip, slot->rect().center(), slot->mapToGlobal(slot->rect().center()));
  QApplication::sendEvent(slot, &help);
  QTRY_COMPARE(QToolTip::text(), expected);
  // Takes the text away, so that the next row cannot match a tooltip left over from this one.
  QToolTip::hideText();

  const QImage shown = slot->grab().toImage();
  const QRect mark = slot->SoftPrintMark().intersected(shown.rect());
  int marked = 0;
  for (int y = mark.top(); y <= mark.bottom(); ++y)
    for (int x = mark.left(); x <= mark.right(); ++x) {
      // On a scaled screen the grabbed image has more pixels than the widget has units. At a scale
      // of 2, the point 10 in the widget is read from pixel 20.
      const QColor c =
          shown.pixelColor(x * shown.width() / slot->width(), y * shown.height() / slot->height());
      // Counts orange pixels. The photos are plain blue, so they add none themselves, and the
      // threshold of 10 leaves room for a few blended ones.
      if (c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 60) ++marked;
    }
  QCOMPARE(marked > 10, soft);
}

void IntegrationTest::printFromThePreview() {
  Fixture f;
  f.window->Form_Load();
  f.Item(u"ID_Preview"_s)->trigger();
  QVERIFY(f.Preview() && f.Preview()->isVisible());
  // Drops what opening the preview has shown, such as the margin verdict, so that the print
  // question must be the only message afterwards.
  f.messenger.shown.clear();

  f.messenger.answers = {Messenger::Answer::Ok};
  QTest::mouseClick(f.Preview()->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  QCOMPARE(f.messenger.shown, QStringList{PrintQuestion(f.window->Page())});
  QVERIFY(QFile::exists(f.PdfPath()));
  // Printing does not end the preview: it stays open, and the main window has to stay disabled
  // with it.
  QVERIFY(f.Preview()->isVisible());
  QVERIFY(!f.window->isEnabled());
  // The progress window was not disabled along with the main window.
  QVERIFY(ProgressWindowEnabled());
}

void IntegrationTest::startupWithoutSettingsFile() {
  Fixture f(false);
  f.window->Form_Load();
  QCOMPARE(f.messenger.shown, QStringList{kSettingsMissingMessage});
  QCOMPARE(f.Find<QGroupBox>(u"Frame1"_s)->title(), u"A4"_s);
  QVERIFY(f.Item(u"IDA4"_s)->isChecked());
  QVERIFY(f.Item(u"IDSmall8"_s)->isChecked());
  QStringList boxes;
  for (int box = 1; box <= 8; ++box) boxes << f.Box(u"Text"_s + QString::number(box))->text();
  // Three pairs of width and height, 85 by 64, 90 by 127 and 169 by 127, followed by the two
  // shifts at 0.
  QCOMPARE(boxes.join(u' '), u"85 64 90 127 169 127 0 0"_s);
  for (int i = 0; i < kSlots; ++i) QCOMPARE(f.Caption(i), u"小"_s);
  QVERIFY(!f.Check2()->isChecked());
  for (int cls = 0; cls < 3; ++cls) {
    QCOMPARE(f.Find<QLabel>(u"Label10_"_s + QString::number(cls))->text(), QString());
  }
  // Paper detection runs before the file is read.
  QCOMPARE(f.Box(u"Text10"_s)->text(), u"A4"_s);
}

void IntegrationTest::settingsPlaceThroughTheWindow_data() {
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("paperAtStart");
  QTest::addColumn<QString>("savedTo");  // "beside" or "config"
  // Both rows start on B5, but for different reasons: an installed program looks only in the
  // configuration folder, while one in its own folder compares both files and takes the newer. The
  // place of the save tells the two apart.
  QTest::newRow("installed reads and saves only the configuration folder")
      << true << u"B5"_s << u"config"_s;
  QTest::newRow("program folder: the newer file is read, the save goes beside")
      << false << u"B5"_s << u"beside"_s;
}

// Start-up and the save button take the settings file from where the program runs.
void IntegrationTest::settingsPlaceThroughTheWindow() {
  QFETCH(bool, installed);
  QFETCH(QString, paperAtStart);
  QFETCH(QString, savedTo);
  Fixture f;
  QTemporaryDir config;
  const QString beside = f.SettingsPath();
  const QString inConfig = config.filePath(u"zunela.set"_s);
  {
    QFile old(beside);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("A4\r\n");
    // Written out before the time is set, because a later write would bring the modification time
    // back to now.
    QVERIFY(old.flush());
    // A gap of 100 seconds keeps the order of the two files clear even on a file system with
    // coarse time stamps.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-100),
                            QFileDevice::FileModificationTime));
    // Closed at the end of this block, so its text is on disk before Form_Load looks for it.
    QFile newer(inConfig);
    QVERIFY(newer.open(QIODevice::WriteOnly));
    newer.write("B5\r\n");
  }
  ProgramPlace place = f.window->Place();
  place.installed = installed;
  place.configFolder = config.path();
  // Has to come before Form_Load, which reads the settings from this place.
  f.window->SetProgramPlace(place);
  f.window->Form_Load();
  QCOMPARE(f.Find<QGroupBox>(u"Frame1"_s)->title(), paperAtStart);

  QTest::mouseClick(
      f.Find<QToolBar>(u"Toolbar1"_s)->widgetForAction(f.window->findChild<QAction*>(u"save"_s)),
      Qt::LeftButton);
  QCOMPARE(f.messenger.shown, QStringList{u"設定が保存されました。"_s});
  const QString saved = savedTo == u"config" ? inConfig : beside;
  const QString untouched = savedTo == u"config" ? beside : inConfig;
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Size tells a save from the files planted above: those hold a single line of 4 bytes, while a
  // full save is longer than 100. Thus the other file, still under 10 bytes, was not written.
  QVERIFY(file.readAll().startsWith("B5\r\n") && file.size() > 100);
  QFile other(untouched);
  QVERIFY(other.open(QIODevice::ReadOnly));
  QVERIFY(other.size() < 10);
}

void IntegrationTest::insertedTextKeepsOnlyDigits_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");  // into the emptied box first
  QTest::addColumn<QString>("route");
  QTest::addColumn<QString>("inserted");  // what the clipboard or the drop carries
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("beeps");
  // Under X11 Ctrl+V comes with the character 22; Enter and Esc carry 13 and 27.
  // Ctrl+V pastes as the menu's 貼り付け does: the digits only.
  QTest::newRow("Ctrl+V in Text7 keeps the digit")
      << u"Text7"_s << u""_s << u"ctrl+v"_s << u"-5x"_s << u"5"_s << 0;
  // The beep is counted once for the whole insertion, not for each letter. In these rows only
  // Text1 beeps; the other boxes drop what is not a digit in silence.
  QTest::newRow("Ctrl+V of letters in Text1 beeps")
      << u"Text1"_s << u"8"_s << u"ctrl+v"_s << u"ab"_s << u"8"_s << 1;
  QTest::newRow("Enter in Text1 beeps")
      << u"Text1"_s << u"8"_s << u"enter"_s << u""_s << u"8"_s << 1;
  QTest::newRow("Esc in Text1 beeps")
      << u"Text1"_s << u"8"_s << u"escape"_s << u""_s << u"8"_s << 1;
  QTest::newRow("Enter in Text2 is silent")
      << u"Text2"_s << u"6"_s << u"enter"_s << u""_s << u"6"_s << 0;
  QTest::newRow("Shift+Insert into Text7 keeps the digit")
      << u"Text7"_s << u""_s << u"shift+insert"_s << u"-5x"_s << u"5"_s << 0;
  QTest::newRow("Shift+Insert into Text1 keeps the digit and beeps")
      << u"Text1"_s << u""_s << u"shift+insert"_s << u"a6b"_s << u"6"_s << 1;
  QTest::newRow("Shift+Insert of letters leaves Text1 as it was")
      << u"Text1"_s << u"8"_s << u"shift+insert"_s << u"ab"_s << u"8"_s << 1;
  // 70 is more than Text2 may hold on this sheet, so the box ends at 64: a pasted number goes
  // through the same limit as a typed one.
  QTest::newRow("pasted digits run the usual limit")
      << u"Text2"_s << u""_s << u"shift+insert"_s << u"70"_s << u"64"_s << 0;
  QTest::newRow("dropped text into Text8 loses its minus sign")
      << u"Text8"_s << u""_s << u"drop"_s << u"-3"_s << u"3"_s << 0;
  // The drop lands behind the 1 already there, and without its point the text becomes 15.
  QTest::newRow("dropped text into Text3 keeps the digits")
      << u"Text3"_s << u"1"_s << u"drop"_s << u".5"_s << u"15"_s << 0;
  // The letter must be removed before the length is limited; cutting "a12" to two characters first
  // would leave only 1.
  QTest::newRow("letters do not take the room of digits")
      << u"Text7"_s << u""_s << u"shift+insert"_s << u"a12"_s << u"12"_s << 0;
  QTest::newRow("pasted digits stop at the digit limit")
      << u"Text1"_s << u""_s << u"shift+insert"_s << u"1234"_s << u"12"_s << 0;
  QTest::newRow("context menu paste into Text2")
      << u"Text2"_s << u""_s << u"menu"_s << u" 5 0"_s << u"50"_s << 0;
  QTest::newRow("context menu paste into Text1 beeps")
      << u"Text1"_s << u"7"_s << u"menu"_s << u"x"_s << u"7"_s << 1;
  QTest::newRow("context menu closed without a choice")
      << u"Text7"_s << u"3"_s << u"menu closed"_s << u"45"_s << u"3"_s << 0;
  QTest::newRow("Delete still deletes")
      << u"Text1"_s << u"8"_s << u"delete"_s << u""_s << u""_s << 0;
  QTest::newRow("Tab still leaves the box")
      << u"Text1"_s << u"8"_s << u"tab"_s << u""_s << u"8"_s << 0;
}

// Whatever route a text takes into a size or shift box, only digits reach the sheet.
void IntegrationTest::insertedTextKeepsOnlyDigits() {
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, route);
  QFETCH(QString, inserted);
  QFETCH(QString, shown);
  QFETCH(int, beeps);
  Fixture f;
  int beeped = 0;
  // Replaces the fixture's silent beep before anything is typed, so a beep for the digits typed
  // first would be counted too.
  f.window->SetBeep([&beeped] { ++beeped; });
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.Type(box, typed);
  QLineEdit* edit = f.Box(box);
  QCOMPARE(edit->text(), typed);
  edit->end(false);
  // Set for every route, though only the paste routes read it; the drop carries its own data.
  QGuiApplication::clipboard()->setText(inserted);

  if (route == u"ctrl+v") {
    // Sent with its text spelled out, so that the box gets character 22 together with the key, as
    // it does under X11.
    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
  } else if (route == u"enter") {
    QTest::keyClick(edit, Qt::Key_Return);
  } else if (route == u"escape") {
    QTest::keyClick(edit, Qt::Key_Escape);
  } else if (route == u"tab") {
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
  } else if (route == u"shift+insert") {
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  } else if (route == u"delete") {
    // Delete removes the character after the cursor, so from the end of the text it would do
    // nothing.
    edit->home(false);
    QTest::keyClick(edit, Qt::Key_Delete);
  } else if (route.startsWith(u"menu")) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4),
                              edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &request);
    // The box opens its menu without waiting for it to close, so the event returns and the menu
    // can be found as the active pop-up.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
      // Only the start is compared, since Qt may add the shortcut after the caption. The match
      // needs Qt's untranslated English caption.
      if (a->text().startsWith(u"&Paste"_s)) paste = a;
    }
    QVERIFY(paste && paste->isEnabled());
    if (route == u"menu closed") {
      QTest::keyClick(menu, Qt::Key_Escape);
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    }
    QTRY_COMPARE(edit->text(), shown);
  } else if (route == u"drop") {
    QMimeData data;
    data.setText(inserted);
    // Near the right edge, so that the text goes in behind what the box holds and not in front of
    // it.
    const QPointF end(edit->width() - 2, edit->height() / 2.0);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &drop);
    QVERIFY(drop.isAccepted());
  }

  QCOMPARE(edit->text(), shown);
  QCOMPARE(beeped, beeps);
  // The number in the box's name gives its index: Text1 to Text6 are sizes 0 to 5, and Text7 and
  // Text8 are shifts 0 and 1. The sheet must hold the same text as the box.
  const int number = box.mid(4).toInt();
  const Sheet& sheet = f.window->Page();
  QCOMPARE(number <= 6 ? sheet.SizeText(number - 1) : sheet.ShiftText(number - 7), shown);
  // The box takes whole texts for a moment only; typing is held to its digits again.
  QTRY_COMPARE(edit->maxLength(), number <= 6 ? sheet.SizeMaxLength(number - 1) : 2);
  const auto print = PrintLayout(sheet);
  // Whatever was inserted, the sheet must still give a print layout that does not start left of or
  // above the page, as a minus sign reaching a shift could make it do.
  QVERIFY(print);
  QVERIFY(print->rects[0].x >= 0 && print->rects[0].y >= 0);
  if (box == u"Text1" && !shown.isEmpty()) QVERIFY(f.window->SlotButton(0)->width() > 0);
}

void IntegrationTest::reloadWithoutSettingsFileKeepsOneCheck_data() {
  QTest::addColumn<QString>("items");
  QTest::addColumn<QString>("paperItem");
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<QString>("code");
  QTest::newRow("A4 large2") << u"IDLarge2"_s << u"IDA4"_s << u"IDLarge2"_s << u"l2"_s;
  QTest::newRow("B5 middle4") << u"IDB5 IDMiddle4"_s << u"IDB5"_s << u"IDMiddle4"_s << u"m4"_s;
  QTest::newRow("A4 comment layout") << u"IDSmall6t"_s << u"IDA4"_s << u"IDSmall6t"_s << u"s6t"_s;
  QTest::newRow("はがき small8") << u"IDHagaki"_s << u"IDHagaki"_s << u"IDSmall8"_s << u"s8"_s;
}

// 設定読込 with the file gone keeps the sheet, and the checks keep naming it.
void IntegrationTest::reloadWithoutSettingsFileKeepsOneCheck() {
  QFETCH(QString, items);
  QFETCH(QString, paperItem);
  QFETCH(QString, layoutItem);
  QFETCH(QString, code);
  Fixture f;
  f.window->Form_Load();
  for (const QString& item : items.split(u' ')) f.Item(item)->trigger();
  QVERIFY(QFile::remove(f.SettingsPath()));
  f.Item(u"ID_Load"_s)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{kSettingsMissingMessage});

  QStringList checked;
  for (const char* name : {"IDA4", "IDB5", "IDHagaki", "IDSmall8", "IDSmall6t", "IDs4m2", "IDs4l1",
                           "IDMiddle4", "IDLarge2", "IDl1m1s2", "IDm2l1"}) {
    if (f.Item(QString::fromLatin1(name))->isChecked()) checked << QString::fromLatin1(name);
  }
  // The loop covers the papers first and then the layouts, so exactly one of each must be checked,
  // in that order.
  QCOMPARE(checked, (QStringList{paperItem, layoutItem}));

  f.messenger.shown.clear();
  f.Item(u"ID_Save"_s)->trigger();
  QFile saved(f.SettingsPath());
  QVERIFY(saved.open(QIODevice::ReadOnly));
  // The second line of the file is the layout code. Splitting "A4\r\nl2\r\n" at the carriage
  // returns leaves "\nl2", hence the trim; value(1) gives an empty text, not a crash, if the file
  // is too short.
  QCOMPARE(QString::fromLatin1(saved.readAll().split('\r').value(1).trimmed()), code);

  const auto layout = f.window->Page().Layout();
  QVERIFY(layout);
  QString selected;
  // Only looks at which option the dialog opens with and clicks nothing, so that the preselected
  // layout can be compared with the sheet's.
  f.answer = [&selected](QDialog& d) {
    for (auto* option : d.findChildren<QRadioButton*>()) {
      if (option->objectName().startsWith(u"Option2_") && option->isChecked())
        selected = option->objectName();
    }
    return int(QDialog::Accepted);
  };
  f.Item(u"ID_New"_s)->trigger();
  QCOMPARE(selected, u"Option2_"_s + QString::number(Spelling(*layout).dialogIndex));
  QCOMPARE(QString::fromUtf8(Spelling(*layout).settingsCode), code);
}

void IntegrationTest::commentLimitFollowsThePaperAtEachKey_data() {
  QTest::addColumn<QString>("paperItem");
  QTest::addColumn<double>("limitTwips");
  // A twip is a twentieth of a point, so the limits are 200 points of text width on B5 and 220 on
  // A4.
  QTest::newRow("B5 after the window was prepared on A4") << u"IDB5"_s << 4000.0;
  QTest::newRow("A4 stays A4") << u"IDA4"_s << 4400.0;
}

// The window is prepared by a slot's mouse-up; the paper may change before
// コメント挿入 opens it from the menu bar.
void IntegrationTest::commentLimitFollowsThePaperAtEachKey() {
  QFETCH(QString, paperItem);
  QFETCH(double, limitTwips);
  Fixture f;
  f.Item(u"IDSmall6t"_s)->trigger();
  QTest::mouseClick(f.window->SlotButton(1), Qt::LeftButton);
  QVERIFY(f.window->CommentWindow());
  f.Item(paperItem)->trigger();
  // Chosen again after the paper, so that the comment layout is in force whatever layout the
  // change of paper leaves.
  f.Item(u"IDSmall6t"_s)->trigger();

  const QString typed(40, QChar(u'W'));
  QFont font(u"ＭＳ Ｐゴシック"_s);
  font.setPointSizeF(28);  // the window measures at the text's size
  int accepted = 0;
  // A key is taken as long as the text before it is within the limit, so the last accepted letter
  // may go past it. If a W measured 600 twips, six would make 3600 and still let a seventh in at a
  // limit of 4000; 4200 then stops the eighth.
  while (accepted < typed.size() &&
         CommentEditor::MeasureTwips(font, typed.left(accepted)) <= limitTwips) {
    ++accepted;
  }
  // If all 40 letters fitted, the limit would never be reached and the comparison at the end would
  // say nothing about it.
  QVERIFY(accepted < typed.size());

  QString text;
  f.answer = [&](QDialog& d) {
    auto* box = d.findChild<QLineEdit*>(u"Text1"_s);
    QTest::keyClicks(box, typed);
    text = box->text();
    return int(QDialog::Rejected);
  };
  f.Item(u"IDText"_s)->trigger();
  QCOMPARE(f.dialogs, QStringList{u"Form4"_s});
  QCOMPARE(text.size(), accepted);
}

void IntegrationTest::helpPageIsAnAbsoluteFile_data() {
  QTest::addColumn<QString>("given");  // relative to the working folder at start-up
  QTest::addColumn<bool>("asMainDoes");
  QTest::newRow("relative folder, as start-up locates it") << u"prog"_s << true;
  QTest::newRow("relative folder with dots") << u"./prog/../prog"_s << true;
  // Here the window itself gets the relative folder and no place is set, so it has to make the
  // path absolute on its own.
  QTest::newRow("relative folder given to the window") << u"prog"_s << false;
}

// 使い方 hands the browser a file URL that does not depend on the working folder.
void IntegrationTest::helpPageIsAnAbsoluteFile() {
  QFETCH(QString, given);
  QFETCH(bool, asMainDoes);
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath(u"prog"_s) && QDir(root.path()).mkpath(u"elsewhere"_s));
  const QString before = QDir::currentPath();
  // The relative folder in the row has its meaning only from here, so this must come before the
  // place is located and the window made.
  QVERIFY(QDir::setCurrent(root.path()));
  ScriptedMessenger messenger;
  const ProgramPlace place = ProgramPlace::Locate(QCoreApplication::applicationDirPath(), given);
  MainWindow window(asMainDoes ? place.programFolder : given, nullptr, messenger);
  if (asMainDoes) window.SetProgramPlace(place);
  // Changes the folder between making the window and opening the page. A path resolved only on
  // opening would now point below "elsewhere".
  QVERIFY(QDir::setCurrent(QDir(root.path()).filePath(u"elsewhere"_s)));
  QList<QUrl> opened;
  window.SetUrlOpener([&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  window.Item(u"ID_Readme"_s)->trigger();
  // Put back before the checks, because a failing check returns from the test at once and would
  // leave later tests in a temporary folder.
  QDir::setCurrent(before);

  QCOMPARE(opened.size(), 1);
  QVERIFY(opened.first().isLocalFile());
  QVERIFY(QDir::isAbsolutePath(opened.first().toLocalFile()));
  // The row with dots must end at the same plain path, so "./prog/../prog" has to be cleaned as
  // well as made absolute.
  QCOMPARE(opened.first(), QUrl::fromLocalFile(QDir(root.path()).filePath(u"prog/help.htm"_s)));
  QVERIFY(messenger.shown.isEmpty());
}

QTEST_MAIN(IntegrationTest)
#include "integration_test.moc"
