// SPDX-License-Identifier: GPL-3.0-or-later

#include "program_ready.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <csignal>

// Starts the real program against an empty program folder and stops it from
// outside, as a session manager would. Every wait is bounded.
class SmokeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startsAndStopsCleanly_data();
  void startsAndStopsCleanly();
};

void SmokeTest::startsAndStopsCleanly_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<QString>("settings");  // what zunela.set is: none, fifo, or a link target
  QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("none");
  QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("none");
  // Opening either for reading would block or never end; start-up must not.
  QTest::newRow("SIGTERM, zunela.set a FIFO") << int(SIGTERM) << QStringLiteral("fifo");
  QTest::newRow("SIGTERM, zunela.set linked to /dev/zero")
      << int(SIGTERM) << QStringLiteral("/dev/zero");
}

void SmokeTest::startsAndStopsCleanly() {
  QFETCH(int, signal);
  QFETCH(QString, settings);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString settingsPath = folder.filePath(QStringLiteral("zunela.set"));
  if (settings == u"fifo") {
    QVERIFY(::mkfifo(QFile::encodeName(settingsPath).constData(), 0600) == 0);
  } else if (settings != u"none") {
    QVERIFY(QFile::link(settings, settingsPath));
  }
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QTemporaryDir config;  // the user's own settings play no part
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZUNELA_EXECUTABLE), {folder.path()});
  QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

  QTRY_VERIFY_WITH_TIMEOUT(
      HandlesTermination(program.processId()) || program.state() == QProcess::NotRunning, 20000);
  if (program.state() == QProcess::NotRunning) {
    QFAIL(program.readAllStandardError().constData());
  }

  ::kill(pid_t(program.processId()), signal);
  const bool finished = program.waitForFinished(20000);
  if (!finished) program.kill();
  QVERIFY(finished);
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  // A normal start and end say nothing.
  QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(SmokeTest)
#include "smoke_test.moc"
