#include "print/cups_spooler.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

const QString kNoSpooler = QStringLiteral("スプーラー（CUPS）に接続できません。");
const QString kSpoolerSilent = QStringLiteral("スプーラー（CUPS）が応答しません。");

Http Connect() {
  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         CupsSpooler::kTimeoutMs, nullptr));
  // No callback: a request that sees no answer within the time fails.
  if (http) httpSetTimeout(http.get(), CupsSpooler::kTimeoutMs / 1000.0, nullptr, nullptr);
  return http;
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
  return clock.elapsed() >= CupsSpooler::kTimeoutMs - 100 ? kSpoolerSilent : kNoSpooler;
}

}  // namespace

QString CupsSpooler::Refusal() {
  QElapsedTimer clock;
  clock.start();
  const Http http = Connect();
  if (!http) return kNoSpooler;

  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", m_queue.toUtf8().constData());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-state",
                                        "printer-state-message", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(std::size(kWanted)), nullptr, kWanted);
  const Ipp response(cupsDoRequest(http.get(), request, "/"));
  if (!response) return Unanswered(clock);
  if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
    // A network printer found by discovery gets its queue only with its first job.
    cups_dest_t* found = cupsGetNamedDest(http.get(), m_queue.toUtf8().constData(), nullptr);
    const bool discovered =
        found != nullptr && cupsGetOption("device-uri", found->num_options, found->options);
    cupsFreeDests(found != nullptr ? 1 : 0, found);
    if (!discovered) return QStringLiteral("プリンタ「%1」はスプーラーにありません。").arg(m_queue);
    return {};
  }
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return QString::fromUtf8(cupsLastErrorString());
  }
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting != nullptr && !ippGetBoolean(accepting, 0)) {
    QString why = QStringLiteral("プリンタ「%1」は印刷を受け付けていません。").arg(m_queue);
    QString message = Text(response.get(), "printer-state-message");
    if (message.isEmpty()) message = Text(response.get(), "printer-state-reasons");
    if (!message.isEmpty()) why += u'\n' + message;
    return why;
  }
  return {};
}

QByteArray CupsSpooler::Ppd() {
  const Http http = Connect();
  if (!http) return {};
  const QByteArray resource = "/printers/" + m_queue.section(u'/', 0, 0).toUtf8() + ".ppd";
  httpClearFields(http.get());
  if (httpGet(http.get(), resource.constData()) != 0) return {};
  http_status_t status = HTTP_STATUS_CONTINUE;
  while (status == HTTP_STATUS_CONTINUE) status = httpUpdate(http.get());
  if (status != HTTP_STATUS_OK) {
    httpFlush(http.get());
    return {};
  }
  // A PPD runs to a few hundred kilobytes; anything far larger is not one.
  constexpr qsizetype kMostBytes = 16 << 20;
  QByteArray ppd;
  char buffer[32768];
  for (ssize_t got = 0; (got = httpRead2(http.get(), buffer, sizeof buffer)) > 0;) {
    ppd.append(buffer, qsizetype(got));
    if (ppd.size() > kMostBytes) return {};
  }
  return ppd;
}

QString CupsSpooler::Submit(const QList<QByteArray>& pdf, const QString& title,
                            const Options& options) {
  QElapsedTimer clock;
  clock.start();
  const Http http = Connect();
  if (!http) return kNoSpooler;
  std::vector<cups_option_t> list;
  list.reserve(size_t(options.size()));
  for (const auto& [name, value] : options)
    list.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
  const auto refused = [&clock] {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return Unanswered(clock);
    return QStringLiteral("スプーラーが印刷を受け付けませんでした。\n") +
           QString::fromUtf8(cupsLastErrorString());
  };
  // A queue name may carry an instance ("queue/draft"): the scheduler knows the queue.
  const QByteArray queue = m_queue.section(u'/', 0, 0).toUtf8();
  const QByteArray name = title.toUtf8();
  const int job =
      cupsCreateJob(http.get(), queue.constData(), name.constData(), int(list.size()), list.data());
  if (job <= 0) return refused();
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
    }
  }
  const bool finished =
      cupsFinishDocument(http.get(), queue.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (sent && finished) return {};
  const QString why = refused();
  cupsCancelJob2(http.get(), queue.constData(), job, 0);
  return why;
}
