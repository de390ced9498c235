// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording_settings_target.h"
#include "scripted_messenger.h"
#include "unprivileged.h"

#include "app/program_place.h"
#include "app/settings_file.h"
#include "app/settings_sheet_target.h"
#include "layout/sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Checks how the settings file is written, read back, located and replaced. Most tests turn a
// Sheet into bytes with SettingsSheetTarget::Snapshot and SettingsFile::Save or Format, or feed
// bytes through Load or Parse into a target, and then compare sheet, file and messages.
// ScriptedMessenger collects the texts meant for the user, while Browser and
// RecordingSettingsTarget note calls that leave no trace in a sheet. Files are made in temporary
// folders, one per test run. Expected Japanese bytes are encoded here, apart from the code under
// test.
QByteArray Cp932(const QString& text) {
  QStringEncoder enc("windows-31j");
  return enc.encode(text);
}

// An unreadable file gives the same empty array as an empty one, so a comparison with non-empty
// bytes also catches a file that was not written.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failing QVERIFY returns from this helper only: the test is marked as failed, but its caller
  // carries on.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Joins the texts of all boxes with commas. An emptied box leaves an empty field, as in
// "5,,90,127,169,127", so positions stay readable.
QString Sizes(const Sheet& s) {
  QStringList out;
  for (int b = 0; b < kSizeBoxes; ++b) out << s.SizeText(b);
  return out.join(u',');
}

// The sheet may report no layout. The result is then a null string, which equals none of the codes
// the tests expect.
QString LayoutCode(const Sheet& s) {
  const auto k = s.Layout();
  return k ? QString::fromUtf8(Spelling(*k).settingsCode) : QString();
}

// A sheet target whose browser side writes down what it is asked to do.
struct Browser {
  QStringList calls;
  // The functions keep a pointer to this Browser, so it has to outlive the target's use of them.
  // The tests therefore declare the Browser before the target.
  void Wire(SettingsSheetTarget& t) {
    t.setRotation = [this](bool r) { calls << (r ? u"rotate"_s : u"norotate"_s); };
    t.selectVolume = [this](const QString& root) {
      calls << u"volume "_s + root;
      return true;
    };
    t.selectFolder = [this](const QString& dir) {
      calls << u"folder "_s + dir;
      return true;
    };
  }
};

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. Each run builds its own sheet or folder, so the tests do not depend on one another's
// results.
class SettingsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before the other slots. Test mode moves the standard folders elsewhere,
  // which keeps the user's real configuration out of reach.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void bytesAfterStartWithoutFile();
  void roundTrip();
  void cropIsNotSaved_data();
  void cropIsNotSaved();
  void readingRules_data();
  void readingRules();
  void styleLines_data();
  void styleLines();
  void folderLine();
  void unwritableFolderName_data();
  void unwritableFolderName();
  void missingAndEmptyFile();
  void failedSaveKeepsOldFile();
  void where_data();
  void where();
  void readOnlyFolder_data();
  void readOnlyFolder();
  void notARegularFile_data();
  void notARegularFile();
  void staleTemporariesRemoved();
  void saveThroughLink_data();
  void saveThroughLink();
  void folderLineOfResources();
  void programPlace_data();
  void programPlace();
  void randomInputsNeverCrash();
};

void SettingsTest::bytesAfterStartWithoutFile() {
  QTemporaryDir dir;
  Sheet sheet;
  const SettingsFile file(dir.filePath(u"zunela.set"_s));
  const QString folder = u"/home/user/写真"_s;
  ScriptedMessenger messenger;
  QVERIFY(file.Save(SettingsSheetTarget::Snapshot(sheet, false, folder), messenger));
  QCOMPARE(messenger.shown, QStringList{u"設定が保存されました。"_s});

  // Pins the whole default file byte for byte: the order of the lines, CRLF after each one
  // including the last, and cp932 text. The two characters of the folder name take four bytes.
  // Other tests rely on these defaults, such as A4, s8 and size 28.
  QByteArray expected =
      "A4\r\ns8\r\n1:85\r\n2:64\r\n3:90\r\n4:127\r\n5:169\r\n6:127\r\nX:0\r\nY:0\r\n"
      "norotate\r\npath:/home/user/\x8e\xca\x90\x5e\r\n"
      "font:\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"
      "bold:False\r\ncolr:0\r\nsize:28\r\nital:False\r\nstrk:False\r\nunde:False\r\n";
  QCOMPARE(ReadAll(file.Path()), expected);
}

void SettingsTest::roundTrip() {
  QTemporaryDir dir;
  const QString photos = dir.filePath(u"写真"_s);
  const QString other = dir.filePath(u"other"_s);
  QVERIFY(QDir().mkpath(photos) && QDir().mkpath(other));

  Sheet sheet;
  sheet.ApplyPaper(PaperKind::B5);
  sheet.ApplyLayout(LayoutKind::S4m2);
  // The list mixes one, two and three digits with an empty text, so each form has to survive
  // saving and loading.
  const QStringList sizes{u"70"_s, u"5"_s, u""_s, u"100"_s, u"140"_s, u"99"_s};
  for (int b = 0; b < kSizeBoxes; ++b) sheet.SetSizeText(b, sizes[b]);
  sheet.SetShiftText(0, u"7"_s);
  sheet.SetShiftText(1, u"12"_s);
  CommentStyle style;
  style.fontName = u"ＭＳ ゴシック"_s;
  style.size = 12;
  // The default style has all four flags off, so a flag lost on the way shows in the comparison.
  style.bold = style.italic = style.strikeout = style.underline = true;
  style.color = QColor(10, 200, 30);
  sheet.SetCurrentStyle(style);
  // Taken from the sheet and not from the list above, so the later check compares what the sheet
  // really held before saving.
  const QString before = Sizes(sheet);

  const SettingsFile file(dir.filePath(u"zunela.set"_s));
  ScriptedMessenger messenger;
  QVERIFY(file.Save(SettingsSheetTarget::Snapshot(sheet, true, photos), messenger));

  // Moves the sheet away from the saved state. Without this, a Load that did nothing would pass
  // the checks on paper and style.
  sheet.ApplyPaper(PaperKind::A4);
  sheet.SetCurrentStyle(CommentStyle{});
  Browser browser;
  SettingsSheetTarget target(sheet);
  browser.Wire(target);
  QVERIFY(file.Load(target, messenger));

  QCOMPARE(sheet.FrameCaption(), u"B5"_s);
  QCOMPARE(LayoutCode(sheet), u"s4m2"_s);
  QCOMPARE(Sizes(sheet), before);
  QCOMPARE(sheet.ShiftText(0), u"7"_s);
  QCOMPARE(sheet.ShiftText(1), u"12"_s);
  QCOMPARE(sheet.CurrentStyle(), style);
  // The order is part of the check: rotation comes first, then the volume, then the folder on it.
  // The volume root is looked up because the temporary folder may lie on a different mount on each
  // machine.
  QCOMPARE(browser.calls, (QStringList{u"rotate"_s, u"volume "_s + QStorageInfo(photos).rootPath(),
                                       u"folder "_s + photos}));
  // The small pair holds 70 and 5, and 5 / 70 = 0.071 shows as 0.07.
  QCOMPARE(sheet.RatioText(SizeClass::Small), u"0.07"_s);  // filled after the last line
}

void SettingsTest::readingRules_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("paper");
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QString>("sizes");
  QTest::addColumn<QString>("shift");

  // A new sheet already stands at A4, s8 and shift 0,0, so rows whose lines are all ignored expect
  // exactly these values.
  const QString a4 = u"85,64,90,127,169,127"_s;
  const QString b5 = u"74,56,78,111,147,111"_s;
  // The paper line resets all six boxes, so 50 and 40 are gone and B5's 74 and 56 stand. A writer
  // must therefore put the paper before the sizes.
  QTest::newRow("sizes before the paper line give way to its defaults")
      << QByteArray("1:50\r\n2:40\r\nB5\r\n") << u"B5"_s << u"s8"_s << b5 << u"0,0"_s;
  QTest::newRow("one-digit and emptied sizes are taken as they are")
      << QByteArray("A4\r\n1:5\r\n2:\r\n") << u"A4"_s << u"s8"_s << u"5,,90,127,169,127"_s
      << u"0,0"_s;
  QTest::newRow("no layout line keeps the paper's small8")
      << QByteArray("B5\r\n") << u"B5"_s << u"s8"_s << b5 << u"0,0"_s;
  QTest::newRow("layout code is the first five characters")
      << QByteArray("B5\r\nl1ms2 trailing\r\n") << u"B5"_s << u"l1ms2"_s << b5 << u"0,0"_s;
  // The first five characters are the whole "m4x", which matches no code, so s8 stays. The row
  // above passes because its code fills all five places.
  QTest::newRow("short code with extra characters is not a code")
      << QByteArray("A4\r\nm4x\r\n") << u"A4"_s << u"s8"_s << a4 << u"0,0"_s;
  // Box 1 is set to 10, then m4 puts the defaults back, so it ends at 85. The 50 for box 3 comes
  // after the layout line and stays.
  QTest::newRow("layout resets sizes written before it")
      << QByteArray("A4\r\n1:10\r\nm4\r\n3:50\r\n") << u"A4"_s << u"m4"_s
      << u"85,64,50,127,169,127"_s << u"0,0"_s;
  // The cut counts characters, not bytes: the first two characters take four bytes in cp932 and
  // are enough to pick this paper.
  QTest::newRow("paper is the first two characters")
      << Cp932(u"はがきxyz\r\n"_s) << u"はがき"_s << u"s8"_s << u"40,30,43,60,80,60"_s << u"0,0"_s;
  // "123" is cut to 12, while the shorter "4" is taken whole.
  QTest::newRow("shift takes two characters")
      << QByteArray("A4\r\nX:123\r\nY:4\r\n") << u"A4"_s << u"s8"_s << a4 << u"12,4"_s;
  QTest::newRow("lone LF and no final line end")
      << QByteArray("B5\nm4\n3:60") << u"B5"_s << u"m4"_s << u"74,56,60,111,147,111"_s << u"0,0"_s;
  QTest::newRow("keys are case-sensitive, garbage is ignored")
      << QByteArray("b5\r\nM4\r\n\xff\xfe\x81\r\n\r\nx:5\r\n") << u"A4"_s << u"s8"_s << a4
      << u"0,0"_s;
  // In cp932 the bytes 0x81 and 0x82 open a two-byte character, but here a line end follows. The
  // reader must drop the broken lines and still apply B5 and then 70 for box 1.
  QTest::newRow("invalid cp932 does not end the file")
      << QByteArray("\x81\r\nB5\r\n\x82\r\n1:70\r\n") << u"B5"_s << u"s8"_s
      << u"70,56,78,111,147,111"_s << u"0,0"_s;
}

void SettingsTest::readingRules() {
  QFETCH(QByteArray, file);
  Sheet sheet;
  // No browser functions are set on this target, as no row has a rotation or path line.
  SettingsSheetTarget target(sheet);
  QFETCH(QString, paper);
  QFETCH(QString, layout);
  QFETCH(QString, sizes);
  QFETCH(QString, shift);
  // Parse works on bytes alone, so these rows need neither a file nor a messenger.
  SettingsFile::Parse(file, target);
  QCOMPARE(sheet.FrameCaption(), paper);
  QCOMPARE(LayoutCode(sheet), layout);
  QCOMPARE(Sizes(sheet), sizes);
  QCOMPARE(sheet.ShiftText(0) + u',' + sheet.ShiftText(1), shift);
}

void SettingsTest::styleLines_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QString>("applied");  // "-" when the line changes nothing

  QTest::newRow("size 10.5 reads as 10") << QByteArray("size:10.5") << u"size 10"_s;
  QTest::newRow("size not a number") << QByteArray("size:ab") << u"-"_s;
  // Zero is a valid number but no usable size, so the earlier size stays. The random test below
  // holds the reader to the same rule.
  QTest::newRow("size zero") << QByteArray("size:0") << u"-"_s;
  // The name has 30 characters and loses the last five. The "font:" key does not count towards the
  // 25.
  QTest::newRow("font name cut at 25 characters")
      << Cp932(u"font:あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"_s)
      << u"font あいうえおかきくけこさしすせそたちつてとなにぬねの"_s;
  QTest::newRow("bold False") << QByteArray("bold:False") << u"bold 0"_s;
  QTest::newRow("bold lower case is no word") << QByteArray("bold:true") << u"-"_s;
  QTest::newRow("underline False") << QByteArray("unde:False") << u"unde 0"_s;
  QTest::newRow("strike-through with trailing text") << QByteArray("strk:Truexx") << u"-"_s;
  // Red is the lowest byte and green the next: 65535 = 255 + 255 * 256, which gives 255,255,0.
  QTest::newRow("colour red+256green") << QByteArray("colr:65535") << u"colr 255,255,0"_s;
  // 16777216 is 256 * 256 * 256, one above the largest value that three colour bytes can hold.
  QTest::newRow("colour too large") << QByteArray("colr:16777216") << u"-"_s;
  QTest::newRow("colour negative") << QByteArray("colr:-1") << u"-"_s;
  QTest::newRow("colour read as its leading number")
      << QByteArray("colr:255 red") << u"colr 255,0,0"_s;
  // The text has eleven digits. Its first ten are 0000000025, which reads as 25, so red becomes 25
  // and not 255.
  QTest::newRow("colour cut at ten characters")
      << QByteArray("colr:00000000255") << u"colr 25,0,0"_s;
  // "rotate" has to match the whole line, whereas "norotate" below is accepted with more text
  // after it.
  QTest::newRow("rotate with a trailing space") << QByteArray("rotate ") << u"-"_s;
  QTest::newRow("rotate") << QByteArray("rotate") << u"rotate"_s;
  QTest::newRow("norotate with more") << QByteArray("norotate!!") << u"norotate"_s;
}

void SettingsTest::styleLines() {
  QFETCH(QByteArray, line);
  QFETCH(QString, applied);
  RecordingSettingsTarget target;
  target.style.bold = true;  // so that False shows
  target.style.underline = true;
  const CommentStyle before = target.style;
  SettingsFile::Parse(line + "\r\n", target);

  // Drops the bare "style" entries from the recorded calls, because the style is compared field by
  // field below. Other calls, such as the rotation, stay in the list.
  QStringList what = target.calls.filter(QRegularExpression(u"^(?!style$)"_s));
  const CommentStyle& s = target.style;
  if (s.fontName != before.fontName) what << u"font "_s + s.fontName;
  if (s.size != before.size) what << u"size "_s + QString::number(s.size);
  if (s.bold != before.bold) what << u"bold "_s + QString::number(s.bold);
  if (s.underline != before.underline) what << u"unde "_s + QString::number(s.underline);
  if (s.color != before.color) {
    what << u"colr %1,%2,%3"_s.arg(s.color.red()).arg(s.color.green()).arg(s.color.blue());
  }
  // All effects are joined into one text, so a line that changes a second compared field fails as
  // well.
  QCOMPARE(what.isEmpty() ? u"-"_s : what.join(u';'), applied);
  // The end of the input is reported exactly once, also when the only line was ignored.
  QCOMPARE(target.finished, 1);
}

void SettingsTest::folderLine() {
  QTemporaryDir dir;
  const QString photos = dir.filePath(u"photos"_s);
  QVERIFY(QDir().mkpath(photos));
  // Neither level of this path exists, so the volume has to be found without help from the folder
  // itself.
  const QString gone = dir.filePath(u"gone/deeper"_s);
  const QString root = QStorageInfo(dir.path()).rootPath();

  Sheet sheet;
  Browser browser;
  SettingsSheetTarget target(sheet);
  browser.Wire(target);
  // A folder that no longer exists still selects its volume and spoils no other line.
  SettingsFile::Parse(Cp932(u"path:"_s + gone + u"\r\nB5\r\npath:\r\npath:"_s + photos), target);
  // The missing folder gives a volume call only, the empty path line gives no call, and the
  // existing folder gives both. That last line has no line end and still counts.
  QCOMPARE(browser.calls,
           (QStringList{u"volume "_s + root, u"volume "_s + root, u"folder "_s + photos}));
  QCOMPARE(sheet.FrameCaption(), u"B5"_s);
}

void SettingsTest::unwritableFolderName_data() {
  QTest::addColumn<QString>("inner");    // below the temporary folder
  QTest::addColumn<QString>("written");  // the folder the line names, below it too
  // Written as it stands, this name would put A4 on a line of its own, and loading would switch
  // the saved B5 sheet to A4. The line names the folder above it instead.
  QTest::newRow("line feed then a paper") << u"trip\nA4"_s << u""_s;
  QTest::newRow("carriage return") << u"trip\rs8/day"_s << u""_s;
  // The path is cut above the first level that cannot be written, so the harmless "day" below it
  // goes too.
  QTest::newRow("line feed deeper down") << u"写真/2024\nl2/day"_s << u"写真"_s;
  QTest::newRow("hangul is not in cp932") << u"写真/여행"_s << u"写真"_s;
  QTest::newRow("emoji is not in cp932") << u"a/b😀/c"_s << u"a"_s;
  // The circled digit belongs to Windows' cp932 but not to the basic Shift_JIS set, so this row
  // fails with a narrower encoder.
  QTest::newRow("cp932 names stay whole") << u"写真/旅行 ①"_s << u"写真/旅行 ①"_s;
}

// Whatever the browser's folder is called, the file keeps one line per setting and
// reads back the saved sheet.
void SettingsTest::unwritableFolderName() {
  QFETCH(QString, inner);
  QFETCH(QString, written);
  QTemporaryDir dir;
  const QString folder = dir.filePath(inner);
  QVERIFY(QDir().mkpath(folder));
  const QString expected = QDir::cleanPath(dir.filePath(written));

  Sheet sheet;
  sheet.ApplyPaper(PaperKind::B5);
  sheet.ApplyLayout(LayoutKind::Large2);
  // Set last, because applying a paper or a layout resets the sizes. B5's default for this box is
  // 147, so 100 can only come from the file.
  sheet.SetSizeText(4, u"100"_s);
  const SettingsFile file(dir.filePath(u"zunela.set"_s));
  ScriptedMessenger messenger;
  QVERIFY(file.Save(SettingsSheetTarget::Snapshot(sheet, false, folder), messenger));

  const QByteArray bytes = ReadAll(file.Path());
  // One line each for paper, layout, rotation, path and font, plus six sizes, two shifts and six
  // more style lines, makes 19. A line break inside the folder name would raise the count.
  QCOMPARE(bytes.count('\n'), 19);
  QCOMPARE(bytes.count('\r'), 19);
  // The line ends on both sides make this match the whole line, not just its beginning.
  QVERIFY(bytes.contains("\r\npath:" + Cp932(expected) + "\r\n"));

  sheet.ApplyPaper(PaperKind::A4);
  Browser browser;
  SettingsSheetTarget target(sheet);
  browser.Wire(target);
  QVERIFY(file.Load(target, messenger));
  QCOMPARE(sheet.FrameCaption(), u"B5"_s);
  QCOMPARE(LayoutCode(sheet), u"l2"_s);
  QCOMPARE(sheet.SizeText(4), u"100"_s);
  // The folder written is a parent of the one created above, or that folder itself, so it exists
  // and is selected after its volume.
  QCOMPARE(browser.calls.last(), u"folder "_s + expected);
}

void SettingsTest::missingAndEmptyFile() {
  QTemporaryDir dir;
  const SettingsFile file(dir.filePath(u"zunela.set"_s));
  Sheet sheet;
  SettingsSheetTarget target(sheet);
  ScriptedMessenger messenger;

  QVERIFY(!file.Load(target, messenger));
  QCOMPARE(messenger.shown, QStringList{u"設定ファイル「zunela.set」が検出できません。"_s});
  // A failed Load does not reach the closing step that fills in the ratios, so the text is still
  // empty.
  QCOMPARE(sheet.RatioText(SizeClass::Small), QString());

  // An empty file counts as readable: Load succeeds without a message, keeps the sheet's values
  // and still runs the closing step.
  WriteAll(file.Path(), {});
  messenger.shown.clear();
  QVERIFY(file.Load(target, messenger));
  QVERIFY(messenger.shown.isEmpty());
  // Each ratio is the second box of a pair over the first: 64 / 85 = 0.75, 127 / 90 = 1.41 and 127
  // / 169 = 0.75.
  QCOMPARE(sheet.RatioText(SizeClass::Small) + u' ' + sheet.RatioText(SizeClass::Middle) + u' ' +
               sheet.RatioText(SizeClass::Large),
           u"0.75 1.41 0.75"_s);
}

void SettingsTest::failedSaveKeepsOldFile() {
  QTemporaryDir dir;
  const SettingsFile file(dir.filePath(u"zunela.set"_s));
  const QByteArray old = "B5\r\nm4\r\n";
  WriteAll(file.Path(), old);

  // A file-size limit below the new file's size stands in for a full disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails with
  // an error that Save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The old file was
  // written before this point and is not affected.
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  ScriptedMessenger messenger;
  Sheet sheet;
  const bool ok = file.Save(SettingsSheetTarget::Snapshot(sheet, false, dir.path()), messenger);
  // Limit and handler go back before the first check, because a failing QVERIFY returns at once
  // and would leave both in force for the later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  QVERIFY(!ok);
  QCOMPARE(messenger.shown.size(), 1);
  QVERIFY(
      messenger.shown.front().startsWith(u"設定ファイル「zunela.set」を保存できませんでした。"_s));
  QCOMPARE(ReadAll(file.Path()), old);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"zunela.set"_s});
}

namespace {

// A program folder and a configuration folder side by side in a temporary folder.
struct Places {
  // Must stay the first member: the two paths below are built from it, and members are initialised
  // in the order of declaration.
  QTemporaryDir root;
  QString program = root.filePath(u"prog"_s);
  QString config = root.filePath(u"config/zunela"_s);
  Places() {
    QDir().mkpath(program);
    QDir().mkpath(config);
  }
  QString Beside() const { return QDir(program).filePath(u"zunela.set"_s); }
  QString InConfig() const { return QDir(config).filePath(u"zunela.set"_s); }
  // Overrides what InFolder worked out, so the result does not depend on where the test runs or on
  // the user's configuration folder.
  ProgramPlace Place(bool installed) const {
    ProgramPlace place = ProgramPlace::InFolder(program);
    place.installed = installed;
    place.configFolder = config;
    return place;
  }
};

void WriteAged(const QString& path, const QByteArray& bytes, int ageSeconds) {
  WriteAll(path, bytes);
  // The file is opened a second time because setting its time needs an open file. ReadWrite keeps
  // the content, and WriteAll has already closed its handle, so no late write changes the time
  // again.
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadWrite));
  QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                        QFileDevice::FileModificationTime));
}

}  // namespace

void SettingsTest::where_data() {
  QTest::addColumn<bool>("installed");
  QTest::addColumn<int>("besideAge");  // seconds; -1 for no file
  QTest::addColumn<int>("configAge");
  QTest::addColumn<QString>("read");  // "beside" or "config"
  QTest::addColumn<QString>("save");

  QTest::newRow("program folder with its file") << false << 10 << -1 << u"beside"_s << u"beside"_s;
  QTest::newRow("program folder without any file")
      << false << -1 << -1 << u"beside"_s << u"beside"_s;
  QTest::newRow("older file in the configuration folder is not read")
      << false << 10 << 100 << u"beside"_s << u"beside"_s;
  // The ages are in seconds, so 10 is newer than 100 and the configuration file is read. Saving
  // still goes beside the program: the two choices are made separately.
  QTest::newRow("newer of the two is read") << false << 100 << 10 << u"config"_s << u"beside"_s;
  QTest::newRow("only the configuration folder has one")
      << false << -1 << 10 << u"config"_s << u"beside"_s;
  // The file beside the executable is the newer one here, yet an installed program passes it over.
  QTest::newRow("installed never reads beside the executable")
      << true << 10 << 100 << u"config"_s << u"config"_s;
  QTest::newRow("installed never writes beside the executable")
      << true << 10 << -1 << u"config"_s << u"config"_s;
}

void SettingsTest::where() {
  QFETCH(bool, installed);
  QFETCH(int, besideAge);
  QFETCH(int, configAge);
  Places places;
  if (besideAge >= 0) WriteAged(places.Beside(), "B5\r\n", besideAge);
  if (configAge >= 0) WriteAged(places.InConfig(), "A4\r\n", configAge);
  const SettingsPaths paths = SettingsFile::Where(places.Place(installed));
  // A path that is neither of the two is returned whole, so a failed comparison shows where it
  // pointed.
  const auto name = [&](const QString& path) {
    return path == places.Beside() ? u"beside"_s : path == places.InConfig() ? u"config"_s : path;
  };
  QTEST(name(paths.read), "read");
  QTEST(name(paths.save), "save");
  // Saving to the configuration folder of an installed program is the normal case. The flag is
  // expected only when a read-only program folder forces the save elsewhere.
  QVERIFY(!paths.saveAway);
}

void SettingsTest::readOnlyFolder_data() {
  QTest::addColumn<bool>("fileBeside");
  QTest::addColumn<QString>("loaded");  // paper after start-up; "-" for none

  QTest::newRow("read-only folder with a readable file") << true << u"B5"_s;
  QTest::newRow("read-only folder without a file") << false << u"-"_s;
}

// Start-up reads the file of a read-only folder; a save there goes to the
// configuration folder, says so, and is what the next start reads, also once the
// folder is writable again.
void SettingsTest::readOnlyFolder() {
  QFETCH(bool, fileBeside);
  QFETCH(QString, loaded);
  Places places;
  // The age of 100 seconds makes the file saved later in this test the newer one, which the check
  // on the next start relies on.
  if (fileBeside) WriteAged(places.Beside(), "B5\r\n", 100);
  QVERIFY(QFile::setPermissions(
      places.program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  // QTemporaryDir creates its folder for the owner alone. Another user needs this permission to
  // get in at all, and the write permission below to save in the configuration folder.
  QVERIFY(::chmod(QFile::encodeName(places.root.path()).constData(), 0755) == 0);
  QVERIFY(::chmod(QFile::encodeName(places.root.filePath(u"config"_s)).constData(), 0777) == 0);
  QVERIFY(::chmod(QFile::encodeName(places.config).constData(), 0777) == 0);

  Sheet sheet;
  ScriptedMessenger messenger;
  {
    // Root may write to a read-only folder whatever its permissions say, so the checks in this
    // block mean something only for an ordinary user. If the switch fails, the test is skipped.
    const Unprivileged user;
    if (!user.Ok()) QSKIP("root could not run as an unprivileged user");
    const SettingsPaths paths = SettingsFile::Where(places.Place(false));
    QVERIFY(paths.saveAway);
    QCOMPARE(paths.save, places.InConfig());
    SettingsSheetTarget target(sheet);
    const bool read = SettingsFile(paths.read).Load(target, messenger);
    QCOMPARE(read ? sheet.FrameCaption() : u"-"_s, loaded);

    // A third paper, unlike the B5 beside the program and the A4 of a new sheet, proves later that
    // the file from this save was read.
    sheet.ApplyPaper(PaperKind::Hagaki);
    // In the row without a file, the failed Load has left its own message, which would spoil the
    // comparison below.
    messenger.shown.clear();
    QVERIFY(SettingsFile(paths.save, paths.saveAway)
                .Save(SettingsSheetTarget::Snapshot(sheet, false, places.root.path()), messenger));
    QCOMPARE(messenger.shown,
             QStringList{u"設定が保存されました。\n保存先: "_s + places.InConfig()});
    QCOMPARE(QFileInfo::exists(places.Beside()), fileBeside);
  }
  QVERIFY(QFile::setPermissions(places.program,
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // With the folder writable again, saving returns to the program folder, but reading still picks
  // the configuration file: it is the newer one, or the only one.
  const SettingsPaths again = SettingsFile::Where(places.Place(false));
  QCOMPARE(again.read, places.InConfig());
  QCOMPARE(again.save, places.Beside());
  Sheet next;
  // The saved file has rotation and path lines, but no browser functions are set here, so Load
  // also has to manage without them.
  SettingsSheetTarget target(next);
  QVERIFY(SettingsFile(again.read).Load(target, messenger));
  QCOMPARE(next.FrameCaption(), u"はがき"_s);
}

void SettingsTest::notARegularFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("FIFO named zunela.set") << u"fifo"_s;
  QTest::newRow("zunela.set linked to a FIFO") << u"link to fifo"_s;
  QTest::newRow("zunela.set linked to /dev/zero") << u"/dev/zero"_s;
  QTest::newRow("a folder named zunela.set") << u"folder"_s;
}

// Start-up neither blocks on a FIFO nor reads a device without end; it says why.
void SettingsTest::notARegularFile() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const QString path = dir.filePath(u"zunela.set"_s);
  const QByteArray fifo = QFile::encodeName(dir.filePath(u"pipe"_s));
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test. The pipe is made in every row, including those that leave it unused.
  QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
  if (kind == u"fifo") {
    QVERIFY(QFile::rename(dir.filePath(u"pipe"_s), path));
  } else if (kind == u"link to fifo") {
    QVERIFY(QFile::link(dir.filePath(u"pipe"_s), path));
  } else if (kind == u"folder") {
    QVERIFY(QDir().mkpath(path));
  } else {
    QVERIFY(QFile::link(kind, path));
  }
  Sheet sheet;
  SettingsSheetTarget target(sheet);
  ScriptedMessenger messenger;
  // Links are judged by what they lead to: all four rows expect the same refusal, which names
  // zunela.set and not the link's target.
  QVERIFY(!SettingsFile(path).Load(target, messenger));
  QCOMPARE(
      messenger.shown,
      QStringList{u"「zunela.set」は普通のファイルではないため、設定を読み込みできません。"_s});
}

void SettingsTest::staleTemporariesRemoved() {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"zunela.set"_s);
  // An hour old and named like one of the program's own temporary files, so the next save removes
  // it. The fresh one below differs only in age and the letters of its name, and has to stay.
  WriteAged(dir.filePath(u".zunela-Ab12Cd.tmp"_s), "A4\r\n", 3600);
  WriteAged(dir.filePath(u".zunela-Fresh1.tmp"_s), "A4\r\n", 0);  // a save still running
  // Named like the file and six letters, but it may be the user's own copy.
  WriteAged(dir.filePath(u"zunela.set.Ab12Cd"_s), "A4\r\n", 3600);
  WriteAged(dir.filePath(u"zunela.set.bak"_s), "A4\r\n", 3600);  // not ours
  Sheet sheet;
  ScriptedMessenger messenger;
  QVERIFY(
      SettingsFile(path).Save(SettingsSheetTarget::Snapshot(sheet, false, dir.path()), messenger));
  QCOMPARE(messenger.shown, QStringList{u"設定が保存されました。"_s});
  QDir folder(dir.path());
  folder.setSorting(QDir::Name);
  // Hidden files must be listed, as the temporary names begin with a dot.
  QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
           (QStringList{u".zunela-Fresh1.tmp"_s, u"zunela.set"_s, u"zunela.set.Ab12Cd"_s,
                        u"zunela.set.bak"_s}));
}

void SettingsTest::saveThroughLink_data() {
  QTest::addColumn<QString>("node");  // what zunela.set is, or links to
  QTest::addColumn<bool>("saved");
  QTest::newRow("link to a regular file") << u"link to file"_s << true;
  QTest::newRow("link to a FIFO") << u"link to fifo"_s << false;
  QTest::newRow("link to a folder") << u"link to folder"_s << false;
  // The save must not create the missing target, although opening such a link for writing would
  // normally do so.
  QTest::newRow("link to nothing") << u"dangling link"_s << false;
  QTest::newRow("a FIFO named zunela.set") << u"fifo"_s << false;
}

// A link to a regular file saves into that file and stays a link; anything else is
// refused with its name, and every node the test made is left as it was.
void SettingsTest::saveThroughLink() {
  QFETCH(QString, node);
  QFETCH(bool, saved);
  QTemporaryDir dir;
  const QString path = dir.filePath(u"zunela.set"_s);
  const QString real = dir.filePath(u"synced/zunela.set"_s);
  QVERIFY(QDir().mkpath(dir.filePath(u"synced"_s)));
  // The last case also covers the plain FIFO row, which makes no link and so does not use this
  // path.
  const QString pointed = node == u"link to fifo"     ? dir.filePath(u"pipe"_s)
                          : node == u"link to folder" ? dir.filePath(u"synced"_s)
                          : node == u"dangling link"  ? dir.filePath(u"gone"_s)
                                                      : real;
  if (node == u"link to file") WriteAged(real, "B5\r\n", 0);
  if (node == u"link to fifo" || node == u"fifo") {
    const QString fifo = node == u"fifo" ? path : pointed;
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  }
  if (node != u"fifo") QVERIFY(QFile::link(pointed, path));
  QDir folder(dir.path());
  // FIFOs and links to nothing are listed only with the System filter. Without it, the comparison
  // after the save could not notice that one had vanished.
  const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

  Sheet sheet;
  ScriptedMessenger messenger;
  // Kept in a variable because the linked file is compared later with the bytes that Format gives
  // for this same snapshot.
  const SettingsSnapshot snapshot = SettingsSheetTarget::Snapshot(sheet, false, dir.path());
  QCOMPARE(SettingsFile(path).Save(snapshot, messenger), saved);

  // Equal lists mean that the save neither removed a node nor left a temporary file behind.
  QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
  // Renaming a finished file onto this path would replace the link by a regular file, so the save
  // has to write to where the link leads.
  if (node != u"fifo") QVERIFY(QFileInfo(path).isSymLink());
  if (saved) {
    QCOMPARE(messenger.shown, QStringList{u"設定が保存されました。"_s});
    QCOMPARE(ReadAll(real), SettingsFile::Format(snapshot));
    return;
  }
  const QString where = QDir::toNativeSeparators(path);
  QCOMPARE(messenger.shown,
           QStringList{u"設定ファイル「zunela.set」を保存できませんでした。\n保存先: "_s + where +
                       u"\n「"_s + where + u"」は普通のファイルではないため、書き込みません。"_s});
  // stat follows links, so one check covers both rows: the FIFO itself and the one behind the
  // link.
  struct stat info {};
  if (node == u"fifo" || node == u"link to fifo")
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
  if (node == u"dangling link") QVERIFY(!QFileInfo::exists(pointed));
  // The refused rows never put a file here, so anything found would be a stray target or a
  // leftover temporary.
  QCOMPARE(QDir(dir.filePath(u"synced"_s))
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList());
}

void SettingsTest::folderLineOfResources() {
  Sheet sheet;
  Browser browser;
  SettingsSheetTarget target(sheet);
  browser.Wire(target);
  // The folder in this line is a single colon, which Qt takes as the root of its built-in
  // resources and not as a place on disk. The home folder is expected in its stead.
  SettingsFile::Parse("path::\r\n", target);
  QCOMPARE(browser.calls, (QStringList{u"volume "_s + QStorageInfo(QDir::homePath()).rootPath(),
                                       u"folder "_s + QDir::homePath()}));
}

void SettingsTest::cropIsNotSaved_data() {
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("slot");
  QTest::newRow("small8 slot 0") << LayoutKind::Small8 << 0;
  QTest::newRow("large2 slot 4") << LayoutKind::Large2 << 4;
}

// A slot cut to fill writes the same file as the slot stretched: the file keeps its format.
void SettingsTest::cropIsNotSaved() {
  QFETCH(LayoutKind, layout);
  QFETCH(int, slot);
  Sheet sheet;
  sheet.ApplyLayout(layout);
  QImage portrait(300, 400, QImage::Format_RGB32);
  portrait.fill(Qt::darkCyan);
  sheet.SetSlotPicture(slot, portrait);
  const QByteArray stretched =
      SettingsFile::Format(SettingsSheetTarget::Snapshot(sheet, false, u"/tmp"_s));
  sheet.SetSlotCrop(slot, true);
  // Makes sure the crop was really switched on. Otherwise the two files would be equal for no
  // reason.
  QVERIFY(sheet.SlotAt(slot).cropToFill);
  QCOMPARE(SettingsFile::Format(SettingsSheetTarget::Snapshot(sheet, false, u"/tmp"_s)), stretched);
}

// Mutations of a real file and plain noise: every input reads to its end, and every
// value the reader hands on keeps the limits it promises.
void SettingsTest::randomInputsNeverCrash() {
  Sheet sheet;
  // The extra lines add a second paper, layout, font and colour, so edits also hit Japanese text
  // and the largest colour value.
  const QByteArray seed =
      SettingsFile::Format(SettingsSheetTarget::Snapshot(sheet, true, u"/tmp"_s)) +
      Cp932(u"はがき\r\ns6t\r\nfont:ＭＳ ゴシック\r\ncolr:16777215\r\n"_s);
  // The fixed seed makes each run see the same inputs, so a run number from a failure can be
  // reached again.
  QRandomGenerator rng(20240611);
  const QByteArray alphabet = "\r\n:AB45sml12X6Yrotpahfnbdcizeku.\x81\x82\xe0\xfc\xff";
  constexpr int kRuns = 1000000;
  for (int run = 0; run < kRuns; ++run) {
    QByteArray input;
    // One run in four is pure noise of 0 to 63 bytes, as the upper bound is excluded. The others
    // damage a valid file in one to six places.
    if (run % 4 == 0) {
      const int n = int(rng.bounded(64));
      input.resize(n);
      for (int i = 0; i < n; ++i) input[i] = char(rng.bounded(256));
    } else {
      input = seed;
      const int edits = 1 + int(rng.bounded(6));
      for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which allows an insertion at the very end and keeps the
        // bound above zero for an empty input. Overwriting a byte therefore needs its own check.
        const int at = int(rng.bounded(int(input.size()) + 1));
        switch (rng.bounded(4)) {
          case 0:
            if (at < input.size()) input[at] = char(rng.bounded(256));
            break;
          case 1:
            input.insert(at, alphabet[int(rng.bounded(int(alphabet.size())))]);
            break;
          case 2:
            // Takes out 0 to 7 bytes. QByteArray stops at its end, so a position near the end is
            // allowed.
            input.remove(at, int(rng.bounded(8)));
            break;
          case 3:
            input.truncate(at);
            break;
        }
      }
    }
    RecordingSettingsTarget target;
    SettingsFile::Parse(input, target);
    // These limits hold for any input: one report of the end, a font name of at most 25
    // characters, and a size above 0 and below 100.
    if (target.finished != 1 || target.style.fontName.size() > 25 || !(target.style.size > 0) ||
        target.style.size >= 100) {
      // The input is printed as hex because its raw bytes may not be printable text.
      QFAIL(qPrintable(u"input %1: %2"_s.arg(run).arg(QString::fromLatin1(input.toHex()))));
    }
    for (const QString& call : target.calls) {
      if (call.startsWith(u"shift"_s) && call.size() > 9) QFAIL(qPrintable(call));
    }
  }
  // Long lines go through the real sheet as well.
  SettingsSheetTarget real(sheet);
  // Over a million digits for a size and a shift, and a folder name of 65536 characters with no
  // line end. The shift is cut to its first two digits, 77.
  SettingsFile::Parse("B5\r\n1:" + QByteArray(1 << 20, '9') + "\r\nX:" + QByteArray(1 << 20, '7') +
                          "\r\npath:/" + QByteArray(1 << 16, 'p'),
                      real);
  QCOMPARE(sheet.FrameCaption(), u"B5"_s);
  QCOMPARE(sheet.ShiftText(0), u"77"_s);
}

void SettingsTest::programPlace_data() {
  QTest::addColumn<QString>("executableDir");  // under the temporary folder
  QTest::addColumn<QString>("given");
  QTest::addColumn<bool>("withHelpInShare");
  QTest::addColumn<QString>("programFolder");
  QTest::addColumn<QString>("dataFolder");
  QTest::addColumn<bool>("installed");
  QTest::newRow("build tree") << u"build"_s << QString() << false << u"build"_s << u"build"_s
                              << false;
  QTest::newRow("installed") << u"usr/bin"_s << QString() << true << u"usr/bin"_s
                             << u"usr/share/zunela"_s << true;
  // Being in a bin folder is not enough: without the share folder the program counts as not
  // installed and takes its data from its own folder.
  QTest::newRow("bin without share")
      << u"usr/bin"_s << QString() << false << u"usr/bin"_s << u"usr/bin"_s << false;
  // The share folder with its help file exists here too, but a folder given by the user decides
  // both places and switches off the installed mode.
  QTest::newRow("given folder wins")
      << u"usr/bin"_s << u"prog"_s << true << u"prog"_s << u"prog"_s << false;
  QTest::newRow("relative folder made absolute")
      << u"build"_s << u"./prog/../prog"_s << false << u"prog"_s << u"prog"_s << false;
}

void SettingsTest::programPlace() {
  QFETCH(QString, executableDir);
  QFETCH(QString, given);
  QFETCH(bool, withHelpInShare);
  QTemporaryDir root;
  const QDir base(root.path());
  QVERIFY(base.mkpath(executableDir) && base.mkpath(u"prog"_s));
  if (withHelpInShare) {
    QVERIFY(base.mkpath(u"usr/share/zunela"_s));
    WriteAll(base.filePath(u"usr/share/zunela/help.htm"_s), "<html></html>");
  }
  // A relative folder is taken from the working folder at start-up.
  const QString before = QDir::currentPath();
  // The working folder belongs to the whole process. It is put back right after Locate and before
  // the checks, since a failing check would return early.
  QVERIFY(QDir::setCurrent(root.path()));
  const ProgramPlace place = ProgramPlace::Locate(base.filePath(executableDir), given);
  QDir::setCurrent(before);

  QTEST(base.relativeFilePath(place.programFolder), "programFolder");
  // Needed besides the comparison above: relativeFilePath hands a relative path back unchanged, so
  // a plain "prog" would pass there.
  QVERIFY(QDir::isAbsolutePath(place.programFolder));
  QTEST(base.relativeFilePath(place.dataFolder), "dataFolder");
  QTEST(place.installed, "installed");
}

// Creates an application object without a GUI, so these tests run without a display. QImage works
// without one.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
