// SPDX-License-Identifier: GPL-3.0-or-later

#include "colour_measure.h"
#include "page_measure.h"
#include "private_scheduler_main.h"
#include "scripted_messenger.h"
#include "scripted_printer_dialog.h"
#include "window_driving.h"

#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/cups_spooler.h"
#include "print/paper_detection.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/printer_setup.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintEngine>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cups/cups.h>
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

namespace {

// The queue's unprintable border in points, different on every side so that a
// swapped or doubled offset shows.
constexpr double kLeftPt = 17, kBottomPt = 20, kRightPt = 15, kTopPt = 24;
constexpr int kDpi = 600;
constexpr double kToleranceMm = 0.15;
// A picture edge on the queue's own page: the device's pixel grid and the rasteriser's.
constexpr double kExactToleranceMm = 0.03;

// Vendor queues whose media are not all Qt's whole-point pages. A PDF printer's PPD is
// used as it is; a PostScript printer's media (sizes, printable areas, names) go into a
// PDF queue of the test's own, so that the rasteriser reads the page the program wrote.
constexpr char kOpenPrintingDriver[] = "/usr/lib/cups/driver/openprinting-ppds";
struct VendorQueue {
  const char* name;
  const char* ppd;
  bool pdfPrinter;
};
constexpr VendorQueue kVendorQueues[] = {
    {"zunela-kyocera", "Kyocera/en/Kyocera_FS-1000_en.ppd", false},
    {"zunela-brother", "Brother/BR5070DN_GPL.ppd", false},
    {"zunela-sharp", "Sharp/Sharp-AR-N182FG-ps-jp.ppd", false},
    {"zunela-lexmark", "Lexmark/Lexmark_B2500_Series.ppd", false},
    {"zunela-ricoh", "Ricoh/PDF/Ricoh-Aficio_MP_9002_PDF.ppd", true},
};

using page_measure::PtToMm;
using page_measure::TwipsToMm;
double PxToMm(double px) { return px * 25.4 / kDpi; }

using page_measure::Border;
constexpr Border kSameBorder{kLeftPt, kBottomPt, kRightPt, kTopPt};

// Borders in the order A4, B5, postcard.
QString Ppd(const std::array<Border, 3>& borders = {kSameBorder, kSameBorder, kSameBorder}) {
  return page_measure::MarginQueuePpd(borders);
}

using page_measure::Box;
using page_measure::Distance;

bool Dark(QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; }

// The spooled page at kDpi; null when the rasteriser fails. Ghostscript paints an
// image over exactly the pixels it covers; the other rasteriser at hand widens
// images by a pixel.
QImage Rasterise(const QString& pdf) {
  return page_measure::Rasterise(pdf, kDpi, QStringLiteral("gs"),
                                 PrivateScheduler()->Folder() + QStringLiteral("/out"));
}

// Every slot a picture of its own colour, of the given shape.
void ColourSlots(Sheet& sheet, QSize size) {
  for (int i = 0; i < kSlots; ++i) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, img);
  }
}

// The pixels of one colour on the page, in millimetres from the paper's corner.
QRectF ColourBoxMm(const QImage& page, const QColor& colour) {
  const page_measure::Box b =
      page_measure::Find(page, kDpi, QRectF(QPointF(0, 0), QPointF(1e4, 1e4)),
                         [&](QRgb p) { return Distance(p, colour) < 60; });
  return b.Empty() ? QRectF() : b.Mm(kDpi);
}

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

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)
Q_DECLARE_METATYPE(std::vector<QPageSize::PageSizeId>)

class SpoolerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void sheetOnPaper_data();
  void sheetOnPaper();
  void picturesOnQueueMedia_data();
  void picturesOnQueueMedia();
  void exportLandsWhereThePrintDoes_data();
  void exportLandsWhereThePrintDoes();
  void jobCarriesItsName_data();
  void jobCarriesItsName();
  void dialogChoicesReachTheQueue_data();
  void dialogChoicesReachTheQueue();
  void setUpLeavesNoMarginsOfAnEarlierPaper_data();
  void setUpLeavesNoMarginsOfAnEarlierPaper();
  void heldJobsAreTold_data();
  void heldJobsAreTold();
  void spoolTemporaryFolder_data();
  void spoolTemporaryFolder();
  void profiledPhotoThroughTheQueue();
  // Last: its last rows freeze and stop the scheduler.
  void spoolerFaults_data();
  void spoolerFaults();

 private:
  // Vendor queues by name, with their PPD's text; empty when the PPDs are not installed.
  QMap<QString, QByteArray> m_vendorPpds;
  // Slot 0's printed box in millimetres from the paper's corner.
  QRectF PrintSlot0(QtPrinter& printer, PaperKind paper);
  // Prints the sheet through the printer's queue, its question answered; the job's
  // file from an earlier print is gone first.
  PrintOutcome PrintToQueue(const Sheet& sheet, QtPrinter& printer);
  // Waits, up to a minute, until the scheduler has written the job's file.
  bool Spooled() const;

  QString m_output;
  QString m_queue = QStringLiteral("zunela-margins");
  // Every paper with a border of its own, so that one left on another paper shows.
  QString m_papersQueue = QStringLiteral("zunela-papers");
};

namespace {
// A4, B5, postcard: the postcard's left border is 3 pt (1.06 mm) wider than A4's.
constexpr std::array<Border, 3> kPaperBorders{Border{12, 14, 12, 16}, Border{13, 17, 13, 19},
                                              Border{15, 20, 15, 22}};
}  // namespace

namespace {
// The queue's media for one paper, as its PPD states it: the size and the printable
// area, in points from the bottom-left corner.
struct PpdPaper {
  QSizeF size;
  QRectF printable;
};
std::optional<PpdPaper> PaperInPpd(const QByteArray& ppd, const QString& key) {
  const auto numbers = [&](const char* keyword) {
    const QRegularExpression line(
        QStringLiteral("^\\*%1 %2(/[^:]*)?:\\s*\"([^\"]*)\"")
            .arg(QString::fromLatin1(keyword), QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    QList<double> values;
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(ppd));
    if (m.hasMatch())
      for (const QString& v : m.captured(2).split(u' ', Qt::SkipEmptyParts)) values << v.toDouble();
    return values;
  };
  const QList<double> size = numbers("PaperDimension");
  const QList<double> area = numbers("ImageableArea");
  if (size.size() != 2 || area.size() != 4) return std::nullopt;
  return PpdPaper{QSizeF(size[0], size[1]),
                  QRectF(QPointF(area[0], area[1]), QPointF(area[2], area[3]))};
}

}  // namespace

void SpoolerTest::initTestCase() {
  if (PrivateScheduler() == nullptr) QSKIP("no private scheduler");
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
    QSKIP("ghostscript not installed");
  QString why;
  if (!PrivateScheduler()->Start(&why))
    QSKIP(qPrintable(QStringLiteral("scheduler cannot run: ") + why));
  m_output = PrivateScheduler()->Folder() + QStringLiteral("/out/job.pdf");
  QVERIFY2(PrivateScheduler()->AddQueue(m_queue, Ppd(), m_output, &why), qPrintable(why));
  for (const VendorQueue& vendor : kVendorQueues) {
    QProcess driver;
    driver.start(
        QString::fromLatin1(kOpenPrintingDriver),
        {u"cat"_s, u"openprinting-ppds:0/ppd/openprinting/"_s + QString::fromLatin1(vendor.ppd)});
    if (!driver.waitForFinished(60000) || driver.exitCode() != 0) continue;
    QByteArray ppd = driver.readAllStandardOutput();
    if (!vendor.pdfPrinter) {
      QList<page_measure::QueuePaper> papers;
      for (const char* key : {"A4", "B5", "Postcard", "PostCard", "Hagaki"})
        if (const auto paper = PaperInPpd(ppd, QString::fromLatin1(key)))
          papers.append({QString::fromLatin1(key), paper->size, paper->printable});
      ppd = page_measure::MediaQueuePpd(papers).toLatin1();
    }
    const QString name = QString::fromLatin1(vendor.name);
    QVERIFY2(PrivateScheduler()->AddQueue(name, QString::fromLatin1(ppd), m_output, &why),
             qPrintable(why));
    m_vendorPpds[name] = ppd;
  }
  // Added last, so it is the default queue a fresh printer starts on.
  QVERIFY2(PrivateScheduler()->AddQueue(m_papersQueue, Ppd(kPaperBorders), m_output, &why),
           qPrintable(why));
}

void SpoolerTest::sheetOnPaper_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("shiftX");
  QTest::addColumn<int>("shiftY");
  QTest::addColumn<QPageSize::PageSizeId>("pageSize");
  QTest::addColumn<QString>("paperText");
  QTest::newRow("A4 small8") << PaperKind::A4 << LayoutKind::Small8 << 0 << 0 << QPageSize::A4
                             << QStringLiteral("A4");
  QTest::newRow("A4 small8 shifted 7 right 3 down")
      << PaperKind::A4 << LayoutKind::Small8 << 7 << 3 << QPageSize::A4 << QStringLiteral("A4");
  QTest::newRow("A4 large2") << PaperKind::A4 << LayoutKind::Large2 << 0 << 0 << QPageSize::A4
                             << QStringLiteral("A4");
  QTest::newRow("B5 s4m2") << PaperKind::B5 << LayoutKind::S4m2 << 0 << 0 << QPageSize::JisB5
                           << QStringLiteral("B5");
  QTest::newRow("hagaki middle4 shifted 2 right 1 down")
      << PaperKind::Hagaki << LayoutKind::Middle4 << 2 << 1 << QPageSize::Postcard
      << QStringLiteral("はがき");
  QTest::newRow("A4 comment layout")
      << PaperKind::A4 << LayoutKind::Small6t << 0 << 0 << QPageSize::A4 << QStringLiteral("A4");
}

void SpoolerTest::sheetOnPaper() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(int, shiftX);
  QFETCH(int, shiftY);
  QFETCH(QPageSize::PageSizeId, pageSize);
  QFETCH(QString, paperText);

  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(pageSize)));
  QCOMPARE(DetectPaper(&printer).value_or(QString()), paperText);

  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, QString::number(shiftX));
  sheet.SetShiftText(1, QString::number(shiftY));
  // Wide pictures in every slot: letter-boxing or cropping would change the edges.
  ColourSlots(sheet, QSize(300, 100));
  const QStringList comments{QStringLiteral("海辺の写真"),
                             QStringLiteral("AB"),
                             QStringLiteral("夕焼け Sunset"),
                             QString(),
                             QStringLiteral("山"),
                             QStringLiteral("最後の一枚です")};
  if (sheet.CommentMode())
    for (int k = 0; k < kCommentSlots; ++k) sheet.SetComment(k, comments[k], CommentStyle());
  const PrintGeometry g = *PrintLayout(sheet);

  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  qInfo("spool file %lld bytes", QFileInfo(m_output).size());

  const QImage page = Rasterise(m_output);
  QVERIFY(!page.isNull());
  const QSizeF paperMm = QPageSize(pageSize).size(QPageSize::Millimeter);
  QVERIFY(std::abs(PxToMm(page.width()) - paperMm.width()) < 0.2);
  QVERIFY(std::abs(PxToMm(page.height()) - paperMm.height()) < 0.2);

  // One pass. A picture's box takes the pixels near its expected place that are more
  // its colour than white, so half-covered edge pixels count as they should; a hidden
  // slot's colour anywhere, or anything dark outside the expected pictures and
  // comment bands, is a stray mark.
  const double cornerX = PtToMm(kLeftPt), cornerY = PtToMm(kTopPt);
  auto mmRect = [&](int i) {
    const Rect16& r = g.rects[size_t(i)];
    return QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                  TwipsToMm(r.height));
  };
  auto printed = [&](int i) {
    return g.inLayout[size_t(i)] && !(g.commentMode && i >= kCommentSlots);
  };
  QList<QRectF> allowed;
  std::array<QRectF, kSlots> windows;
  for (int i = 0; i < kSlots; ++i)
    if (printed(i)) {
      allowed << mmRect(i).adjusted(-0.2, -0.2, 0.2, 0.2);
      windows[size_t(i)] = mmRect(i).adjusted(-0.5, -0.5, 0.5, 0.5);
    }
  QList<QRectF> bands;  // under each picture, down to the next row
  if (g.commentMode) {
    for (int k = 0; k < kCommentSlots; ++k) {
      const QRectF pic = mmRect(k);
      bands << QRectF(pic.left() - 1, pic.bottom() + 1, pic.width() + 2, TwipsToMm(1134));
    }
    allowed += bands;
  }
  const QColor white(255, 255, 255);
  std::array<Box, kSlots> boxes;
  std::array<qint64, kSlots> hiddenMarks{};
  std::array<Box, kCommentSlots> texts;
  qint64 stray = 0;
  for (int y = 0; y < page.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = row[x];
      if ((p & 0xffffff) == 0xffffff) continue;
      const QPointF mm(PxToMm(x + 0.5), PxToMm(y + 0.5));
      bool inBand = false;
      for (const QRectF& band : bands) inBand = inBand || band.contains(mm);
      int nearest = 0;
      for (int i = 1; i < kSlots; ++i)
        if (Distance(p, kSlotColours[size_t(i)]) < Distance(p, kSlotColours[size_t(nearest)]))
          nearest = i;
      const QColor& c = kSlotColours[size_t(nearest)];
      if (!printed(nearest)) {
        if (!inBand && Distance(p, c) < 60) ++hiddenMarks[size_t(nearest)];
      } else if (windows[size_t(nearest)].contains(mm) && Distance(p, c) < Distance(p, white)) {
        boxes[size_t(nearest)].Add(x, y);
      }
      if (!Dark(p)) continue;
      for (int k = 0; inBand && k < int(bands.size()); ++k)
        if (bands[k].contains(mm)) texts[size_t(k)].Add(x, y);
      bool expected = false;
      for (const QRectF& a : allowed) expected = expected || a.contains(mm);
      if (!expected) ++stray;
    }
  }
  for (int i = 0; i < kSlots; ++i)
    QVERIFY2(hiddenMarks[size_t(i)] == 0,
             qPrintable(QStringLiteral("hidden slot %1 printed").arg(i)));
  QCOMPARE(stray, qint64(0));

  double maxError = 0;
  for (int i = 0; i < kSlots; ++i) {
    const Box& b = boxes[size_t(i)];
    if (!printed(i)) continue;
    QVERIFY2(b.count > 0, qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    const QRectF want = mmRect(i);
    const double edges[4][2] = {{PxToMm(b.left), want.left()},
                                {PxToMm(b.top), want.top()},
                                {PxToMm(b.right), want.right()},
                                {PxToMm(b.bottom), want.bottom()}};
    for (const auto& e : edges) maxError = std::max(maxError, std::abs(e[0] - e[1]));
    for (const auto& e : edges)
      QVERIFY2(std::abs(e[0] - e[1]) <= kToleranceMm,
               qPrintable(QStringLiteral("slot %1 edge at %2 mm, expected %3 mm")
                              .arg(i)
                              .arg(e[0], 0, 'f', 3)
                              .arg(e[1], 0, 'f', 3)));
    if (i == 0) {
      // The shift moves the sheet by whole millimetres from the printable corner.
      QVERIFY(std::abs(PxToMm(b.left) - (cornerX + shiftX)) <= kToleranceMm);
      QVERIFY(std::abs(PxToMm(b.top) - (cornerY + shiftY)) <= kToleranceMm);
    }
  }

  qInfo("largest edge error %.3f mm at %d dpi", maxError, printer.Device().logicalDpiX());

  if (g.commentMode) {
    const double emMm = PtToMm(CommentStyle().size);
    for (int k = 0; k < kCommentSlots; ++k) {
      const Box& t = texts[size_t(k)];
      if (comments[k].isEmpty()) {
        QCOMPARE(t.count, qint64(0));
        continue;
      }
      QVERIFY2(t.count > 0, qPrintable(QStringLiteral("comment %1 missing").arg(k)));
      const double ax = cornerX + TwipsToMm(g.commentAnchors[size_t(k)].x);
      const double ay = cornerY + TwipsToMm(g.commentAnchors[size_t(k)].y);
      // Glyphs start a little right of and below the line's top-left corner, and are
      // as tall as the point size makes them on paper.
      QVERIFY(PxToMm(t.left) >= ax - 0.3 && PxToMm(t.left) <= ax + 0.15 * emMm);
      QVERIFY(PxToMm(t.top) >= ay && PxToMm(t.top) <= ay + 0.35 * emMm);
      const double height = PxToMm(t.bottom - t.top);
      QVERIFY2(height > 0.5 * emMm && height < 1.1 * emMm,
               qPrintable(QStringLiteral("comment %1 is %2 mm tall").arg(k).arg(height)));
    }
  }
}

namespace {

// What a queue wrote to its device, as a file a rasteriser reads: the printer's job
// language around the page description goes.
QString PageDescription(const QString& output) {
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.readAll();
  qsizetype start = data.indexOf("%PDF");
  const qsizetype ps = data.indexOf("%!");
  if (start < 0 || (ps >= 0 && ps < start)) start = ps;
  if (start < 0) return {};
  data = data.mid(start);
  const qsizetype end = data.indexOf("\x1b%-12345X");
  if (end >= 0) data.truncate(end);
  const QString path = output + u".page"_s;
  QFile page(path);
  if (!page.open(QIODevice::WriteOnly) || page.write(data) != data.size()) return {};
  return path;
}

}  // namespace

namespace {

// Each printed slot's box in millimetres from the paper's top-left corner, looked for
// within 0.5 mm of where it belongs (want); a null rectangle for a slot not found. The
// rasteriser counts its rows from the page's bottom edge, where PDF and PostScript have
// their origin: a paper of fractional pixel height has its top edge that far in.
std::array<QRectF, kSlots> SlotBoxesMm(const QImage& page, double paperHeightPt,
                                       const std::array<QRectF, kSlots>& want) {
  const double paperTopPx = page.height() - paperHeightPt * kDpi / 72.0;
  std::array<QRectF, kSlots> found;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    const QRectF window =
        want[size_t(i)].adjusted(-0.5, -0.5, 0.5, 0.5).translated(0, PxToMm(paperTopPx));
    // A pixel counts when it is darker than halfway from white to its slot's grey, so
    // that half-covered edge pixels count too.
    const int half = (255 + qGray(kSlotColours[size_t(i)].rgb())) / 2;
    const Box b =
        page_measure::Find(page, kDpi, window, [half](QRgb p) { return qGray(p) < half; });
    if (b.Empty()) continue;
    found[size_t(i)] = QRectF(QPointF(PxToMm(b.left), PxToMm(b.top - paperTopPx)),
                              QPointF(PxToMm(b.right), PxToMm(b.bottom - paperTopPx)));
  }
  return found;
}

double WorstEdge(const QRectF& a, const QRectF& b) {
  return std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                   std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
}

QPageSize::PageSizeId PageSizeOf(PaperKind paper) {
  return paper == PaperKind::A4   ? QPageSize::A4
         : paper == PaperKind::B5 ? QPageSize::JisB5
                                  : QPageSize::Postcard;
}

}  // namespace

void SpoolerTest::picturesOnQueueMedia_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("shiftX");
  QTest::addColumn<int>("shiftY");
  struct PaperRow {
    PaperKind paper;
    LayoutKind layout;
  };
  const PaperRow papers[] = {{PaperKind::A4, LayoutKind::Small8},
                             {PaperKind::B5, LayoutKind::S4m2},
                             {PaperKind::Hagaki, LayoutKind::Middle4}};
  QStringList queues{m_queue};
  for (const VendorQueue& vendor : kVendorQueues) queues << QString::fromLatin1(vendor.name);
  for (const QString& queue : queues)
    for (const PaperRow& p : papers)
      for (const auto& [x, y] : {std::pair(0, 0), std::pair(3, 2)})
        QTest::addRow("%s %s shift %d/%d", qPrintable(queue), qPrintable(PaperText(p.paper)), x, y)
            << queue << p.paper << p.layout << x << y;
}

// Every picture lands on the program's own rectangle, from the queue's exact printable
// corner, whatever the queue's media measure: the scheduler has nothing to centre.
void SpoolerTest::picturesOnQueueMedia() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(int, shiftX);
  QFETCH(int, shiftY);
  QByteArray ppd = m_vendorPpds.value(queue);
  if (queue == m_queue) ppd = Ppd().toLatin1();
  if (ppd.isEmpty()) QSKIP("openprinting-ppds not installed");

  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  const QPageSize::PageSizeId id = paper == PaperKind::A4   ? QPageSize::A4
                                   : paper == PaperKind::B5 ? QPageSize::JisB5
                                                            : QPageSize::Postcard;
  QVERIFY(printer.Device().setPageSize(QPageSize(id)));
  printer.UseMinimumMargins();  // as the printer set-up leaves it
  QCOMPARE(DetectPaper(&printer).value_or(QString()), PaperText(paper));
  const QString key = printer.Device().pageLayout().pageSize().key();
  const std::optional<PpdPaper> media = PaperInPpd(ppd, key);
  QVERIFY2(media, qPrintable(key));

  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, QString::number(shiftX));
  sheet.SetShiftText(1, QString::number(shiftY));
  ColourSlots(sheet, QSize(300, 100));
  const PrintGeometry g = *PrintLayout(sheet);

  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  const QString description = PageDescription(m_output);
  QVERIFY(!description.isEmpty());
  const QImage page = Rasterise(description);
  QVERIFY(!page.isNull());
  // The rasteriser counts its rows from the page's bottom edge, where PDF and PostScript
  // have their origin: the paper's top edge lies this far into the raster. A PostScript
  // queue may set a page of whole points for a paper its PPD measures otherwise.
  const double paperTopPx = page.height() - media->size.height() * kDpi / 72.0;
  QVERIFY(std::abs(paperTopPx) <= kDpi / 72.0);
  QVERIFY(std::abs(page.width() - media->size.width() * kDpi / 72.0) <= 0.5);

  const double cornerX = PtToMm(media->printable.left());
  const double cornerY = PtToMm(media->size.height() - media->printable.bottom());
  std::array<QRectF, kSlots> want;
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    want[size_t(i)] = QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                             TwipsToMm(r.height));
  }
  const std::array<QRectF, kSlots> printed = SlotBoxesMm(page, media->size.height(), want);
  double worst = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    QVERIFY2(!printed[size_t(i)].isNull(), qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    worst = std::max(worst, WorstEdge(printed[size_t(i)], want[size_t(i)]));
  }
  qInfo("%s %s media %.2f x %.2f pt, corner %.2f/%.2f pt: worst edge %.3f mm", qPrintable(queue),
        qPrintable(key), media->size.width(), media->size.height(), media->printable.left(),
        media->size.height() - media->printable.bottom(), worst);
  QVERIFY2(worst <= kExactToleranceMm, qPrintable(QString::number(worst, 'f', 3)));
}

void SpoolerTest::exportLandsWhereThePrintDoes_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<PaperKind>("printerPaperAtExport");
  QTest::newRow("A4 sheet, printer on はがき")
      << m_queue << PaperKind::A4 << LayoutKind::Small8 << PaperKind::Hagaki;
  QTest::newRow("B5 sheet, printer on A4")
      << m_queue << PaperKind::B5 << LayoutKind::S4m2 << PaperKind::A4;
  QTest::newRow("はがき sheet on a Brother, printer on A4")
      << u"zunela-brother"_s << PaperKind::Hagaki << LayoutKind::Middle4 << PaperKind::A4;
  QTest::newRow("B5 sheet on a Lexmark, printer on はがき")
      << u"zunela-lexmark"_s << PaperKind::B5 << LayoutKind::S4m2 << PaperKind::Hagaki;
}

// The PDF export places the sheet at the printable corner of the sheet's paper on the
// printer, not of the paper the printer happens to be set to: it lands where the same
// sheet prints.
void SpoolerTest::exportLandsWhereThePrintDoes() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(PaperKind, printerPaperAtExport);
  const QByteArray ppd = queue == m_queue ? Ppd().toLatin1() : m_vendorPpds.value(queue);
  if (ppd.isEmpty()) QSKIP("openprinting-ppds not installed");

  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(paper))));
  printer.UseMinimumMargins();
  const std::optional<PpdPaper> media =
      PaperInPpd(ppd, printer.Device().pageLayout().pageSize().key());
  QVERIFY(media);
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, u"3"_s);
  sheet.SetShiftText(1, u"2"_s);
  ColourSlots(sheet, QSize(300, 100));
  const PrintGeometry g = *PrintLayout(sheet);
  std::array<QRectF, kSlots> want;
  const double cornerX = PtToMm(media->printable.left());
  const double cornerY = PtToMm(media->size.height() - media->printable.bottom());
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    want[size_t(i)] = QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                             TwipsToMm(r.height));
  }

  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  ProgressWindow progress;
  ScriptedMessenger messenger;
  const std::array<QRectF, kSlots> printed =
      SlotBoxesMm(Rasterise(PageDescription(m_output)), media->size.height(), want);

  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(printerPaperAtExport))));
  printer.UseMinimumMargins();
  QVERIFY(DetectPaper(&printer) != PaperText(paper));
  const QString pdf = PrivateScheduler()->Folder() + u"/out/export.pdf"_s;
  QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
  const double paperHeightPt = PaperSizeMm(paper).height() * 72.0 / 25.4;
  const std::array<QRectF, kSlots> exported = SlotBoxesMm(Rasterise(pdf), paperHeightPt, want);

  // Both against the program's own rectangles; where the queue's paper is the sheet's
  // to the hundredth of a point, the two pages share their pixel grid and are compared
  // edge to edge as well. Otherwise the grids differ by a fraction of a pixel, which a
  // 600-dpi raster cannot resolve.
  const bool samePaper =
      std::abs(media->size.height() - paperHeightPt) < 0.01 &&
      std::abs(media->size.width() - PaperSizeMm(paper).width() * 72 / 25.4) < 0.01;
  double worstPrinted = 0, worstExported = 0, worstBetween = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    QVERIFY2(!printed[size_t(i)].isNull() && !exported[size_t(i)].isNull(),
             qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    worstPrinted = std::max(worstPrinted, WorstEdge(printed[size_t(i)], want[size_t(i)]));
    worstExported = std::max(worstExported, WorstEdge(exported[size_t(i)], want[size_t(i)]));
    worstBetween = std::max(worstBetween, WorstEdge(exported[size_t(i)], printed[size_t(i)]));
  }
  qInfo("worst edge: print %.3f mm, export %.3f mm, export against print %.3f mm", worstPrinted,
        worstExported, worstBetween);
  QVERIFY(worstPrinted <= kExactToleranceMm);
  QVERIFY(worstExported <= kExactToleranceMm);
  if (samePaper) QVERIFY(worstBetween <= kExactToleranceMm);
}

void SpoolerTest::jobCarriesItsName_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<QString>("name");
  QTest::newRow("A4 small8") << PaperKind::A4 << LayoutKind::Small8 << "Zunela A4 小8枚";
  QTest::newRow("B5 large2") << PaperKind::B5 << LayoutKind::Large2 << "Zunela B5 大2";
}

// The queue lists the job under the sheet's name. The queue is held while the job
// waits, so that the listing still shows it.
void SpoolerTest::jobCarriesItsName() {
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
  PrinterTarget target(printer);
  target.SetDocumentName(PrintJobName(sheet));
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
  const QString listing = run(QStringLiteral("lpq"), {QStringLiteral("-P"), m_queue});
  run(enable, {m_queue});
  QCOMPARE(outcome, PrintOutcome::Printed);
  QVERIFY2(listing.contains(name), qPrintable(listing));
  QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);
}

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

void SpoolerTest::dialogChoicesReachTheQueue_data() {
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
void SpoolerTest::dialogChoicesReachTheQueue() {
  QFETCH(int, copies);
  QFETCH(QStringList, queueOptions);
  QFETCH(QStringList, expected);
  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  printer.Device().setCopyCount(copies);
  printer.Device().printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                              queueOptions);
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Small8);
  ColourSlots(sheet, QSize(300, 200));

  QVERIFY(PrivateScheduler()->Tool(u"cupsdisable"_s, {m_queue}));
  PrinterTarget target(printer);
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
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

PrintOutcome SpoolerTest::PrintToQueue(const Sheet& sheet, QtPrinter& printer) {
  QFile::remove(m_output);
  PrinterTarget target(printer);
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  return PrintSheet(sheet, messenger, target, progress);
}

bool SpoolerTest::Spooled() const {
  return QTest::qWaitFor(
      [&] { return !PrivateScheduler()->JobsPending() && QFileInfo(m_output).size() > 0; }, 60000);
}

QRectF SpoolerTest::PrintSlot0(QtPrinter& printer, PaperKind paper) {
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(LayoutKind::Small8);
  QImage img(300, 200, QImage::Format_RGB32);
  img.fill(kSlotColours[0]);
  sheet.SetSlotPicture(0, img);
  if (PrintToQueue(sheet, printer) != PrintOutcome::Printed || !Spooled()) return {};
  return ColourBoxMm(Rasterise(m_output), kSlotColours[0]);
}

// One sheet through the queue: a photo with an Adobe RGB profile prints the colours the
// profile gives its numbers, its twin without the profile does not.
void SpoolerTest::profiledPhotoThroughTheQueue() {
  QFile icc(u"/usr/share/color/icc/colord/AdobeRGB1998.icc"_s);
  if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
  QTemporaryDir dir;
  colour_measure::ProfiledPair pair;
  const std::vector<QRgb> patches{qRgb(220, 0, 30),   qRgb(210, 10, 110),  qRgb(190, 10, 60),
                                  qRgb(210, 120, 0),  qRgb(120, 240, 160), qRgb(110, 230, 130),
                                  qRgb(20, 100, 220), qRgb(40, 170, 200)};
  QVERIFY(pair.Make(dir.path(), QColorSpace::fromIccProfile(icc.readAll()), patches));

  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(QPageSize::A4)));
  Sheet sheet(&printer);
  pair.Fill(sheet);
  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  const QImage page = Rasterise(m_output);
  QVERIFY(!page.isNull());
  const auto f = pair.Measure(page, kDpi, sheet, QPointF(PtToMm(kLeftPt), PtToMm(kTopPt)),
                              int(patches.size()));
  qInfo("through the queue: dE00 converted worst %.2f; unconverted worst %.2f, mean %.2f",
        f.worstConverted, f.worstUnconverted, f.meanUnconverted);
  QVERIFY2(f.worstConverted <= 2, qPrintable(QString::number(f.worstConverted)));
  QVERIFY2(f.worstUnconverted >= 8, qPrintable(QString::number(f.worstUnconverted)));
}

void SpoolerTest::setUpLeavesNoMarginsOfAnEarlierPaper_data() {
  QTest::addColumn<bool>("startOnOtherQueue");
  QTest::addColumn<std::vector<QPageSize::PageSizeId>>("picksBefore");
  QTest::addColumn<QPageSize::PageSizeId>("pageSize");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("border");  // index into kPaperBorders
  QTest::newRow("A4, then はがき, then A4 again")
      << false << std::vector{QPageSize::Postcard} << QPageSize::A4 << PaperKind::A4 << 0;
  QTest::newRow("A4, then B5, then A4 again")
      << false << std::vector{QPageSize::JisB5} << QPageSize::A4 << PaperKind::A4 << 0;
  QTest::newRow("はがき, then A4, then はがき again")
      << false << std::vector{QPageSize::Postcard, QPageSize::A4} << QPageSize::Postcard
      << PaperKind::Hagaki << 2;
  QTest::newRow("はがき, then B5")
      << false << std::vector{QPageSize::Postcard} << QPageSize::JisB5 << PaperKind::B5 << 1;
  QTest::newRow("A4 on a printer with wider borders, then this printer on A4")
      << true << std::vector<QPageSize::PageSizeId>{} << QPageSize::A4 << PaperKind::A4 << 0;
}

void SpoolerTest::setUpLeavesNoMarginsOfAnEarlierPaper() {
  QFETCH(bool, startOnOtherQueue);
  QFETCH(std::vector<QPageSize::PageSizeId>, picksBefore);
  QFETCH(QPageSize::PageSizeId, pageSize);
  QFETCH(PaperKind, paper);
  QFETCH(int, border);

  // A freshly started program whose one set-up picks the paper straight away.
  QtPrinter fresh;
  QCOMPARE(fresh.Device().printerName(), m_papersQueue);
  Sheet freshSheet(&fresh);
  ScriptedPrinterDialog direct;
  direct.accept = true;
  direct.paper = pageSize;
  QVERIFY(SetUpPrinter(fresh, direct, freshSheet));
  const QRectF freshBox = PrintSlot0(fresh, paper);
  QVERIFY(freshBox.isValid());

  QtPrinter printer;
  if (startOnOtherQueue) printer.Device().setPrinterName(m_queue);
  Sheet sheet(&printer);
  ScriptedPrinterDialog roundTrip;
  roundTrip.accept = true;
  roundTrip.printerName = m_papersQueue;
  roundTrip.picksBefore = picksBefore;
  roundTrip.paper = pageSize;
  QVERIFY(SetUpPrinter(printer, roundTrip, sheet));
  const QRectF box = PrintSlot0(printer, paper);
  QVERIFY(box.isValid());

  const Border& b = kPaperBorders[size_t(border)];
  qInfo(
      "slot 0 left edge %.3f mm after the round trip, %.3f mm fresh, printable corner %.3f mm;"
      " top %.3f / %.3f / %.3f mm",
      box.left(), freshBox.left(), PtToMm(b.left), box.top(), freshBox.top(), PtToMm(b.top));
  // The margins are the printer's own for this paper, as a fresh start has them.
  const QPageLayout layout = printer.Device().pageLayout();
  QVERIFY(layout.margins().left() - layout.minimumMargins().left() < 1e-6);
  QVERIFY(layout.margins().top() - layout.minimumMargins().top() < 1e-6);
  QCOMPARE(printer.PhysicalOffsetX(), fresh.PhysicalOffsetX());
  QCOMPARE(printer.PhysicalOffsetY(), fresh.PhysicalOffsetY());
  QVERIFY(std::abs(freshBox.left() - PtToMm(b.left)) <= kToleranceMm);
  QVERIFY(std::abs(freshBox.top() - PtToMm(b.top)) <= kToleranceMm);
  QVERIFY2(
      std::abs(box.left() - freshBox.left()) <= kToleranceMm,
      qPrintable(
          QStringLiteral("left edge %1 mm, fresh %2 mm").arg(box.left()).arg(freshBox.left())));
  QVERIFY2(
      std::abs(box.top() - freshBox.top()) <= kToleranceMm,
      qPrintable(QStringLiteral("top edge %1 mm, fresh %2 mm").arg(box.top()).arg(freshBox.top())));
}

void SpoolerTest::heldJobsAreTold_data() {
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
void SpoolerTest::heldJobsAreTold() {
  QFETCH(QString, tool);
  QFETCH(QStringList, hold);
  QFETCH(QString, notice);
  const QString queue = u"zunela-held"_s;
  QString why;
  QVERIFY2(PrivateScheduler()->AddQueue(queue, Ppd(),
                                        PrivateScheduler()->Folder() + u"/out/held.pdf"_s, &why),
           qPrintable(why));
  QVERIFY(PrivateScheduler()->Tool(tool, hold << queue));
  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Small8);
  ColourSlots(sheet, QSize(300, 100));
  PrinterTarget target(printer);
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
  const bool pending = PrivateScheduler()->JobsPending();
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-x"_s, queue}));  // its job goes with it
  QCOMPARE(outcome, PrintOutcome::Printed);
  QCOMPARE(messenger.shown, (QStringList{PrintQuestion(sheet), notice}));
  QVERIFY(pending);
}

void SpoolerTest::spoolTemporaryFolder_data() {
  QTest::addColumn<QString>("tmpdir");
  QTest::newRow("TMPDIR read-only") << u"read-only"_s;
  QTest::newRow("TMPDIR a folder that does not exist") << u"missing"_s;
}

// The engine's file goes to TMPDIR, or to the system's folder when TMPDIR is not
// there (never the current folder, here one that takes no file); a folder that
// takes no file is told by its path.
void SpoolerTest::spoolTemporaryFolder() {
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

  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Small8);
  ColourSlots(sheet, QSize(300, 100));
  PrinterTarget target(printer);
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
  QDir::setCurrent(here);
  qputenv("TMPDIR", saved);
  if (mounted) QProcess::execute(u"umount"_s, {readOnly});

  if (tmpdir == u"missing") {
    QCOMPARE(outcome, PrintOutcome::Printed);
    QCOMPARE(messenger.shown, QStringList{PrintQuestion(sheet)});
    QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);
    return;
  }
  QCOMPARE(outcome, PrintOutcome::Failed);
  QCOMPARE(messenger.shown.size(), 2);
  QVERIFY2(messenger.shown[1].startsWith(u"印刷できませんでした。\nフォルダ「"_s + folder +
                                         u"」に一時ファイルを作れません。"_s),
           qPrintable(messenger.shown[1]));
}

void SpoolerTest::spoolerFaults_data() {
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
void SpoolerTest::spoolerFaults() {
  QFETCH(QString, fault);
  QFETCH(QString, reason);
  const QString queue = u"zunela-fault"_s;
  const QString output = PrivateScheduler()->Folder() + u"/out/fault.pdf"_s;
  QString why;
  QVERIFY2(PrivateScheduler()->AddQueue(queue, Ppd(), output, &why), qPrintable(why));

  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  QVERIFY(printer.Available());
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Small8);
  if (fault == u"freeze mid-job") {
    NoiseSlots(sheet);  // megabytes to send, so that the freeze finds the job half sent
  } else {
    ColourSlots(sheet, QSize(300, 100));
  }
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

  PrinterTarget target(printer);
  ProgressWindow progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  RepaintProbe probe;
  const Clock::time_point start = Clock::now();
  probe.Start();
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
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
  QCOMPARE(messenger.shown,
           (QStringList{PrintQuestion(sheet, u"印刷を開始します。よろしいですか？"_s),
                        u"印刷できませんでした。\n"_s + reason}));
  QVERIFY2(took < 3 * kSchedulerTimeoutMs, qPrintable(QString::number(took)));
  if (freezer) QVERIFY2(freezer->Froze(), "the job was sent before the scheduler froze");
  if (proxy) QVERIFY2(proxy->Froze(), "the request awaited never came");
  QVERIFY2(took <= 5000, qPrintable(QString::number(took)));
  // While the window waits on the scheduler; the other rows wait only milliseconds.
  if (fault.startsWith(u"freeze"_s)) QVERIFY2(gap <= 100, qPrintable(QString::number(gap)));
  QVERIFY(!progress.isVisible());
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

PRIVATE_SCHEDULER_TEST_MAIN(SpoolerTest)

#include "spooler_test.moc"
