// SPDX-License-Identifier: GPL-3.0-or-later

#include "private_ipp_printer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

// Runs ippeveprinter processes as network printers on the loopback interface, with a private D-Bus
// daemon for them to talk to. Start() brings up the bus and keeps its address, which Add() hands
// to each printer, so Start() comes first. Add() registers a printer by name once it accepts
// connections; the other lookups give false, an empty string or no action for an unknown name.
// Received jobs land as files in the printer's own folder, where LastJobFile() finds them and
// ForgetJobs() clears them.
QString FindTool(const QString& name) {
  return QStandardPaths::findExecutable(
      name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
}

// A port nobody listens on now; the printer binds it a moment later.
int FreeLoopbackPort() {
  // The port in the address stays 0, so bind() makes the kernel choose a free one and
  // getsockname() reads back which. Closing the socket releases it for the printer. A result of 0
  // means no port was found.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A test that crashes or is killed takes its printers and bus with it.
void EndWithTheTest(QProcess& process) {
  // The modifier runs in the child between fork and exec, so it must be set before start(). The
  // request survives the exec, and the kernel sends SIGTERM when the thread that started the child
  // ends, even if no destructor runs.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Tries a TCP connection and sends nothing. A closed loopback port refuses at once, which suits
// the polling in Add().
bool Answers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(quint16(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

PrivateIppPrinters::PrivateIppPrinters() : m_dir(QStringLiteral("/tmp/zipp-XXXXXX")) {}

// Printers go before the bus they depend on. kill() merely sends the signal, so the last wait
// gives the process time to end; it returns at once if terminate() was enough.
PrivateIppPrinters::~PrivateIppPrinters() {
  for (const auto& printer : std::as_const(m_printers)) {
    if (printer->process->state() == QProcess::NotRunning) continue;
    printer->process->terminate();
    if (!printer->process->waitForFinished(3000)) printer->process->kill();
    printer->process->waitForFinished(3000);
  }
  if (m_bus.state() != QProcess::NotRunning) {
    m_bus.terminate();
    if (!m_bus.waitForFinished(3000)) m_bus.kill();
    m_bus.waitForFinished(3000);
  }
}

bool PrivateIppPrinters::Start(QString* why) {
  const QString daemon = FindTool(QStringLiteral("dbus-daemon"));
  if (FindTool(QStringLiteral("ippeveprinter")).isEmpty() || daemon.isEmpty()) {
    *why = QStringLiteral("ippeveprinter (cups-ipp-utils) or dbus-daemon not installed");
    return false;
  }
  if (!m_dir.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  // The printer asks the system bus for service discovery and ends without one.
  const QString socket = m_dir.filePath(QStringLiteral("bus"));
  const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) {
    *why = QStringLiteral("cannot write the bus configuration");
    return false;
  }
  file.write(
      QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>system</type><listen>unix:path=%1</listen>"
                     "<auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                     "<allow own=\"*\"/></policy></busconfig>\n")
          .arg(socket)
          .toUtf8());
  file.close();
  EndWithTheTest(m_bus);
  m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_bus.setStandardOutputFile(QProcess::nullDevice());
  // --nofork keeps the daemon as m_bus's own child; one that went into the background would look
  // finished to the loop below.
  m_bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork")});
  const QDeadlineTimer deadline(5000);
  // The socket file appearing is the sign that the bus is up. The loop also ends when the daemon
  // quits or five seconds pass, so the file is tested again afterwards.
  while (!QFileInfo::exists(socket) && m_bus.state() != QProcess::NotRunning &&
         !deadline.hasExpired())
    QTest::qWait(20);
  if (!QFileInfo::exists(socket)) {
    *why = QStringLiteral("dbus-daemon did not start");
    return false;
  }
  m_busAddress = QStringLiteral("unix:path=") + socket;
  return true;
}

// The name is used for files too: "a" gives a.conf, a.log and the folder a, so it must work as a
// file name. The reason may hold text even after a success, so go by the return value.
bool PrivateIppPrinters::Add(const QString& name, const QString& attributes, QString* why) {
  auto printer = std::make_shared<Printer>();
  const QString conf = m_dir.filePath(name + QStringLiteral(".conf"));
  QFile file(conf);
  if (!file.open(QIODevice::WriteOnly) || file.write(attributes.toUtf8()) < 0) {
    *why = QStringLiteral("cannot write the attribute file");
    return false;
  }
  file.close();
  // Through -d and -k the printer keeps the documents it receives in this folder, where
  // LastJobFile() looks. The log lies beside it, so ForgetJobs() leaves the log alone.
  printer->spool = m_dir.filePath(name);
  QDir().mkpath(printer->spool);
  *why = QStringLiteral("no free port");
  // A port taken between the probe and the printer's bind is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt takes a new port and a new process and has five seconds of its own. A printer
    // that exits early, as when its port was taken, moves on to the next attempt without using
    // them up.
    printer->port = FreeLoopbackPort();
    printer->process = std::make_unique<QProcess>();
    EndWithTheTest(*printer->process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    printer->process->setProcessEnvironment(env);
    // It logs every request; the log stays beside its jobs.
    printer->process->setStandardOutputFile(printer->spool + QStringLiteral(".log"));
    printer->process->setStandardErrorFile(printer->spool + QStringLiteral(".log"),
                                           QIODevice::Append);
    // No service registration; the job "printed" by a command that does nothing, at
    // once, rather than after the seconds the printer would otherwise pretend to take.
    printer->process->start(
        FindTool(QStringLiteral("ippeveprinter")),
        {QStringLiteral("-r"), QStringLiteral("off"), QStringLiteral("-n"),
         QStringLiteral("localhost"), QStringLiteral("-p"), QString::number(printer->port),
         QStringLiteral("-a"), conf, QStringLiteral("-c"), QStringLiteral("/bin/true"),
         QStringLiteral("-d"), printer->spool, QStringLiteral("-k"), name});
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && printer->process->state() != QProcess::NotRunning) {
      if (Answers(printer->port)) {
        m_printers[name] = printer;
        return true;
      }
      QTest::qWait(20);
    }
    *why = QStringLiteral("ippeveprinter does not answer (exit status %1, %2)")
               .arg(printer->process->exitCode())
               .arg(printer->process->errorString());
    printer->process->kill();
    printer->process->waitForFinished(1000);
  }
  return false;
}

// Stops the printer abruptly, with no chance to finish a job. Its entry stays registered, so Uri()
// and LastJobFile() still answer for it afterwards.
void PrivateIppPrinters::End(const QString& name) {
  const auto printer = m_printers.value(name);
  if (!printer || printer->process->state() == QProcess::NotRunning) return;
  printer->process->kill();
  printer->process->waitForFinished(3000);
}

QString PrivateIppPrinters::Uri(const QString& name) const {
  const auto printer = m_printers.value(name);
  return printer ? QStringLiteral("ipp://localhost:%1/ipp/print").arg(printer->port) : QString();
}

// The page follows the port directly, so it must start with a slash.
QString PrivateIppPrinters::WebUrl(const QString& name, const QString& page) const {
  const auto printer = m_printers.value(name);
  return printer ? QStringLiteral("http://localhost:%1%2").arg(printer->port).arg(page) : QString();
}

bool PrivateIppPrinters::Get(const QString& name, const QString& pathAndQuery) const {
  const auto printer = m_printers.value(name);
  if (!printer) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(quint16(printer->port));
  QByteArray answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // The path goes out as given: it needs its leading slash and any percent-encoding already in
    // place.
    const QByteArray request = "GET " + pathAndQuery.toUtf8() +
                               " HTTP/1.0\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    if (::write(fd, request.constData(), size_t(request.size())) == request.size()) {
      // The printer keeps the connection open after its page: the page's end is the
      // answer's.
      char buffer[4096];
      pollfd wait{fd, POLLIN, 0};
      // Searching the collected answer finds an end tag split across two reads. The five seconds
      // apply to each wait, not to the whole answer; silence or a closed connection also ends the
      // loop.
      while (!answer.contains("</html>") && ::poll(&wait, 1, 5000) > 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        answer.append(buffer, qsizetype(got));
      }
    }
  }
  ::close(fd);
  return answer.startsWith("HTTP/1.") && answer.contains(" 200 ");
}

QString PrivateIppPrinters::LastJobFile(const QString& name) const {
  const auto printer = m_printers.value(name);
  if (!printer) return {};
  // QDir::Time lists the newest file first, so the first entry is the latest job.
  const QFileInfoList files = QDir(printer->spool)
                                  .entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.pwg")},
                                                 QDir::Files, QDir::Time);
  return files.isEmpty() ? QString() : files.first().filePath();
}

void PrivateIppPrinters::ForgetJobs(const QString& name) const {
  const auto printer = m_printers.value(name);
  if (!printer) return;
  // Removes each plain file in the folder, not just the two kinds LastJobFile() looks for.
  for (const QFileInfo& f : QDir(printer->spool).entryInfoList(QDir::Files))
    QFile::remove(f.filePath());
}
