// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "private_scheduler_main.h"
#include "spooler_fixture.h"

#include "layout/sheet.h"
#include "print/print_job.h"
#include "print/qt_printer.h"

#include <QDir>
#include <QPrintEngine>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace spooler;

// What reaches the queue with a job and what the user hears of it: the job's name, the
// print dialog's choices, a queue that holds the job, the folder the job's file goes to.

namespace {

// The newest job of the queue and the named attributes the scheduler holds for it,
// each value as text.
QMap<QString, QString> NewestJobAttributes(const QString& queue, const QStringList& names) {
  cups_job_t* jobs = nullptr;
  const int count =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  QMap<QString, QString> found;
  if (newest <= 0) return found;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(newest);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  for (const QString& name : names) {
    ipp_attribute_t* attr = ippFindAttribute(response, name.toUtf8().constData(), IPP_TAG_ZERO);
    if (attr == nullptr) continue;
    char text[256];
    ippAttributeString(attr, text, sizeof text);
    found[name] = QString::fromUtf8(text);
  }
  ippDelete(response);
  return found;
}

}  // namespace

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)

class SpoolerJobTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void jobCarriesItsName_data();
  void jobCarriesItsName();
  void dialogChoicesReachTheQueue_data();
  void dialogChoicesReachTheQueue();
  void heldJobsAreTold_data();
  void heldJobsAreTold();
  void spoolTemporaryFolder_data();
  void spoolTemporaryFolder();

 private:
  QString m_queue = QStringLiteral("zunela-margins");
};

void SpoolerJobTest::initTestCase() {
  if (const QString skip = StartScheduler(); !skip.isEmpty()) QSKIP(qPrintable(skip));
  QString why;
  QVERIFY2(PrivateScheduler()->AddQueue(
               m_queue, Ppd(), PrivateScheduler()->Folder() + QStringLiteral("/out/job.pdf"), &why),
           qPrintable(why));
}

void SpoolerJobTest::jobCarriesItsName_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<QString>("name");
  QTest::newRow("A4 small8") << PaperKind::A4 << LayoutKind::Small8 << "Zunela A4 小8枚";
  QTest::newRow("B5 large2") << PaperKind::B5 << LayoutKind::Large2 << "Zunela B5 大2";
}

// The queue lists the job under the sheet's name. The queue is held while the job
// waits, so that the listing still shows it.
void SpoolerJobTest::jobCarriesItsName() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(QString, name);
  const auto run = [](const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(20000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
  };
  const QString disable = QStandardPaths::findExecutable(
      QStringLiteral("cupsdisable"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  const QString enable = QStandardPaths::findExecutable(
      QStringLiteral("cupsenable"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  if (disable.isEmpty() || enable.isEmpty()) QSKIP("cupsdisable / cupsenable not installed");
  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);

  run(disable, {m_queue});
  AnsweredPrint<> job(printer);
  job.target.SetDocumentName(PrintJobName(sheet));
  const PrintOutcome outcome = job.Run(sheet);
  const QString listing = run(QStringLiteral("lpq"), {QStringLiteral("-P"), m_queue});
  run(enable, {m_queue});
  QCOMPARE(outcome, PrintOutcome::Printed);
  QVERIFY2(listing.contains(name), qPrintable(listing));
  QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);
}

void SpoolerJobTest::dialogChoicesReachTheQueue_data() {
  QTest::addColumn<int>("copies");
  QTest::addColumn<QStringList>("queueOptions");  // as the print dialog keeps them
  QTest::addColumn<QStringList>("expected");      // attribute=value
  QTest::newRow("one copy") << 1 << QStringList() << QStringList{u"sides=one-sided"_s};
  QTest::newRow("three copies") << 3 << QStringList() << QStringList{u"copies=3"_s};
  QTest::newRow("the queue's own options")
      << 1 << QStringList{u"job-priority"_s, u"75"_s, u"job-hold-until"_s, u"indefinite"_s}
      << QStringList{u"job-priority=75"_s, u"job-hold-until=indefinite"_s};
}

// What the print dialog chose goes with the job: copies, sides, the paper, and the
// options of the queue itself. The queue is held so that the job waits to be read.
void SpoolerJobTest::dialogChoicesReachTheQueue() {
  QFETCH(int, copies);
  QFETCH(QStringList, queueOptions);
  QFETCH(QStringList, expected);
  QueueSheet page(m_queue, QSize(300, 200));
  page.printer.Device().setCopyCount(copies);
  page.printer.Device().printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                                   queueOptions);

  QVERIFY(PrivateScheduler()->Tool(u"cupsdisable"_s, {m_queue}));
  const PrintOutcome outcome = AnsweredPrint<>(page.printer).Run(page.sheet);
  QStringList names{u"media"_s};
  for (const QString& e : expected) names << e.section(u'=', 0, 0);
  const QMap<QString, QString> held = NewestJobAttributes(m_queue, names);
  const auto cancelActive = [] {
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < count; ++i) cupsCancelJob2(CUPS_HTTP_DEFAULT, list[i].dest, list[i].id, 0);
    cupsFreeJobs(count, list);
  };
  if (queueOptions.contains(u"job-hold-until"_s)) cancelActive();  // held jobs never print
  QVERIFY(PrivateScheduler()->Tool(u"cupsenable"_s, {m_queue}));
  QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);

  QCOMPARE(outcome, PrintOutcome::Printed);
  QCOMPARE(held.value(u"media"_s), u"A4"_s);  // the queue's own name for the paper
  for (const QString& e : expected) QCOMPARE(held.value(e.section(u'=', 0, 0)), e.section(u'=', 1));
}

void SpoolerJobTest::heldJobsAreTold_data() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<QStringList>("hold");  // the tool's arguments before the queue
  QTest::addColumn<QString>("notice");
  QTest::newRow("queue stopped")
      << u"cupsdisable"_s << QStringList()
      << u"プリンタ「zunela-held」は停止中です。ジョブは保留されています。"_s;
  QTest::newRow("queue holding its jobs")
      << u"lpadmin"_s << QStringList{u"-o"_s, u"job-hold-until-default=indefinite"_s, u"-p"_s}
      << u"プリンタ「zunela-held」はジョブを保留しています。印刷はまだ始まりません。"_s;
}

// A queue that takes the job and keeps it says so once the job is in.
void SpoolerJobTest::heldJobsAreTold() {
  QFETCH(QString, tool);
  QFETCH(QStringList, hold);
  QFETCH(QString, notice);
  const QString queue = u"zunela-held"_s;
  QString why;
  QVERIFY2(PrivateScheduler()->AddQueue(queue, Ppd(),
                                        PrivateScheduler()->Folder() + u"/out/held.pdf"_s, &why),
           qPrintable(why));
  QVERIFY(PrivateScheduler()->Tool(tool, hold << queue));
  QueueSheet page(queue);
  AnsweredPrint<> job(page.printer);
  const PrintOutcome outcome = job.Run(page.sheet);
  const bool pending = PrivateScheduler()->JobsPending();
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-x"_s, queue}));  // its job goes with it
  QCOMPARE(outcome, PrintOutcome::Printed);
  QCOMPARE(job.messenger.shown, (QStringList{PrintQuestion(page.sheet), notice}));
  QVERIFY(pending);
}

void SpoolerJobTest::spoolTemporaryFolder_data() {
  QTest::addColumn<QString>("tmpdir");
  QTest::newRow("TMPDIR read-only") << u"read-only"_s;
  QTest::newRow("TMPDIR a folder that does not exist") << u"missing"_s;
}

// The engine's file goes to TMPDIR, or to the system's folder when TMPDIR is not
// there (never the current folder, here one that takes no file); a folder that
// takes no file is told by its path.
void SpoolerJobTest::spoolTemporaryFolder() {
  QFETCH(QString, tmpdir);
  QTemporaryDir dir;
  const QString readOnly = dir.filePath(u"read-only"_s);
  QVERIFY(QDir().mkpath(readOnly));
  bool mounted = false;
  // Folder modes do not stop root: a read-only file system does.
  if (::geteuid() == 0) {
    mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro,size=64k"_s,
                                             u"zunela-ro"_s, readOnly}) == 0;
    if (!mounted) QSKIP("a read-only tmpfs cannot be mounted here");
  } else {
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
  const QString folder = tmpdir == u"read-only" ? readOnly : dir.filePath(u"gone"_s);
  const QString here = QDir::currentPath();
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(folder));
  QVERIFY(QDir::setCurrent(readOnly));

  QueueSheet page(m_queue);
  AnsweredPrint<> job(page.printer);
  const PrintOutcome outcome = job.Run(page.sheet);
  QDir::setCurrent(here);
  qputenv("TMPDIR", saved);
  if (mounted) QProcess::execute(u"umount"_s, {readOnly});

  if (tmpdir == u"missing") {
    QCOMPARE(outcome, PrintOutcome::Printed);
    QCOMPARE(job.messenger.shown, QStringList{PrintQuestion(page.sheet)});
    QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);
    return;
  }
  QCOMPARE(outcome, PrintOutcome::Failed);
  QCOMPARE(job.messenger.shown.size(), 2);
  QVERIFY2(job.messenger.shown[1].startsWith(u"印刷できませんでした。\nフォルダ「"_s + folder +
                                             u"」に一時ファイルを作れません。"_s),
           qPrintable(job.messenger.shown[1]));
}

PRIVATE_SCHEDULER_TEST_MAIN(SpoolerJobTest)

#include "spooler_job_test.moc"
