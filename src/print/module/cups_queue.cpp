// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/module/cups_queue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the window's thread and the thread talking to the scheduler share: the
// connection's socket and when anything last moved on it.
class SpoolerWatch {
 public:
  SpoolerWatch() { m_clock.start(); }
  void Moved() { m_moved = m_clock.elapsed(); }
  bool Stalled() const { return m_clock.elapsed() - m_moved >= kSchedulerTimeoutMs; }
  void SetSocket(int fd) {
    const std::lock_guard lock(m_mutex);
    m_fd = fd;
  }
  // Ends every call blocked on the connection: a scheduler that stopped reading
  // would otherwise hold a write for as long as the library cares to wait.
  void CutOff() {
    const std::lock_guard lock(m_mutex);
    m_cutOff = true;
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
  }
  bool WasCutOff() const {
    const std::lock_guard lock(m_mutex);
    return m_cutOff;
  }

 private:
  QElapsedTimer m_clock;
  std::atomic<qint64> m_moved{0};
  mutable std::mutex m_mutex;
  int m_fd = -1;
  bool m_cutOff = false;
};

namespace {

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// A Get-…-Attributes request for the object at `uri` (named as the request's `uriName`
// says: "printer-uri" or "job-uri"), asking only for the attributes wanted.
Ipp AskAttributes(http_t* http, ipp_op_t op, const char* uriName, const char* uri,
                  std::initializer_list<const char*> wanted, const char* resource = "/") {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(wanted.size()), nullptr, wanted.begin());
  return Ipp(cupsDoRequest(http, request, resource));
}

const QString kNoSpooler =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "スプーラー（CUPS）に接続できません。"));
const QString& kSpoolerSilent = kSpoolerSilentMessage;
// A cut-off connection ends the calls on it at once; longer means a connection of
// the library's own.
constexpr int kAbandonAfterCutOffMs = 500;

// The socket is forgotten before it is closed, so a cut-off never reaches a
// descriptor reused by someone else.
struct WatchedClose {
  SpoolerWatch* watch = nullptr;
  void operator()(http_t* http) const {
    watch->SetSocket(-1);
    httpClose(http);
  }
};
using WatchedHttp = std::unique_ptr<http_t, WatchedClose>;

WatchedHttp Connect(SpoolerWatch& watch) {
  WatchedHttp http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kSchedulerTimeoutMs, nullptr),
                   WatchedClose{&watch});
  if (!http) return http;
  watch.SetSocket(httpGetFd(http.get()));
  watch.Moved();
  // No callback: a request that sees no answer within the time fails.
  httpSetTimeout(http.get(), kSchedulerTimeoutMs / 1000.0, nullptr, nullptr);
  return http;
}

// Runs the talk with the scheduler on a thread of its own, while this thread's
// events go on (the window repaints; the user's input waits). A connection on which
// nothing moved for kTimeoutMs is cut off: the scheduler does not answer. libcups
// opens connections of its own too (creating a job looks the queue up on one), which
// the cut-off cannot reach; a talk still held on one shortly after is left to end on
// its own, so `talk` must own what it uses.
QString Watched(std::function<QString(SpoolerWatch&)> talk) {
  struct Talk {
    SpoolerWatch watch;
    std::function<QString(SpoolerWatch&)> talk;
    QString result;
    std::atomic<bool> done{false};
    std::mutex lock;
    QEventLoop* waiting = nullptr;  // woken the moment the talk ends
  };
  auto shared = std::make_shared<Talk>();
  shared->talk = std::move(talk);
  if (QCoreApplication::instance() == nullptr) return shared->talk(shared->watch);
  QEventLoop loop;
  {
    const std::lock_guard<std::mutex> hold(shared->lock);
    shared->waiting = &loop;
  }
  std::thread([shared] {
    shared->result = shared->talk(shared->watch);
    shared->done = true;
    const std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->waiting) QMetaObject::invokeMethod(shared->waiting, "quit", Qt::QueuedConnection);
  }).detach();
  QTimer tick;
  QElapsedTimer cutOff;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (shared->done) {
      loop.quit();
    } else if (shared->watch.WasCutOff()) {
      if (cutOff.elapsed() >= kAbandonAfterCutOffMs) loop.quit();
    } else if (shared->watch.Stalled()) {
      shared->watch.CutOff();
      cutOff.start();
    }
  });
  tick.start(20);
  if (!shared->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  {
    const std::lock_guard<std::mutex> hold(shared->lock);
    shared->waiting = nullptr;
  }
  if (!shared->done || shared->watch.WasCutOff()) return kSpoolerSilent;
  return shared->result;
}

QString Text(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  if (attr == nullptr) return {};
  QStringList values;
  for (int i = 0; i < ippGetCount(attr); ++i) {
    const QString value = QString::fromUtf8(ippGetString(attr, i, nullptr));
    if (!value.isEmpty() && value != u"none") values << value;
  }
  return values.join(QStringLiteral(", "));
}

QString Unanswered(const QElapsedTimer& clock) {
  // A connection dropped without an answer (the scheduler just ended) is no answer
  // worth quoting.
  return clock.elapsed() >= kSchedulerTimeoutMs - 100 ? kSpoolerSilent : kNoSpooler;
}

// A print given up on a frozen scheduler may leave a job the scheduler created, empty,
// to be printed once it answers again: the job, or when its number never came back,
// every unfinished job of this name asked for since `asked`, is cancelled as soon as
// the scheduler answers. Runs on the talk's own thread, which nobody waits for now.
void CancelAbandoned(const QByteArray& queue, const QByteArray& name, int job, time_t asked) {
  constexpr int kTries = 100;  // about five minutes of a scheduler that stays frozen
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(3));
    SpoolerWatch watch;
    const WatchedHttp http = Connect(watch);
    if (!http) continue;
    if (job > 0) {
      const ipp_status_t status = cupsCancelJob2(http.get(), queue.constData(), job, 0);
      if (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND ||
          status == IPP_STATUS_ERROR_NOT_POSSIBLE)
        return;
      continue;
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http.get(), &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    if (count < 0) {
      if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return;
      continue;
    }
    for (int i = 0; i < count; ++i) {
      if (jobs[i].title && name == jobs[i].title && jobs[i].creation_time >= asked - 1)
        cupsCancelJob2(http.get(), queue.constData(), jobs[i].id, 0);
    }
    cupsFreeJobs(count, jobs);
    return;
  }
}

}  // namespace

QString CupsQueue::Refusal() {
  return Watched(
      [queue = CupsQueue(m_queue)](SpoolerWatch& watch) mutable { return queue.RefusalOn(watch); });
}

QString CupsQueue::RefusalOn(SpoolerWatch& watch) {
  QElapsedTimer clock;
  clock.start();
  const WatchedHttp http = Connect(watch);
  if (!http) return kNoSpooler;

  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", m_queue.toUtf8().constData());
  const Ipp response = AskAttributes(http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri,
                                     {"printer-is-accepting-jobs", "printer-state",
                                      "printer-state-message", "printer-state-reasons"});
  if (!response) return Unanswered(clock);
  if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
    // A network printer found by discovery gets its queue only with its first job.
    cups_dest_t* found = cupsGetNamedDest(http.get(), m_queue.toUtf8().constData(), nullptr);
    const bool discovered =
        found != nullptr && cupsGetOption("device-uri", found->num_options, found->options);
    cupsFreeDests(found != nullptr ? 1 : 0, found);
    if (!discovered)
      return QStringLiteral(QT_TRANSLATE_NOOP("zunela", "プリンタ「%1」はスプーラーにありません。"))
          .arg(m_queue);
    return {};
  }
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return QString::fromUtf8(cupsLastErrorString());
  }
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting != nullptr && !ippGetBoolean(accepting, 0)) {
    QString why =
        QStringLiteral(QT_TRANSLATE_NOOP("zunela", "プリンタ「%1」は印刷を受け付けていません。"))
            .arg(m_queue);
    QString message = Text(response.get(), "printer-state-message");
    if (message.isEmpty()) message = Text(response.get(), "printer-state-reasons");
    if (!message.isEmpty()) why += u'\n' + message;
    return why;
  }
  return {};
}

QByteArray CupsQueue::Ppd(QString* silentWhy) {
  auto fetched = std::make_shared<QByteArray>();
  const QString silent = Watched([fetched, queue = m_queue](SpoolerWatch& watch) {
    QByteArray& ppd = *fetched;
    const WatchedHttp http = Connect(watch);
    if (!http) return QString();
    const QByteArray resource = "/printers/" + queue.section(u'/', 0, 0).toUtf8() + ".ppd";
    httpClearFields(http.get());
    if (httpGet(http.get(), resource.constData()) != 0) return QString();
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE) status = httpUpdate(http.get());
    // No answer within the library's own time-out (the same deadline): flushing the
    // response would wait that long again.
    if (status == HTTP_STATUS_ERROR) return kSpoolerSilent;
    watch.Moved();
    if (status != HTTP_STATUS_OK) {
      httpFlush(http.get());
      return QString();
    }
    // A PPD runs to a few hundred kilobytes; anything far larger is not one.
    constexpr qsizetype kMostBytes = 16 << 20;
    char buffer[32768];
    for (ssize_t got = 0; (got = httpRead2(http.get(), buffer, sizeof buffer)) > 0;) {
      watch.Moved();
      ppd.append(buffer, qsizetype(got));
      if (ppd.size() > kMostBytes) break;
    }
    if (ppd.size() > kMostBytes) ppd.clear();
    return QString();
  });
  if (silentWhy) *silentWhy = silent;
  return silent.isEmpty() ? *fetched : QByteArray();
}

QString CupsQueue::Submit(const QList<QByteArray>& pdf, const QString& title,
                          const JobOptions& options, QString* notice, int* job) {
  auto held = std::make_shared<QString>();
  auto accepted = std::make_shared<int>(0);
  const QString why = Watched([queue = CupsQueue(m_queue), pdf, title, options, held,
                               accepted](SpoolerWatch& watch) mutable {
    return queue.SubmitOn(watch, pdf, title, options, held.get(), accepted.get());
  });
  if (job) *job = 0;
  if (!why.isEmpty()) return why;
  if (!held->isEmpty()) {
    if (notice) *notice = *held;
    return {};
  }
  if (job) *job = *accepted;
  return {};
}

QString CupsQueue::Follow(int job, QString* notice, const std::atomic<bool>& stop) {
  SpoolerWatch watch;
  QString supplies;
  auto talk = std::async(std::launch::async, [&] { return FollowOn(watch, job, &supplies, stop); });
  // This thread only watches: a frozen scheduler, or the caller giving up, ends
  // whatever call is under way.
  while (talk.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (stop || watch.Stalled()) watch.CutOff();
  }
  QString fault = talk.get();
  // The scheduler has the job; a scheduler that stops answering now costs the job
  // nothing, so its silence is not a failure.
  if (watch.WasCutOff() || stop) return {};
  if (fault.isEmpty() && notice) *notice = supplies;
  return fault;
}

QString CupsQueue::SubmitOn(SpoolerWatch& watch, const QList<QByteArray>& pdf, const QString& title,
                            const JobOptions& options, QString* held, int* accepted) {
  QElapsedTimer clock;
  clock.start();
  const WatchedHttp http = Connect(watch);
  if (!http) return kNoSpooler;
  std::vector<cups_option_t> list;
  list.reserve(size_t(options.size()));
  for (const auto& [name, value] : options)
    list.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
  const auto refused = [&clock] {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return Unanswered(clock);
    return QStringLiteral(
               QT_TRANSLATE_NOOP("zunela", "スプーラーが印刷を受け付けませんでした。\n")) +
           QString::fromUtf8(cupsLastErrorString());
  };
  // A queue name may carry an instance ("queue/draft"): the scheduler knows the queue.
  const QByteArray queue = m_queue.section(u'/', 0, 0).toUtf8();
  const QByteArray name = title.toUtf8();
  const time_t asked = time(nullptr);
  const int job =
      cupsCreateJob(http.get(), queue.constData(), name.constData(), int(list.size()), list.data());
  if (job <= 0) {
    const QString why = refused();
    if (watch.WasCutOff()) CancelAbandoned(queue, name, 0, asked);
    return why;
  }
  watch.Moved();
  // Large pieces: the scheduler takes each in one go, where the library's own file
  // copy would send it in small chunks. The scheduler detects the type from the
  // data, as for a file printed with lp, so the queue runs the same filters.
  constexpr qsizetype kPiece = 1 << 20;
  bool sent = cupsStartDocument(http.get(), queue.constData(), job, name.constData(),
                                CUPS_FORMAT_AUTO, 1) == HTTP_STATUS_CONTINUE;
  for (const QByteArray& part : pdf) {
    for (qsizetype at = 0; sent && at < part.size(); at += kPiece) {
      const size_t length = size_t(std::min(kPiece, part.size() - at));
      sent =
          cupsWriteRequestData(http.get(), part.constData() + at, length) == HTTP_STATUS_CONTINUE;
      watch.Moved();
    }
  }
  const bool finished =
      cupsFinishDocument(http.get(), queue.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (sent && finished) {
    watch.Moved();
    *held = HeldJob(http.get(), job);
    *accepted = job;
    return {};
  }
  const QString why = refused();
  if (watch.WasCutOff()) {
    CancelAbandoned(queue, name, job, asked);
  } else {
    cupsCancelJob2(http.get(), queue.constData(), job, 0);
  }
  return why;
}

namespace {

// A printer-state-reasons keyword without its severity ("media-empty-warning").
QString Reason(const QString& keyword) {
  for (const char* suffix : {"-error", "-warning", "-report"}) {
    const QString s = QString::fromLatin1(suffix);
    if (keyword.endsWith(s)) return keyword.left(keyword.size() - s.size());
  }
  return keyword;
}

// What keeps the printer from printing, in the interface's words; empty for a reason
// that does not.
QString FaultWords(const QString& reason) {
  static const QList<QPair<const char*, const char*>> kFaults{
      {"media-empty", QT_TRANSLATE_NOOP("zunela", "用紙がありません。")},
      {"media-needed", QT_TRANSLATE_NOOP("zunela", "用紙がありません。")},
      {"media-jam", QT_TRANSLATE_NOOP("zunela", "紙が詰まっています。")},
      {"door-open", QT_TRANSLATE_NOOP("zunela", "カバーが開いています。")},
      {"cover-open", QT_TRANSLATE_NOOP("zunela", "カバーが開いています。")},
      {"interlock-open", QT_TRANSLATE_NOOP("zunela", "カバーが開いています。")},
      {"input-tray-missing", QT_TRANSLATE_NOOP("zunela", "給紙トレイがありません。")},
      {"output-area-full", QT_TRANSLATE_NOOP("zunela", "排紙トレイがいっぱいです。")},
      {"marker-supply-empty", QT_TRANSLATE_NOOP("zunela", "インクまたはトナーがありません。")},
      {"toner-empty", QT_TRANSLATE_NOOP("zunela", "トナーがありません。")},
      {"offline", QT_TRANSLATE_NOOP("zunela", "プリンタがオフラインです。")},
      {"shutdown", QT_TRANSLATE_NOOP("zunela", "プリンタの電源が切れています。")},
      {"connecting-to-device", QT_TRANSLATE_NOOP("zunela", "プリンタに接続できません。")},
      {"printer-unreachable", QT_TRANSLATE_NOOP("zunela", "プリンタに接続できません。")},
  };
  for (const auto& [keyword, words] : kFaults)
    if (reason == QLatin1String(keyword)) return QCoreApplication::translate("zunela", words);
  return {};
}

QString PausedWords() {
  return QCoreApplication::translate("zunela", "プリンタが一時停止しています。");
}

// A supply running out soon: told after the print, never in its way.
bool SupplyLow(const QString& reason) {
  return reason.endsWith(u"-low") || reason.endsWith(u"-almost-full") ||
         reason == u"marker-supply-low";
}

QStringList Keywords(ipp_t* response, const char* name) {
  QStringList values;
  ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
  for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i)
    values << QString::fromUtf8(ippGetString(attr, i, nullptr));
  return values;
}

int Enum(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ENUM) : nullptr;
  return attr ? ippGetInteger(attr, 0) : 0;
}

}  // namespace

namespace {

// An IPP printer's address as the queue's device URI gives it.
struct NetworkPrinter {
  QByteArray host;  // empty: not one the program can ask itself
  int port = 0;
  QByteArray resource;
  bool secure = false;
};

NetworkPrinter NetworkPrinterOf(http_t* http, const QByteArray& queue) {
  NetworkPrinter printer;
  cups_dest_t* dest = cupsGetNamedDest(http, queue.constData(), nullptr);
  if (dest == nullptr) return printer;
  const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  // A printer found by service discovery (".local", "dnssd://") is left to the
  // scheduler, which resolves it.
  if (uri != nullptr &&
      httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host,
                      sizeof host, &port, resource, sizeof resource) >= HTTP_URI_STATUS_OK &&
      (qstrcmp(scheme, "ipp") == 0 || qstrcmp(scheme, "ipps") == 0) &&
      !QByteArray(host).endsWith(".local")) {
    printer.host = host;
    printer.port = port;
    printer.resource = resource;
    printer.secure = qstrcmp(scheme, "ipps") == 0;
  }
  cupsFreeDests(1, dest);
  return printer;
}

// A connection to the printer itself, given a second to answer.
http_t* ConnectTo(const NetworkPrinter& printer) {
  if (printer.host.isEmpty()) return nullptr;
  http_t* http = httpConnect2(
      printer.host.constData(), printer.port, nullptr, AF_UNSPEC,
      printer.secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
  if (http != nullptr) httpSetTimeout(http, 2.0, nullptr, nullptr);
  return http;
}

}  // namespace

QStringList CupsQueue::LoadedMedia() {
  QStringList loaded;
  Watched([&](SpoolerWatch& watch) {
    const WatchedHttp http = Connect(watch);
    if (!http) return QString();
    const NetworkPrinter printer =
        NetworkPrinterOf(http.get(), m_queue.section(u'/', 0, 0).toUtf8());
    watch.Moved();
    http_t* device = ConnectTo(printer);
    if (device == nullptr) return QString();
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, printer.secure ? "ipps" : "ipp", nullptr,
                    printer.host.constData(), printer.port, printer.resource.constData());
    const Ipp response =
        AskAttributes(device, IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri,
                      {"media-ready", "media-col-ready"}, printer.resource.constData());
    watch.Moved();
    for (const QString& name : Keywords(response.get(), "media-ready"))
      if (!name.isEmpty() && !loaded.contains(name)) loaded << name;
    ipp_attribute_t* cols =
        response ? ippFindAttribute(response.get(), "media-col-ready", IPP_TAG_BEGIN_COLLECTION)
                 : nullptr;
    for (int i = 0; cols != nullptr && i < ippGetCount(cols); ++i) {
      ipp_t* col = ippGetCollection(cols, i);
      ipp_attribute_t* name = ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO);
      const QString value = name ? QString::fromUtf8(ippGetString(name, 0, nullptr)) : QString();
      if (!value.isEmpty() && !loaded.contains(value)) loaded << value;
    }
    httpClose(device);
    return QString();
  });
  return loaded;
}

QString CupsQueue::FollowOn(SpoolerWatch& watch, int job, QString* notice,
                            const std::atomic<bool>& stop) const {
  const WatchedHttp http = Connect(watch);
  if (!http) return {};
  const QByteArray queue = m_queue.section(u'/', 0, 0).toUtf8();
  char jobUri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", 0,
                   "/jobs/%d", job);
  char printerUri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, printerUri, sizeof printerUri, "ipp", nullptr, "localhost",
                   0, "/printers/%s", queue.constData());
  const QString jobName = QStringLiteral("%1-%2").arg(QString::fromUtf8(queue)).arg(job);
  // The network printer behind the queue, asked directly when the scheduler only
  // reports that it keeps trying.
  const NetworkPrinter device = NetworkPrinterOf(http.get(), queue);
  watch.Moved();
  const auto deviceAnswers = [&] {
    http_t* connection = ConnectTo(device);
    if (connection == nullptr) return false;
    httpClose(connection);
    return true;
  };
  QElapsedTimer clock;
  clock.start();
  // A printer being connected to says so for a moment with every job; only one that
  // stays unreachable is a fault.
  constexpr int kUnreachableMs = 1500;
  qint64 unreachableSince = -1;
  for (;;) {
    // A connection cut off before its socket was known would still be talked on.
    if (stop || watch.WasCutOff()) return {};
    const Ipp jobState =
        AskAttributes(http.get(), IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", jobUri,
                      {"job-state", "job-state-reasons", "job-printer-state-message"});
    if (!jobState) return {};
    watch.Moved();
    const Ipp printer =
        AskAttributes(http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", printerUri,
                      {"printer-state", "printer-state-reasons", "printer-state-message"});
    if (!printer) return {};
    watch.Moved();

    const int state = Enum(jobState.get(), "job-state");
    QString message = Text(jobState.get(), "job-printer-state-message");
    const QString printerMessage = Text(printer.get(), "printer-state-message");
    if (message.isEmpty()) message = printerMessage;
    QStringList faults;
    QStringList low;
    bool unreachable = false;
    for (const QString& keyword : Keywords(printer.get(), "printer-state-reasons")) {
      const QString reason = Reason(keyword);
      const QString words = FaultWords(reason);
      if (reason == u"paused") {
        // The queue's own "paused" is a stop at the scheduler, told when the job is
        // taken; the printer's pause reaches the queue with its severity.
        if (keyword != reason && !faults.contains(PausedWords())) faults << PausedWords();
      } else if (reason == u"connecting-to-device" || reason == u"printer-unreachable") {
        unreachable = true;
      } else if (!words.isEmpty() && !faults.contains(words)) {
        faults << words;
      } else if (SupplyLow(reason)) {
        low << reason;
      }
    }
    // The scheduler's backend retrying a printer that does not answer says so only in
    // words; the printer itself is asked.
    const bool waiting = state == IPP_JSTATE_PENDING || state == IPP_JSTATE_PROCESSING;
    if (!unreachable && waiting && !message.isEmpty() && !device.host.isEmpty() &&
        clock.elapsed() >= kJobPollMs) {
      unreachable = !deviceAnswers();
      watch.Moved();
    }
    if (unreachable) {
      if (unreachableSince < 0) unreachableSince = clock.elapsed();
      if (clock.elapsed() - unreachableSince >= kUnreachableMs)
        faults << FaultWords(QStringLiteral("connecting-to-device"));
    } else {
      unreachableSince = -1;
    }

    const auto told = [&](const QString& what, bool left) {
      QString text = QCoreApplication::translate("zunela", "プリンタ「%1」で印刷できません。%2")
                         .arg(m_queue, what);
      if (!message.isEmpty())
        text += QCoreApplication::translate("zunela", "\nプリンタの表示：%1").arg(message);
      if (left) {
        text += QCoreApplication::translate(
                    "zunela",
                    "\nジョブ「%1」は印刷待ちのまま残っています。プリンタを直すと印刷されます。"
                    "取り消すには「cancel %1」を実行するか、http://localhost:631/jobs/ "
                    "で取り消してください。")
                    .arg(jobName);
      }
      return text;
    };
    // The printer's own keywords: its status line speaks of the job, not the supply.
    const auto supplyNotice = [&] {
      if (low.isEmpty()) return QString();
      return QCoreApplication::translate("zunela",
                                         "プリンタ「%1」の消耗品が残り少なくなっています（%2）。")
          .arg(m_queue, low.join(QStringLiteral(", ")));
    };
    switch (state) {
      case IPP_JSTATE_COMPLETED:
        *notice = supplyNotice();
        return {};
      case IPP_JSTATE_CANCELED:
      case IPP_JSTATE_ABORTED:
        return told(faults.isEmpty() ? QCoreApplication::translate(
                                           "zunela", "ジョブはプリンタで取り消されました。")
                                     : faults.join(QString()),
                    false);
      case IPP_JSTATE_STOPPED:
        return told(faults.isEmpty()
                        ? QCoreApplication::translate("zunela", "ジョブは止まっています。")
                        : faults.join(QString()),
                    true);
      default:
        break;
    }
    if (!faults.isEmpty()) return told(faults.join(QString()), true);
    if (clock.elapsed() >= kJobFollowMs) {
      // Still printing, nothing wrong so far: a slow printer; what it says of its
      // supplies is told all the same.
      *notice = supplyNotice();
      return {};
    }
    for (int slept = 0; slept < kJobPollMs && !stop; slept += 20) QThread::msleep(20);
  }
}

// A queue that is stopped, or one that holds its jobs, takes a job without printing it.
QString CupsQueue::HeldJob(http_t* http, int job) const {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                   job);
  const Ipp jobState = AskAttributes(http, IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri,
                                     {"job-state", "job-printer-state-reasons"});
  ipp_attribute_t* state =
      jobState ? ippFindAttribute(jobState.get(), "job-state", IPP_TAG_ENUM) : nullptr;
  const bool jobHeld = state != nullptr && ippGetInteger(state, 0) == IPP_JSTATE_HELD;

  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", m_queue.section(u'/', 0, 0).toUtf8().constData());
  const Ipp printer =
      AskAttributes(http, IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri, {"printer-state"});
  ipp_attribute_t* printerState =
      printer ? ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
  const bool stopped =
      printerState != nullptr && ippGetInteger(printerState, 0) == IPP_PSTATE_STOPPED;
  if (stopped) return kQueueStoppedMessage.arg(m_queue);
  if (jobHeld) return kJobHeldMessage.arg(m_queue);
  return {};
}
