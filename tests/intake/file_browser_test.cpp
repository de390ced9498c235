// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/file_browser.h"
#include "intake/browser_watch.h"
#include "scripted_messenger.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// Checks how a FileBrowser opens, lists and leaves folders, against real directories, links and
// pipes made on disk. Where a test needs files it builds them in a temporary directory first, then
// hands the browser a ScriptedMessenger, opens a folder and compares the lists or the folder path.
// The messenger stands where the user would: it gives back queued answers and records what was
// shown, so errors are checked as text. An empty string from OpenFolder means success. Slots
// ending in _data supply the rows for the slot of the same name, which runs once per row.
class FileBrowserTest : public QObject {
  Q_OBJECT

  static void Touch(const QString& path) {
    QFile f(path);
    // QVERIFY returns only from this helper when it fails; the calling test is marked as failed
    // but runs on. The file stays empty, which is enough because the listing tests expect such
    // files to count as pictures by name.
    QVERIFY(f.open(QIODevice::WriteOnly));
  }

 private Q_SLOTS:
  // A folder removed while open gives way to the nearest folder above it still
  // there, however far up the removal was made.
  void RemovedFolderGivesWayToTheNearestAbove_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("then");
    QTest::newRow("the open folder") << u"a/b/c"_s << u"a/b/c"_s << u"a/b"_s;
    QTest::newRow("its parent") << u"a/b/c"_s << u"a/b"_s << u"a"_s;
    // With a/b/c/d open, removing a/b takes b, c and d away together, so the search upwards must
    // pass two missing parents before it reaches a.
    QTest::newRow("three levels up") << u"a/b/c/d"_s << u"a/b"_s << u"a"_s;
  }
  void RemovedFolderGivesWayToTheNearestAbove() {
    QFETCH(QString, open);
    QFETCH(QString, removed);
    QFETCH(QString, then);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(open));
    const QString table = dir.filePath(u"mountinfo"_s);
    {
      // The inner scope closes the file, and so flushes the line, before the watch is given its
      // path. The single mount in it keeps the test independent of what the machine has mounted.
      QFile f(table);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
    }
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    // Declared last, so it is destroyed first, while the browser it was given still exists.
    BrowserWatch watch(browser, table);
    QCOMPARE(browser.OpenFolder(dir.filePath(open)), QString());
    QVERIFY(QDir(dir.filePath(removed)).removeRecursively());
    // The removal is noticed through the event loop, not inside a call, so the comparison is
    // retried while events are processed.
    QTRY_COMPARE(browser.FolderPath(), QDir::cleanPath(dir.filePath(then)));
  }

  // The separator is added only where the folder does not already end in one: "/" gives "/a.jpg",
  // not "//a.jpg".
  void JoinPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::newRow("root") << u"/"_s << u"/a.jpg"_s;
    QTest::newRow("folder") << u"/home/u"_s << u"/home/u/a.jpg"_s;
    QTest::newRow("folder with slash") << u"/home/u/"_s << u"/home/u/a.jpg"_s;
  }
  void JoinPath() {
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QCOMPARE(FileBrowser::JoinPath(folder, u"a.jpg"_s), joined);
  }

  // Thirteen of the eighteen names are expected. Only the last suffix counts, so g.jpg.txt stays
  // out, and so does jpg, which has no dot. The order ignores case: d.bmp, E.BMP, h.JPE, where a
  // plain byte order would put E.BMP first.
  void ListsPicturesInAnyLetterCase() {
    QTemporaryDir dir;
    for (const char* name : {"b.JPG", "a.jpg", "c.Jpeg", "d.bmp", "E.BMP", "f.gif", "g.jpg.txt",
                             "jpg", "h.JPE", "i.heic", "j.HEIF", "k.hif", "l.Png", "m.tif",
                             "n.TIFF", "o.webp", "p.heic.txt", "q.xpm"}) {
      Touch(dir.filePath(QString::fromUtf8(name)));
    }
    // A directory with a picture's suffix must not appear among the files.
    QVERIFY(QDir(dir.path()).mkdir(u"folder.jpg"_s));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    QCOMPARE(browser.OpenFolder(dir.path()), QString());
    QCOMPARE(browser.Files(),
             (QStringList{u"a.jpg"_s, u"b.JPG"_s, u"c.Jpeg"_s, u"d.bmp"_s, u"E.BMP"_s, u"h.JPE"_s,
                          u"i.heic"_s, u"j.HEIF"_s, u"k.hif"_s, u"l.Png"_s, u"m.tif"_s, u"n.TIFF"_s,
                          u"o.webp"_s}));
  }

  // One reading of the folder sorts every entry into its list by what it is, links
  // by what they point to; hidden entries and anything else stay out.
  void EntriesListedByWhatTheyAre() {
    QTemporaryDir dir;
    const QDir d(dir.path());
    Touch(dir.filePath(u"plain.jpg"_s));
    Touch(dir.filePath(u".hidden.jpg"_s));
    QVERIFY(d.mkdir(u"Sub"_s));
    QVERIFY(d.mkdir(u".secret"_s));
    QVERIFY(QFile::link(dir.filePath(u"plain.jpg"_s), dir.filePath(u"link.jpg"_s)));
    QVERIFY(QFile::link(dir.filePath(u"missing.jpg"_s), dir.filePath(u"broken.jpg"_s)));
    QVERIFY(QFile::link(dir.filePath(u"Sub"_s), dir.filePath(u"alias"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.jpg"_s)).constData(), 0600), 0);
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    QCOMPARE(browser.OpenFolder(dir.path()), QString());
    QCOMPARE(browser.Files(), (QStringList{u"link.jpg"_s, u"plain.jpg"_s}));
    QStringList folders;
    // Rows up to the current one are the path from the root, so the subfolders start one row
    // later.
    for (int i = browser.CurrentFolderRow() + 1; i < browser.FolderEntries().size(); ++i)
      folders.append(browser.FolderEntries()[i].name);
    QCOMPARE(folders, (QStringList{u"alias"_s, u"Sub"_s}));
    QCOMPARE(browser.FolderEntries().last().path, dir.filePath(u"Sub"_s));
  }

  // Only regular files are listed, links to them included: opening a FIFO blocks.
  void ListsOnlyRegularFiles() {
    QTemporaryDir dir;
    Touch(dir.filePath(u"real.jpg"_s));
    QVERIFY(QFile::link(dir.filePath(u"real.jpg"_s), dir.filePath(u"link.jpg"_s)));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.jpg"_s)).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.filePath(u"pipe.jpg"_s), dir.filePath(u"pipelink.jpg"_s)));
    // A picture's name on an endless character device: the type of the target decides, not the
    // suffix.
    QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"zero.bmp"_s)));
    QVERIFY(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"dangling.jpg"_s)));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    QCOMPARE(browser.OpenFolder(dir.path()), QString());
    QCOMPARE(browser.Files(), (QStringList{u"link.jpg"_s, u"real.jpg"_s}));
  }

  // A name that is not valid UTF-8 is listed as Qt decodes it and keeps its bytes.
  void ListsNamesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9.jpg");
    // 0x8E can only continue a UTF-8 sequence, so it is invalid as a first byte.
    QTest::newRow("cp932 bytes") << QByteArray("\x8e\xca\x90\x5e.bmp");
    QTest::newRow("lone 0xFF") << QByteArray("\xff.JPG");
  }
  void ListsNamesThatAreNotUtf8() {
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    // Paths are put together as bytes and created with POSIX calls, because decoding an invalid
    // name to a QString loses the bytes needed to reach the file.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray path = folder + '/' + name;
    const QByteArray subfolder = folder + "/sub\xfe";
    // A failed open returns -1, which makes close fail too, so one check covers both.
    QVERIFY(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0600)) == 0);
    QVERIFY(::mkdir(subfolder.constData(), 0700) == 0);
    Touch(dir.filePath(u"plain.jpg"_s));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    QCOMPARE(browser.OpenFolder(dir.path()), QString());
    QCOMPARE(browser.Files().size(), 2);
    // Looked up by its decoded name, since its place relative to plain.jpg depends on the row.
    const int row = int(browser.Files().indexOf(QFile::decodeName(name)));
    QVERIFY(row >= 0);
    QCOMPARE(browser.NativeFilePath(row), path);
    QCOMPARE(browser.FolderEntries().last().nativePath, subfolder);
    QCOMPARE(browser.FolderEntries().last().name, QFile::decodeName("sub\xfe"));
  }

  // The path from the root down, then the subfolders; a double click opens either.
  void FolderListWalksDownAndUp() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"Beta/inner"_s));
    QVERIFY(QDir(dir.path()).mkpath(u"alpha"_s));
    Touch(dir.filePath(u"Beta/x.jpg"_s));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    browser.OpenFolder(dir.path());

    const auto& entries = browser.FolderEntries();
    const int current = browser.CurrentFolderRow();
    QCOMPARE(entries.first().path, u"/"_s);
    QCOMPARE(entries[current].path, dir.path());
    // Rows 0 to current are the path, followed by alpha and Beta. Beta/inner is not counted: only
    // direct subfolders are listed.
    QCOMPARE(entries.size(), current + 3);
    QCOMPARE(entries[current + 1].name, u"alpha"_s);
    QCOMPARE(entries[current + 2].name, u"Beta"_s);
    QCOMPARE(entries[current + 2].depth, entries[current].depth + 1);

    browser.Dir1_DoubleClick(current + 2);
    QCOMPARE(browser.FolderPath(), dir.filePath(u"Beta"_s));
    QCOMPARE(browser.Files(), QStringList{u"x.jpg"_s});
    // The row is asked for again because the list now ends its path one level deeper, at Beta; the
    // row before it is the folder just left.
    browser.Dir1_DoubleClick(browser.CurrentFolderRow() - 1);  // the parent
    QCOMPARE(browser.FolderPath(), dir.path());
    QCOMPARE(messenger.shown, QStringList());
  }

  void UnreadableFolderIsReportedAndLeftAlone() {
    if (::geteuid() == 0) QSKIP("root reads every folder");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    // Without read permission the folder exists but cannot be listed, which gives EACCES.
    QVERIFY(QFile::setPermissions(dir.filePath(u"locked"_s), QFileDevice::WriteOwner));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    browser.OpenFolder(dir.path());
    browser.Dir1_DoubleClick(browser.CurrentFolderRow() + 1);
    QCOMPARE(browser.FolderPath(), dir.path());
    QCOMPARE(messenger.shown.size(), 1);
    QVERIFY(messenger.shown.first().contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    // Restores the owner's access before the temporary directory removes its contents.
    QFile::setPermissions(dir.filePath(u"locked"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // Retry asks again; Cancel returns to the volume of the folder still shown.
  void UnreadableVolumeAsksRetryOrCancel() {
    QTemporaryDir dir;
    const QString gone = dir.filePath(u"unplugged"_s);
    ScriptedMessenger messenger;
    // Answers are used in order: the first failure is retried, the second is cancelled. That is
    // why the same description is expected twice below.
    messenger.answers = {Messenger::Answer::Retry, Messenger::Answer::Cancel};
    FileBrowser browser(messenger);
    browser.SetVolumes({{u"here"_s, dir.path()}, {u"stick"_s, gone}});
    browser.OpenFolder(dir.path());
    QCOMPARE(browser.DriveIndex(), 0);

    QCOMPARE(browser.Drive1_Change(1), FileBrowser::DriveOutcome::Cancelled);
    const QString description = QString::fromLocal8Bit(std::strerror(ENOENT));
    QCOMPARE(messenger.shown, (QStringList{description, description}));
    QCOMPARE(browser.DriveIndex(), 0);
    QCOMPARE(browser.FolderPath(), dir.path());
  }

  // Each volume keeps the folder it was left in.
  void VolumeReturnsToItsFolder() {
    QTemporaryDir one;
    QTemporaryDir two;
    QVERIFY(QDir(one.path()).mkdir(u"sub"_s));
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    browser.SetVolumes({{u"one"_s, one.path()}, {u"two"_s, two.path()}});
    browser.OpenFolder(one.filePath(u"sub"_s));
    QCOMPARE(browser.Drive1_Change(1), FileBrowser::DriveOutcome::Changed);
    // Nothing was opened on the second volume before, so it starts at its root.
    QCOMPARE(browser.FolderPath(), two.path());
    QCOMPARE(browser.Drive1_Change(0), FileBrowser::DriveOutcome::Changed);
    QCOMPARE(browser.FolderPath(), one.filePath(u"sub"_s));
  }

  // No volumes are set, so index 5 refers to nothing. The browser reports this by message, signal
  // and return value, and leaves the ending of the process to whoever receives the signal.
  void UnexpectedFailureEndsTheProgram() {
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    QSignalSpy fatal(&browser, &FileBrowser::FatalError);
    QCOMPARE(browser.Drive1_Change(5), FileBrowser::DriveOutcome::Fatal);
    QCOMPARE(messenger.shown, QStringList{u"予期しないエラー・プログラムを終了します。"_s});
    QCOMPARE(fatal.count(), 1);
  }

  // Home must come first, while the root may be anywhere in the list; if home is itself "/", one
  // entry meets both checks.
  void SystemVolumesStartWithHomeAndRoot() {
    const QList<FileBrowser::Volume> volumes = FileBrowser::SystemVolumes();
    QVERIFY(volumes.size() >= 1);
    QCOMPARE(volumes.first().rootPath, QDir::homePath());
    bool hasRoot = false;
    for (const auto& v : volumes) hasRoot = hasRoot || v.rootPath == u"/"_s;
    QVERIFY(hasRoot);
  }
};

// Returns qExec's result, which is zero when no test failed.
int RunFileBrowserTest(int argc, char** argv) {
  FileBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "file_browser_test.moc"
