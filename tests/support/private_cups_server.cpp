// SPDX-License-Identifier: GPL-3.0-or-later

#include "private_cups_server.h"

#include "print/cups_spooler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

// Runs a private cupsd in a temporary folder and drives it with the command-line tools. Start()
// lays out the folder, writes the configuration, launches the scheduler and polls until lpstat
// gets an answer; adding queues and asking about jobs need that to have succeeded. The tools go
// through Run(), which points the child at the private socket, while CUPS calls made inside the
// test process need Export(). Tools are looked up in three system folders, not on PATH.
QString FindTool(const QString& name) {
  return QStandardPaths::findExecutable(
      name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
}

bool WriteText(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(text.toUtf8()) >= 0;
}

}  // namespace

// A short folder: unix socket paths are limited to about 100 bytes.
PrivateCupsServer::PrivateCupsServer() : m_dir(QStringLiteral("/tmp/zcups-XXXXXX")) {
  // The filters run as the scheduler's unprivileged user and must reach the folder.
  QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
}

// A scheduler frozen with SIGSTOP through Signal() does not act on the terminate request, so the
// first wait runs out and kill() ends it. This happens before the members, and with them the
// folder, are destroyed.
PrivateCupsServer::~PrivateCupsServer() {
  if (m_cupsd.state() == QProcess::NotRunning) return;
  m_cupsd.terminate();
  if (!m_cupsd.waitForFinished(5000)) {
    m_cupsd.kill();
    m_cupsd.waitForFinished(5000);
  }
}

QString PrivateCupsServer::SocketPath() const {
  return m_dir.filePath(QStringLiteral("cups.sock"));
}

// The setting outlasts this object, as the destructor does not restore the earlier value.
void PrivateCupsServer::Export() const { qputenv("CUPS_SERVER", SocketPath().toLocal8Bit()); }

// Blocks until the program ends. One that cannot start or overruns its time gives false and leaves
// output untouched; one that fails still hands over its text, error messages merged in, which
// AddQueue and AddEverywhereQueue pass on as the reason.
bool PrivateCupsServer::Run(const QString& program, const QStringList& args, QString* output,
                            int timeoutMs) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateCupsServer::Start(QString* why) {
  const QString cupsd = FindTool(QStringLiteral("cupsd"));
  if (cupsd.isEmpty() || FindTool(QStringLiteral("lpadmin")).isEmpty() ||
      FindTool(QStringLiteral("lpstat")).isEmpty()) {
    *why = QStringLiteral("cupsd, lpadmin or lpstat not installed");
    return false;
  }
  if (!m_dir.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  const QDir root(m_dir.path());
  for (const char* sub : {"spool", "cache", "state", "log", "ppd"})
    root.mkpath(QString::fromLatin1(sub));
  // The scheduler's unprivileged user has to write to the TempDir as well, so these two folders
  // get wider permissions than the ones above.
  for (const char* sub : {"tmp", "out"}) {
    root.mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root.filePath(QString::fromLatin1(sub)),
                          QFileDevice::Permissions(0x7777));
  }
  // Listening on the socket alone opens no network port. With authentication off and a policy open
  // to every operation, lpadmin can change queues without a password.
  const QString conf = QStringLiteral(
                           "Listen %1\n"
                           "LogLevel info\n"
                           "Browsing No\n"
                           "WebInterface No\n"
                           "DefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                           "</Policy>\n")
                           .arg(SocketPath());
  // FileDevice Yes is what lets AddQueue use a file: device; cupsd refuses those by default. The
  // folder names must match the ones created above.
  const QString files = QStringLiteral(
                            "ServerRoot %1\n"
                            "RequestRoot %1/spool\n"
                            "CacheDir %1/cache\n"
                            "StateDir %1/state\n"
                            "TempDir %1/tmp\n"
                            "ErrorLog %1/log/error_log\n"
                            "AccessLog %1/log/access_log\n"
                            "PageLog %1/log/page_log\n"
                            "FileDevice Yes\n")
                            .arg(m_dir.path());
  if (!WriteText(root.filePath(QStringLiteral("cupsd.conf")), conf) ||
      !WriteText(root.filePath(QStringLiteral("cups-files.conf")), files)) {
    *why = QStringLiteral("cannot write the scheduler configuration");
    return false;
  }
  m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // -f keeps cupsd in the foreground, so m_cupsd stays tied to the scheduler itself, and the
  // destructor and Signal() can rely on its state and process id.
  m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                        root.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                        root.filePath(QStringLiteral("cups-files.conf"))});
  if (!m_cupsd.waitForStarted(5000)) {
    *why = QStringLiteral("cupsd did not start");
    return false;
  }
  const QDeadlineTimer deadline(15000);
  while (!deadline.hasExpired()) {
    // A scheduler that has already quit, say over its configuration, ends the wait at once.
    if (m_cupsd.state() == QProcess::NotRunning) break;
    QString out;
    // With no scheduler lpstat says "is not running", which does not contain "is running".
    if (QFileInfo::exists(SocketPath()) &&
        Run(FindTool(QStringLiteral("lpstat")), {QStringLiteral("-r")}, &out, 5000) &&
        out.contains(QStringLiteral("is running")))
      return true;
    QTest::qWait(50);
  }
  QFile log(root.filePath(QStringLiteral("log/error_log")));
  log.open(QIODevice::ReadOnly);
  *why =
      QStringLiteral("cupsd does not answer: ") + QString::fromLocal8Bit(log.readAll().right(600));
  return false;
}

bool PrivateCupsServer::AddQueue(const QString& name, const QString& ppdText,
                                 const QString& outputFile, QString* why) {
  const QString ppd = m_dir.filePath(name + QStringLiteral(".ppd"));
  if (!WriteText(ppd, ppdText)) {
    *why = QStringLiteral("cannot write the PPD");
    return false;
  }
  QString out;
  const QString lpadmin = FindTool(QStringLiteral("lpadmin"));
  if (!Run(lpadmin,
           {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file://") + outputFile, QStringLiteral("-P"), ppd},
           &out) ||
      !Run(lpadmin, {QStringLiteral("-d"), name}, &out)) {
    *why = QStringLiteral("lpadmin failed: ") + out;
    return false;
  }
  return true;
}

bool PrivateCupsServer::AddEverywhereQueue(const QString& name, const QString& uri, QString* why) {
  QString out;
  if (!Run(FindTool(QStringLiteral("lpadmin")),
           {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
            QStringLiteral("-m"), QStringLiteral("everywhere")},
           &out)) {
    *why = QStringLiteral("lpadmin failed: ") + out;
    return false;
  }
  // The scheduler asks the printer and writes the PPD after lpadmin has returned.
  const QDeadlineTimer deadline(15000);
  while (!deadline.hasExpired()) {
    // The *PageSize entry is the sign that the PPD has arrived. This lookup runs in the test
    // process, which the environment set by Run() does not reach.
    if (CupsSpooler(name).Ppd().contains("*PageSize")) return true;
    QTest::qWait(50);
  }
  *why = QStringLiteral("the scheduler wrote no PPD for ") + uri;
  return false;
}

bool PrivateCupsServer::JobsPending() const {
  QString out;
  // An unanswered query counts as pending: the caller's deadline decides.
  if (!Run(FindTool(QStringLiteral("lpstat")), {QStringLiteral("-o")}, &out, 5000)) return true;
  return !out.trimmed().isEmpty();
}

// Also false when the tool is not installed; output is then left as it was.
bool PrivateCupsServer::Tool(const QString& name, const QStringList& args, QString* output) const {
  const QString tool = FindTool(name);
  return !tool.isEmpty() && Run(tool, args, output);
}

// The state check matters: processId() is 0 when nothing runs, and kill(0, ...) would signal the
// test's own process group.
void PrivateCupsServer::Signal(int signal) const {
  if (m_cupsd.state() != QProcess::NotRunning) ::kill(pid_t(m_cupsd.processId()), signal);
}
