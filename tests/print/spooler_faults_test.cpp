// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "private_scheduler_main.h"
#include "spooler_fixture.h"

#include "layout/sheet.h"
#include "print/module/printing_interface.h"
#include "print/print_job.h"
#include "print/qt_printer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPrintEngine>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace spooler;

// A queue or a scheduler that refuses the job, or stops answering while it takes it:
// the user is told within a bounded time, the window goes on repainting, and the
// sheet is left as it was.

namespace {

// Every slot a picture of noise, which no compression makes small.
void NoiseSlots(Sheet& sheet) {
  QRandomGenerator random(21);
  for (int i = 0; i < kSlots; ++i) {
    QImage img(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
      random.fillRange(line, img.width());
    }
    sheet.SetSlotPicture(i, img);
  }
}

using Clock = std::chrono::steady_clock;

// A window kept repainting while the job runs: the longest time between two paints
// (or the last paint and the end) since a given moment.
class RepaintProbe : public QWidget {
 public:
  RepaintProbe() {
    resize(200, 100);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
  }
  void Start() {
    show();
    m_paints = {Clock::now()};
    m_tick.start(10);
  }
  qint64 LongestGapMs(Clock::time_point since) {
    m_tick.stop();
    m_paints.push_back(Clock::now());
    qint64 longest = 0;
    for (size_t i = 1; i < m_paints.size(); ++i) {
      if (m_paints[i] < since) continue;
      const Clock::time_point from = std::max(m_paints[i - 1], since);
      longest = std::max<qint64>(
          longest,
          std::chrono::duration_cast<std::chrono::milliseconds>(m_paints[i] - from).count());
    }
    return longest;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    m_paints.push_back(Clock::now());
  }

 private:
  QTimer m_tick;
  std::vector<Clock::time_point> m_paints;
};

// Stops the scheduler (SIGSTOP) as soon as it writes the first bytes of a document
// it is receiving into its spool folder (under a number; a received one becomes a
// d file, the job's control file is a c file).
class FreezeWhenReceiving {
 public:
  explicit FreezeWhenReceiving(const QString& folder)
      : m_inotify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), IN_MODIFY);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd wait{m_inotify, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        alignas(inotify_event) char events[4096];
        const ssize_t read = ::read(m_inotify, events, sizeof events);
        for (ssize_t at = 0; at < read;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          at += ssize_t(sizeof(inotify_event) + event->len);
          if (event->len == 0 || !std::isdigit(uchar(event->name[0]))) continue;
          PrivateScheduler()->Signal(SIGSTOP);
          m_frozeAt = Clock::now();
          m_froze = true;
          return;
        }
      }
    });
  }
  ~FreezeWhenReceiving() {
    Stop();
    ::close(m_inotify);
  }
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  bool Froze() const { return m_froze; }
  Clock::time_point FrozeAt() const { return m_frozeAt; }

 private:
  int m_inotify;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_froze{false};
  Clock::time_point m_frozeAt;  // read once m_froze is seen
};

// Whether a client's bytes ask for a queue's PPD, or to create a job (IPP operation
// 5, its request id, then the operation attributes' charset).
bool AsksForPpd(const QByteArray& bytes) { return bytes.contains(".ppd HTTP/"); }
bool CreatesJob(const QByteArray& bytes) {
  const qsizetype at =
      bytes.indexOf(QByteArray("\x01\x47\x00\x12"
                               "attributes-charset",
                               22));
  return at >= 6 && bytes[at - 6] == 0 && bytes[at - 5] == 5;
}

// Stands between the program and the scheduler on a socket of its own, and stops the
// scheduler (SIGSTOP) the moment a client's request is the one awaited, before passing
// it on: that request then waits on a frozen scheduler, which takes it once resumed.
class FreezeAtRequest {
 public:
  explicit FreezeAtRequest(bool (*awaited)(const QByteArray&))
      : m_path(m_dir.filePath(u"s"_s)), m_awaited(awaited) {
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(m_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    m_ready = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(m_listen, 16) == 0;
    m_thread = std::thread([this] { Run(); });
  }
  ~FreezeAtRequest() {
    m_stop = true;
    m_thread.join();
    for (const pollfd& p : m_fds) ::close(p.fd);
    ::close(m_listen);
  }
  bool Ready() const { return m_ready; }
  QString Path() const { return m_path; }
  bool Froze() const { return m_froze; }
  Clock::time_point FrozeAt() const { return m_frozeAt; }

 private:
  void Run() {
    m_fds.push_back({m_listen, POLLIN, 0});
    while (!m_stop) {
      if (::poll(m_fds.data(), nfds_t(m_fds.size()), 50) <= 0) continue;
      if (m_fds[0].revents & POLLIN) Accept();
      for (size_t i = 1; i < m_fds.size(); ++i) {
        if (!(m_fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t got = ::read(m_fds[i].fd, buffer, sizeof buffer);
        const size_t peer = i % 2 == 1 ? i + 1 : i - 1;  // client, then scheduler
        if (got <= 0) {
          ::shutdown(m_fds[peer].fd, SHUT_WR);
          m_fds[i].events = 0;
          continue;
        }
        if (i % 2 == 1 && !m_froze && m_awaited(QByteArray(buffer, got))) {
          PrivateScheduler()->Signal(SIGSTOP);
          m_frozeAt = Clock::now();
          m_froze = true;
        }
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t n = ::write(m_fds[peer].fd, buffer + sent, size_t(got - sent));
          if (n <= 0) break;
          sent += n;
        }
      }
    }
  }
  void Accept() {
    const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int scheduler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(PrivateScheduler()->SocketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    if (::connect(scheduler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(client);
      ::close(scheduler);
      return;
    }
    m_fds.push_back({client, POLLIN, 0});
    m_fds.push_back({scheduler, POLLIN, 0});
  }

  QTemporaryDir m_dir;
  QString m_path;
  bool (*m_awaited)(const QByteArray&);
  int m_listen = -1;
  bool m_ready = false;
  std::vector<pollfd> m_fds;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_froze{false};
  Clock::time_point m_frozeAt;  // read once m_froze is seen
};

}  // namespace

class SpoolerFaultsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  // Its last rows freeze and stop the scheduler.
  void spoolerFaults_data();
  void spoolerFaults();
};

void SpoolerFaultsTest::initTestCase() {
  if (const QString skip = StartScheduler(); !skip.isEmpty()) QSKIP(qPrintable(skip));
}

void SpoolerFaultsTest::spoolerFaults_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("reason");  // what the message says after its first line

  QTest::newRow("queue rejecting jobs")
      << u"reject"_s << u"プリンタ「zunela-fault」は印刷を受け付けていません。\n点検中です"_s;
  // The queue answers as taking jobs; only creating this one is refused.
  QTest::newRow("queue refusing to create the job")
      << u"deny"_s
      << u"スプーラーが印刷を受け付けませんでした。\nBad job-sheets value \"no-such-banner\"."_s;
  QTest::newRow("queue deleted since set-up")
      << u"delete"_s << u"プリンタ「zunela-fault」はスプーラーにありません。"_s;
  // The last three change the scheduler itself: they run last.
  QTest::newRow("scheduler frozen while receiving the job")
      << u"freeze mid-job"_s << u"スプーラー（CUPS）が応答しません。"_s;
  QTest::newRow("scheduler frozen") << u"freeze"_s << u"スプーラー（CUPS）が応答しません。"_s;
  QTest::newRow("scheduler frozen while sending the queue's PPD")
      << u"freeze at PPD"_s << u"スプーラー（CUPS）が応答しません。"_s;
  QTest::newRow("scheduler frozen while creating the job")
      << u"freeze at Create-Job"_s << u"スプーラー（CUPS）が応答しません。"_s;
  QTest::newRow("scheduler stopped") << u"kill"_s << u"スプーラー（CUPS）に接続できません。"_s;
}

// Each refusal ends with its message within a bounded time, nothing reaches the
// queue's output, and the sheet keeps every picture and size.
void SpoolerFaultsTest::spoolerFaults() {
  QFETCH(QString, fault);
  QFETCH(QString, reason);
  const QString queue = u"zunela-fault"_s;
  const QString output = PrivateScheduler()->Folder() + u"/out/fault.pdf"_s;
  QString why;
  QVERIFY2(PrivateScheduler()->AddQueue(queue, Ppd(), output, &why), qPrintable(why));

  const bool midJob = fault == u"freeze mid-job";
  QueueSheet page(queue, midJob ? QSize() : QSize(300, 100));
  QtPrinter& printer = page.printer;
  Sheet& sheet = page.sheet;
  QVERIFY(printer.Available());
  if (midJob) NoiseSlots(sheet);  // megabytes to send, so that the freeze finds the job half sent
  const auto state = [&sheet] {
    QStringList parts;
    for (int i = 0; i < kSlots; ++i) parts << QString::number(sheet.SlotAt(i).picture.cacheKey());
    for (int b = 0; b < kSizeBoxes; ++b) parts << sheet.SizeText(b);
    return parts.join(u',');
  };
  const QString before = state();

  struct Resume {
    ~Resume() { PrivateScheduler()->Signal(SIGCONT); }
  } resume;
  if (fault == u"reject") {
    QVERIFY(PrivateScheduler()->Tool(u"cupsreject"_s, {u"-r"_s, u"点検中です"_s, queue}));
  } else if (fault == u"deny") {
    // A value the scheduler refuses when the job is created, as the print dialog's
    // queue options could carry.
    printer.Device().printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                                QStringList{u"job-sheets"_s, u"no-such-banner"_s});
  } else if (fault == u"delete") {
    QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-x"_s, queue}));
  } else if (fault == u"freeze") {
    PrivateScheduler()->Signal(SIGSTOP);
  } else if (fault == u"kill") {
    PrivateScheduler()->Signal(SIGKILL);
  }

  // Freezes the scheduler once the job's data has begun to arrive; from a thread of
  // its own, whatever the window's thread is doing.
  std::optional<FreezeWhenReceiving> freezer;
  if (fault == u"freeze mid-job") freezer.emplace(PrivateScheduler()->Folder() + u"/spool"_s);
  // The program's own connections go through the proxy; Qt's were made before.
  std::optional<FreezeAtRequest> proxy;
  if (fault == u"freeze at PPD" || fault == u"freeze at Create-Job") {
    proxy.emplace(fault == u"freeze at PPD" ? &AsksForPpd : &CreatesJob);
    QVERIFY(proxy->Ready());
    qputenv("CUPS_SERVER", QFile::encodeName(proxy->Path()));
  }

  AnsweredPrint<> job(printer);
  RepaintProbe probe;
  const Clock::time_point start = Clock::now();
  probe.Start();
  const PrintOutcome outcome = job.Run(sheet);
  const Clock::time_point end = Clock::now();
  if (freezer) freezer->Stop();
  if (proxy) PrivateScheduler()->Export();
  // From the freeze on: drawing the page before it is the job's own work.
  Clock::time_point frozen = freezer && freezer->Froze() ? freezer->FrozeAt() : start;
  if (proxy && proxy->Froze()) frozen = proxy->FrozeAt();
  const qint64 gap = probe.LongestGapMs(frozen);
  const auto ms = [](Clock::duration d) {
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  const qint64 took = ms(end - frozen);
  qInfo("%s: told %lld ms after the fault (job %lld ms), longest repaint gap meanwhile %lld ms",
        qPrintable(fault), took, ms(end - start), gap);

  QCOMPARE(outcome, PrintOutcome::Failed);
  QCOMPARE(job.messenger.shown,
           (QStringList{PrintQuestion(sheet, u"印刷を開始します。よろしいですか？"_s),
                        u"印刷できませんでした。\n"_s + reason}));
  QVERIFY2(took < 3 * kSchedulerTimeoutMs, qPrintable(QString::number(took)));
  if (freezer) QVERIFY2(freezer->Froze(), "the job was sent before the scheduler froze");
  if (proxy) QVERIFY2(proxy->Froze(), "the request awaited never came");
  QVERIFY2(took <= 5000, qPrintable(QString::number(took)));
  // While the window waits on the scheduler; the other rows wait only milliseconds.
  if (fault.startsWith(u"freeze"_s)) QVERIFY2(gap <= 100, qPrintable(QString::number(gap)));
  QVERIFY(!job.progress.isVisible());
  QCOMPARE(state(), before);
  QVERIFY(!QFileInfo::exists(output));
  // A job the frozen scheduler created for the given-up print is cancelled once it
  // answers again, not left to wait for its document or print empty.
  if (fault.startsWith(u"freeze"_s)) {
    PrivateScheduler()->Signal(SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 20000);
  }
  if (fault == u"reject" || fault == u"deny")
    QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-x"_s, queue}));
}

PRIVATE_SCHEDULER_TEST_MAIN(SpoolerFaultsTest)

#include "spooler_faults_test.moc"
