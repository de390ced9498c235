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
  void installedProgramFindsItsHelpPage();
  void installedProgramFindsItsPrintingModule();
  void installedProgramStartsFromAnotherFolder();
  void installedProgramWritesSettingsToTheConfigFolder();

 private:
  QString Installed(const QString& path) const {
    return m_stage.filePath(QStringLiteral("usr/") + path);
  }

  QTemporaryDir m_stage;
  QTemporaryDir m_home;
};

void InstallTest::initTestCase() {
  QVERIFY(m_stage.isValid() && m_home.isValid());
  QProcess install;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DESTDIR"), m_stage.path());
  install.setProcessEnvironment(env);
  install.start(QStringLiteral(ZUNELA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(ZUNELA_BUILD_DIR),
                 QStringLiteral("--prefix"), QStringLiteral("/usr")});
  QVERIFY(install.waitForFinished(120000));
  QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void InstallTest::installedLayout_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("present");
  QTest::newRow("program") << "bin/zunela" << true;
  QTest::newRow("desktop entry") << "share/applications/zunela.desktop" << true;
  QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/zunela.svg" << true;
  QTest::newRow("metainfo") << "share/metainfo/org.zunela.Zunela.metainfo.xml" << true;
  QTest::newRow("man page") << "share/man/man1/zunela.1" << true;
  QTest::newRow("help page") << "share/zunela/help.htm" << true;
  QTest::newRow("printing module")
      << QStringLiteral(ZUNELA_INSTALL_LIBDIR "/zunela/libzunela_printing.so") << true;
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
  const QString path =
      Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/zunela.png").arg(size));
  QImage icon;
  QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
  QCOMPARE(icon.size(), QSize(size, size));
  QVERIFY(icon.hasAlphaChannel());
  // Drawn, not blank: the middle of the picture is opaque.
  QCOMPARE(icon.pixelColor(size / 2, size / 2).alpha(), 255);
}

void InstallTest::licence() {
  QFile metainfo(Installed(QStringLiteral("share/metainfo/org.zunela.Zunela.metainfo.xml")));
  QVERIFY(metainfo.open(QIODevice::ReadOnly));
  QVERIFY(metainfo.readAll().contains("<project_license>GPL-3.0-or-later</project_license>"));
  QFile text(QStringLiteral(ZUNELA_SOURCE_DIR "/LICENSE"));
  QVERIFY(text.open(QIODevice::ReadOnly));
  QVERIFY(text.readAll().contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
}

void InstallTest::validators_data() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("file");
  QTest::newRow("desktop-file-validate")
      << "desktop-file-validate" << QStringList() << "share/applications/zunela.desktop";
  QTest::newRow("appstreamcli validate")
      << "appstreamcli"
      << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                     QStringLiteral("--no-color")}
      << "share/metainfo/org.zunela.Zunela.metainfo.xml";
}

void InstallTest::validators() {
  QFETCH(QString, tool);
  QFETCH(QStringList, options);
  QFETCH(QString, file);
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(program, options << Installed(file));
  QVERIFY(check.waitForFinished(60000));
  const QString output = QString::fromUtf8(check.readAll());
  QVERIFY2(check.exitCode() == 0, qPrintable(output));
  // Clean: no errors, warnings or hints either.
  const bool desktopFile = tool == u"desktop-file-validate";
  QVERIFY2(desktopFile ? output.trimmed().isEmpty() : !output.contains(QStringLiteral("W: ")),
           qPrintable(output));
}

void InstallTest::installedProgramFindsItsHelpPage() {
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
  QVERIFY2(PrintingLibrariesFrom({module}, &why) != nullptr, qPrintable(why));
  QFile program(Installed(QStringLiteral("bin/zunela")));
  QVERIFY(program.open(QIODevice::ReadOnly));
  QVERIFY(!program.readAll().contains(ZUNELA_BUILD_DIR "/lib/zunela"));
}

void InstallTest::installedProgramStartsFromAnotherFolder() {
  QTemporaryDir elsewhere;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), m_home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(elsewhere.path());
  program.start(Installed(QStringLiteral("bin/zunela")), QStringList());
  QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
  QTRY_VERIFY_WITH_TIMEOUT(
      HandlesTermination(program.processId()) || program.state() == QProcess::NotRunning, 20000);
  const bool started = program.state() == QProcess::Running;
  if (started) ::kill(pid_t(program.processId()), SIGTERM);
  const bool finished = program.waitForFinished(20000);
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
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  QVERIFY(QFileInfo(Installed(QStringLiteral("bin"))).isWritable());

  const ProgramPlace place = ProgramPlace::Locate(Installed(QStringLiteral("bin")));
  FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  ScriptedMessenger messenger;
  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.show();
  window.Command6_Click();

  const QString expected = QDir(config).filePath(QStringLiteral("zunela/zunela.set"));
  QVERIFY2(QFileInfo::exists(expected), qPrintable(messenger.shown.join(u'\n')));
  QVERIFY(!QFileInfo::exists(Installed(QStringLiteral("bin/zunela.set"))));
  QCOMPARE(messenger.shown.last(), kSettingsSavedMessage);
}

QTEST_MAIN(InstallTest)
#include "install_test.moc"
