#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGINT") << int(SIGINT);
}

void SmokeTest::startsAndStopsCleanly() {
  QFETCH(int, signal);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZUNELA_EXECUTABLE), {folder.path()});
  QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

  QByteArray out;
  while (!out.contains("Zunela started") && program.waitForReadyRead(20000)) {
    out += program.readAllStandardOutput();
  }
  if (!out.contains("Zunela started")) program.kill();
  QVERIFY2(out.contains("Zunela started"), program.readAllStandardError().constData());

  ::kill(pid_t(program.processId()), signal);
  const bool finished = program.waitForFinished(20000);
  if (!finished) program.kill();
  QVERIFY(finished);
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(SmokeTest)
#include "smoke_test.moc"
