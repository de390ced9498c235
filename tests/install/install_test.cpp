// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "program_ready.h"
#include "scripted_messenger.h"

#include "app/main_window.h"
#include "app/program_place.h"
#include "app/settings_file.h"
#include "print/printing_libraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A staged install (DESTDIR) of the build, then the installed program as a user
// would run it: from another folder, with its own configuration folder.
class InstallTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void installedLayout_data();
  void installedLayout();
  void pngIcons_data();
  void pngIcons();
  void licence();
  void validators_data();
  void validators();
  void buildDependenciesAreListed_data();
  void buildDependenciesAreListed();
  void installedProgramFindsItsHelpPage();
  void installedProgramFindsItsPrintingModule();
  void installedProgramStartsFromAnotherFolder();
  void installedProgramWritesSettingsToTheConfigFolder();

 private:
  // Takes a path relative to the prefix: "bin/zunela" becomes usr/bin/zunela inside the staging
  // folder.
  QString Installed(const QString& path) const {
    return m_stage.filePath(QStringLiteral("usr/") + path);
  }

  QTemporaryDir m_stage;
  // Takes the place of the user's home, so that running the program leaves the real settings
  // alone.
  QTemporaryDir m_home;
};

// Installs once for all tests, which only look at the result. When this fails, QTest runs none of
// them.
void InstallTest::initTestCase() {
  QVERIFY(m_stage.isValid() && m_home.isValid());
  QProcess install;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // CMake puts DESTDIR in front of the prefix, so files meant for /usr land in the temporary
  // folder, while the install still works with the final prefix.
  env.insert(QStringLiteral("DESTDIR"), m_stage.path());
  install.setProcessEnvironment(env);
  install.start(QStringLiteral(ZUNELA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(ZUNELA_BUILD_DIR),
                 QStringLiteral("--prefix"), QStringLiteral("/usr")});
  // Also false when cmake can't be started. The two minutes replace the default limit of 30
  // seconds.
  QVERIFY(install.waitForFinished(120000));
  QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void InstallTest::installedLayout_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("present");
  QTest::newRow("program") << "bin/zunela" << true;
  QTest::newRow("desktop entry") << "share/applications/org.zunela.Zunela.desktop" << true;
  QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/zunela.svg" << true;
  QTest::newRow("metainfo") << "share/metainfo/org.zunela.Zunela.metainfo.xml" << true;
  QTest::newRow("man page") << "share/man/man1/zunela.1" << true;
  QTest::newRow("help page") << "share/zunela/help.htm" << true;
  QTest::newRow("English help page") << "share/zunela/help_en.htm" << true;
  QTest::newRow("English catalogue") << "share/zunela/translations/zunela_en.qm" << true;
  // The library folder comes from the build's configuration, as it differs between systems.
  QTest::newRow("printing module")
      << QStringLiteral(ZUNELA_INSTALL_LIBDIR "/zunela/libzunela_printing.so") << true;
  // The rows with false name files that must not be there: the program's folder holds neither help
  // nor settings.
  QTest::newRow("no help beside the program") << "bin/help.htm" << false;
  QTest::newRow("no settings beside the program") << "bin/zunela.set" << false;
}

void InstallTest::installedLayout() {
  QFETCH(QString, path);
  QFETCH(bool, present);
  QCOMPARE(QFileInfo::exists(Installed(path)), present);
  if (path == u"bin/zunela") QVERIFY(QFileInfo(Installed(path)).isExecutable());
}

void InstallTest::pngIcons_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
  }
}

void InstallTest::pngIcons() {
  QFETCH(int, size);
  // arg() replaces both %1 marks, so 48 gives the folder 48x48.
  const QString path =
      Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/zunela.png").arg(size));
  QImage icon;
  QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
  QCOMPARE(icon.size(), QSize(size, size));
  QVERIFY(icon.hasAlphaChannel());
  // Drawn, not blank: the middle of the picture is opaque.
  QCOMPARE(icon.pixelColor(size / 2, size / 2).alpha(), 255);
  // The check for hard edges holds for the smallest icon alone; larger ones may have smoothed
  // edges.
  if (size != 16) return;
  // Drawn for its size: every pixel is covered or not, no stroke falls on half pixels.
  int soft = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int alpha = icon.pixelColor(x, y).alpha();
      // The condition adds 1 for a partly transparent pixel, alpha 1 to 254, and 0 for the two
      // ends: alpha 128 counts, 0 and 255 don't.
      soft += alpha != 0 && alpha != 255;
    }
  }
  QCOMPARE(soft, 0);
}

void InstallTest::licence() {
  QFile metainfo(Installed(QStringLiteral("share/metainfo/org.zunela.Zunela.metainfo.xml")));
  QVERIFY(metainfo.open(QIODevice::ReadOnly));
  // Compared byte for byte, so even a space inside the element makes this fail.
  QVERIFY(metainfo.readAll().contains("<project_license>GPL-3.0-or-later</project_license>"));
  QFile text(QStringLiteral(ZUNELA_SOURCE_DIR "/LICENSE"));
  QVERIFY(text.open(QIODevice::ReadOnly));
  // The line break and the indent are part of the match; the licence text has to keep its usual
  // layout. It is read from the source folder, not from the staged install.
  QVERIFY(text.readAll().contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
}

void InstallTest::validators_data() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("file");
  QTest::newRow("desktop-file-validate")
      << "desktop-file-validate" << QStringList() << "share/applications/org.zunela.Zunela.desktop";
  // --no-net keeps the result independent of the network, and --no-color keeps escape codes out of
  // the output, which validators() reads by the position of its letters.
  QTest::newRow("appstreamcli validate")
      << "appstreamcli"
      << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                     QStringLiteral("--no-color")}
      << "share/metainfo/org.zunela.Zunela.metainfo.xml";
  QTest::newRow("appstreamcli validate --pedantic")
      << "appstreamcli"
      << QStringList{QStringLiteral("validate"), QStringLiteral("--pedantic"),
                     QStringLiteral("--no-net"), QStringLiteral("--no-color")}
      << "share/metainfo/org.zunela.Zunela.metainfo.xml";
}

void InstallTest::validators() {
  QFETCH(QString, tool);
  QFETCH(QStringList, options);
  QFETCH(QString, file);
  const QString program = QStandardPaths::findExecutable(tool);
  // A missing tool skips its row instead of failing it, so the tests also run where the validators
  // aren't installed.
  if (program.isEmpty()) QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
  QProcess check;
  // Both channels go into one text, so a remark is found whichever of them the tool writes to.
  check.setProcessChannelMode(QProcess::MergedChannels);
  // The << appends the file to options itself. The later search for --pedantic still works, since
  // it looks through the whole list.
  check.start(program, options << Installed(file));
  QVERIFY(check.waitForFinished(60000));
  const QString output = QString::fromUtf8(check.readAll());
  QVERIFY2(check.exitCode() == 0, qPrintable(output));
  // Clean: no errors, warnings or hints either.
  const bool desktopFile = tool == u"desktop-file-validate";
  // desktop-file-validate has to stay silent, whereas appstreamcli may print other lines as long
  // as none holds a warning mark.
  QVERIFY2(desktopFile ? output.trimmed().isEmpty() : !output.contains(QStringLiteral("W: ")),
           qPrintable(output));
  if (!options.contains(QStringLiteral("--pedantic"))) return;
  // The one remark left is the id's capital letter: the id is the one published, and
  // the desktop entry is named after it.
  QStringList remarks;
  for (const QString& line : output.split(u'\n')) {
    // A remark starts with its severity letter and a colon, as in "I: ...". The size is tested
    // first because at() needs a valid index. A line such as "Validation" is passed over, its
    // second character being no colon.
    if (line.size() > 2 && line.at(1) == u':' && QStringLiteral("EWIP").contains(line.at(0)) &&
        !line.contains(QStringLiteral("cid-contains-uppercase-letter")))
      remarks << line;
  }
  QVERIFY2(remarks.isEmpty(), qPrintable(remarks.join(u'\n')));
}

void InstallTest::buildDependenciesAreListed_data() {
  QTest::addColumn<QString>("file");  // what the build reads or runs
  QTest::newRow("libjpeg's header") << "/usr/include/jpeglib.h";
  QTest::newRow("libcups' header") << "/usr/include/cups/cups.h";
  QTest::newRow("qpdf's header") << "/usr/include/qpdf/QPDF.hh";
  QTest::newRow("OpenGL header Qt's Gui asks for") << "/usr/include/GL/gl.h";
  // Adjacent literals are joined by the compiler, which puts the architecture's folder into the
  // path.
  QTest::newRow("Qt Network") << QStringLiteral("/usr/lib/" ZUNELA_LIBRARY_ARCHITECTURE
                                                "/cmake/Qt6Network/Qt6NetworkConfig.cmake");
  QTest::newRow("Qt's moc") << "/usr/lib/qt6/libexec/moc";
  QTest::newRow("lrelease") << "/usr/lib/qt6/bin/lrelease";
  QTest::newRow("rsvg-convert") << "/usr/bin/rsvg-convert";
}

// Every package the build takes a file from is in Build-Depends, or comes with one that
// is: a header found only because another package happens to pull it in is not counted.
void InstallTest::buildDependenciesAreListed() {
  QFETCH(QString, file);
  if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
    QSKIP("not a Debian system");
  // The owner can be looked up only for a file that is there, so a row without its file is
  // skipped.
  if (!QFileInfo::exists(file)) QSKIP(qPrintable(file + QStringLiteral(" is not installed")));
  // Gives the standard output of a command, or an empty string when it exits with an error. A
  // package unknown to dpkg-query thus adds no dependencies below.
  const auto run = [](const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
  };
  // "libjpeg62-turbo-dev:amd64: /usr/include/jpeglib.h"
  const QString owner =
      run(QStringLiteral("dpkg"), {QStringLiteral("-S"), file}).section(u':', 0, 0).trimmed();
  QVERIFY2(!owner.isEmpty(), qPrintable(file));
  QFile control(QStringLiteral(ZUNELA_SOURCE_DIR "/debian/control"));
  QVERIFY(control.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(control.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("Build-Depends:"));
  QVERIFY(start >= 0);
  // The list is taken as everything up to this field, so Standards-Version has to come after
  // Build-Depends in the control file.
  const qsizetype end = text.indexOf(QStringLiteral("\nStandards-Version:"), start);
  QStringList listed;
  // 14 is the length of "Build-Depends:", so the text starts just behind the colon.
  for (const QString& entry : text.mid(start + 14, end - start - 14).split(u',')) {
    // Cuts the version off with or without a space before it: both "qt6-base-dev (>= 6.4)" and
    // "qt6-base-dev(>= 6.4)" give qt6-base-dev. A comma at the end of the list leaves an empty
    // entry, dropped below.
    const QString name = entry.trimmed().section(u' ', 0, 0).section(u'(', 0, 0);
    if (!name.isEmpty()) listed << name;
  }
  if (listed.contains(owner)) return;
  QStringList broughtBy;
  // Looks one step deep: the owner must stand in the Depends of a listed package itself, not in
  // those of a package further down.
  for (const QString& name : listed) {
    const QString depends = run(QStringLiteral("dpkg-query"),
                                {QStringLiteral("-W"), QStringLiteral("-f=${Depends}"), name});
    for (const QString& dependency : depends.split(u',')) {
      // The version goes first, then the architecture: "zlib1g-dev:amd64 (>= 1.2)" becomes
      // zlib1g-dev.
      if (dependency.trimmed().section(u' ', 0, 0).section(u':', 0, 0) == owner) broughtBy << name;
    }
  }
  QVERIFY2(!broughtBy.isEmpty(),
           qPrintable(owner + QStringLiteral(" (") + file +
                      QStringLiteral(") is neither in Build-Depends nor a dependency of one")));
}

void InstallTest::installedProgramFindsItsHelpPage() {
  // The place is worked out from the program's folder, so the staged copy has to find its data in
  // the staging folder rather than in the system's /usr.
  const ProgramPlace place = ProgramPlace::Locate(Installed(QStringLiteral("bin")));
  QVERIFY(place.installed);
  QCOMPARE(place.dataFolder, QDir::cleanPath(Installed(QStringLiteral("share/zunela"))));
  QVERIFY(QFileInfo::exists(QDir(place.dataFolder).filePath(QStringLiteral("help.htm"))));
}

// libcups and qpdf come with the first job from the module the install put beside
// the program, never from the build tree.
void InstallTest::installedProgramFindsItsPrintingModule() {
  const QString module = InstalledPrintingModule(Installed(QStringLiteral("bin")));
  QCOMPARE(module, QDir::cleanPath(Installed(
                       QStringLiteral(ZUNELA_INSTALL_LIBDIR "/zunela/libzunela_printing.so"))));
  QString why;
  // Loads the module for real, from this one path, so a library it needs but can't find fails here
  // with the reason in why.
  QVERIFY2(PrintingLibrariesFrom({module}, &why) != nullptr, qPrintable(why));
  QFile program(Installed(QStringLiteral("bin/zunela")));
  QVERIFY(program.open(QIODevice::ReadOnly));
  // Searches the bytes of the program file for the build's module folder; a path compiled in would
  // show up even if it were not used in this run.
  QVERIFY(!program.readAll().contains(ZUNELA_BUILD_DIR "/lib/zunela"));
}

void InstallTest::installedProgramStartsFromAnotherFolder() {
  QTemporaryDir elsewhere;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the program open its window without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), m_home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
  program.setProcessEnvironment(env);
  // An empty folder, so that any file the program drops into its working folder is noticed at the
  // end.
  program.setWorkingDirectory(elsewhere.path());
  program.start(Installed(QStringLiteral("bin/zunela")), QStringList());
  QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
  // SIGTERM sent before the program handles it would end the process by the signal's default
  // action, and the exit code would say nothing about an orderly end. The second condition stops
  // the wait early when the program has already ended.
  QTRY_VERIFY_WITH_TIMEOUT(
      HandlesTermination(program.processId()) || program.state() == QProcess::NotRunning, 20000);
  // Noted before the signal, because afterwards a program that ended too early looks the same as
  // one that was stopped.
  const bool started = program.state() == QProcess::Running;
  if (started) ::kill(pid_t(program.processId()), SIGTERM);
  const bool finished = program.waitForFinished(20000);
  // Comes before the checks: a failing QVERIFY returns at once and would leave the program
  // running.
  if (!finished) program.kill();
  QVERIFY2(started, program.readAllStandardError().constData());
  QVERIFY(finished);
  QCOMPARE(program.readAllStandardOutput(), QByteArray());
  QCOMPARE(program.exitCode(), 0);
  QVERIFY(QDir(elsewhere.path()).isEmpty());
  QVERIFY(!QFileInfo::exists(Installed(QStringLiteral("bin/zunela.set"))));
}

// The staging folder is writable, as an installed program's folder is to root:
// the settings still go to the user's configuration folder.
void InstallTest::installedProgramWritesSettingsToTheConfigFolder() {
  const QString config = m_home.filePath(QStringLiteral("xdg-config"));
  // The window below lives in this process, not in a child, so the process's own environment is
  // changed, before the place is located.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  // Qt builds a program's own folders from the application name, which would otherwise be that of
  // the test program.
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  // In a folder that can't be written to, the missing zunela.set further down would prove nothing.
  QVERIFY(QFileInfo(Installed(QStringLiteral("bin"))).isWritable());

  const ProgramPlace place = ProgramPlace::Locate(Installed(QStringLiteral("bin")));
  FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  ScriptedMessenger messenger;
  MainWindow window(place.programFolder, &printer, messenger);
  // The window gets its place before the click that saves, since the settings path checked below
  // belongs to an installed program.
  window.SetProgramPlace(place);
  window.show();
  window.Command6_Click();

  const QString expected = QDir(config).filePath(QStringLiteral("zunela/zunela.set"));
  // On failure the messages shown by the window are printed, as they may tell why nothing was
  // saved.
  QVERIFY2(QFileInfo::exists(expected), qPrintable(messenger.shown.join(u'\n')));
  QVERIFY(!QFileInfo::exists(Installed(QStringLiteral("bin/zunela.set"))));
  // Earlier messages are allowed; the last one has to report the save.
  QCOMPARE(messenger.shown.last(), kSettingsSavedMessage);
}

QTEST_MAIN(InstallTest)
#include "install_test.moc"
