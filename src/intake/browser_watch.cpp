#include "intake/browser_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A copy of many photos changes the folder many times; one rescan after it settles.
constexpr int kSettleMs = 150;

const QSet<QByteArray> kPseudoTypes{
    "proc",    "sysfs",    "devpts",     "devtmpfs",  "tmpfs",    "cgroup",
    "cgroup2", "mqueue",   "securityfs", "debugfs",   "tracefs",  "pstore",
    "bpf",     "configfs", "fusectl",    "hugetlbfs", "autofs",   "binfmt_misc",
    "nsfs",    "efivarfs", "rpc_pipefs", "overlay",   "squashfs", "ramfs"};

// mountinfo writes space, tab, newline and backslash as \ooo.
QString Unescape(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return QFile::decodeName(out);
}

bool Worth(const QString& root) {
  if (root == u"/" || root == QDir::homePath()) return false;  // always listed first
  for (const char* skip : {"/proc", "/sys", "/dev", "/run/user", "/boot", "/snap"}) {
    const QString s = QString::fromLatin1(skip);
    if (root == s || root.startsWith(s + u'/')) return false;
  }
  return true;
}

QByteArray ReadAll(int fd) {
  QByteArray table;
  if (::lseek(fd, 0, SEEK_SET) < 0) return table;
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    table.append(chunk, n);
  }
  return table;
}

}  // namespace

BrowserWatch::BrowserWatch(FileBrowser& browser, const QString& mountTable, QObject* parent)
    : QObject(parent),
      m_browser(browser),
      m_mountTable(mountTable),
      m_files(new QFileSystemWatcher(this)) {
  m_folderSettle.setSingleShot(true);
  m_folderSettle.setInterval(kSettleMs);
  connect(&m_folderSettle, &QTimer::timeout, this, &BrowserWatch::RescanFolder);
  connect(m_files, &QFileSystemWatcher::directoryChanged, this, [this] { m_folderSettle.start(); });
  // A plain file (a test's table) reports writes; the kernel's table reports through poll.
  connect(m_files, &QFileSystemWatcher::fileChanged, this, &BrowserWatch::ReadMountTable);
  connect(&m_browser, &FileBrowser::Changed, this, &BrowserWatch::FollowFolder);

  m_tableFd = ::open(QFile::encodeName(m_mountTable).constData(), O_RDONLY | O_CLOEXEC);
  if (m_tableFd >= 0) {
    m_lastTable = ReadAll(m_tableFd);
    if (m_mountTable.startsWith(u"/proc/")) {
      m_kernelNotifier = new QSocketNotifier(m_tableFd, QSocketNotifier::Exception, this);
      connect(m_kernelNotifier, &QSocketNotifier::activated, this, &BrowserWatch::ReadMountTable);
    } else {
      m_files->addPath(m_mountTable);
    }
  }
  const QStringList points = MountPoints(m_lastTable);
  m_lastPoints = QSet<QString>(points.begin(), points.end());
  FollowFolder();
}

BrowserWatch::~BrowserWatch() {
  if (m_tableFd >= 0) ::close(m_tableFd);
}

QStringList BrowserWatch::MountPoints(const QByteArray& table) {
  QStringList points;
  for (const QByteArray& line : table.split('\n')) {
    // id parent major:minor root mount-point options [optional…] - type source super-options
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf(QByteArray("-"));
    if (fields.size() < 5 || dash < 6 || dash + 1 >= fields.size()) continue;
    if (kPseudoTypes.contains(fields.at(dash + 1))) continue;
    const QString root = Unescape(fields.at(4));
    if (Worth(root) && !points.contains(root)) points.append(root);
  }
  return points;
}

QString BrowserWatch::VolumeLabel(const QString& root) {
  const QString name = QFileInfo(root).fileName();
  return name.isEmpty() ? root : QStringLiteral("%1 (%2)").arg(name, root);
}

void BrowserWatch::Check() {
  ReadMountTable();
  // A folder under watch reports its changes itself; listing it again would only
  // move the lists back to their tops.
  if (m_watchedFolder != m_browser.FolderPath()) RescanFolder();
}

void BrowserWatch::FollowFolder() {
  const QString folder = m_browser.FolderPath();
  if (folder == m_watchedFolder) return;
  if (!m_watchedFolder.isEmpty()) m_files->removePath(m_watchedFolder);
  m_watchedFolder.clear();
  if (!folder.isEmpty() && m_files->addPath(folder)) m_watchedFolder = folder;
}

void BrowserWatch::RescanFolder() {
  const QString folder = m_browser.FolderPath();
  if (folder.isEmpty()) return;
  // Reopening lists the folder again; a folder that went away gives way to the
  // nearest one above it that still opens.
  // Up by name: QDir::cdUp refuses a parent that is gone as well.
  QString path = QDir::cleanPath(folder);
  while (!m_browser.OpenFolder(path).isEmpty()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) {
      m_browser.OpenFolder(QDir::homePath());
      return;
    }
    path = parent;
  }
}

void BrowserWatch::ReadMountTable() {
  QByteArray table;
  if (m_kernelNotifier) {
    table = ReadAll(m_tableFd);  // reading from the start clears the kernel's signal
  } else {
    QFile file(m_mountTable);
    if (file.open(QIODevice::ReadOnly)) table = file.readAll();
    // An editor or a test may replace the file: watch the new one.
    if (!m_files->files().contains(m_mountTable)) m_files->addPath(m_mountTable);
  }
  if (table == m_lastTable) return;
  m_lastTable = table;
  ApplyMountPoints(MountPoints(table));
}

void BrowserWatch::ApplyMountPoints(const QStringList& points) {
  const QSet<QString> now(points.begin(), points.end());
  if (now == m_lastPoints) return;
  const QSet<QString> removed = m_lastPoints - now;
  m_lastPoints = now;

  const QString currentRoot = m_browser.DriveIndex() >= 0
                                  ? m_browser.Volumes().at(m_browser.DriveIndex()).rootPath
                                  : QString();
  QList<FileBrowser::Volume> volumes;
  QSet<QString> listed;
  for (const FileBrowser::Volume& v : m_browser.Volumes()) {
    if (removed.contains(v.rootPath)) continue;
    volumes.append(v);
    listed.insert(v.rootPath);
  }
  for (const QString& root : points) {
    if (!listed.contains(root)) volumes.append({VolumeLabel(root), root});
  }
  m_browser.SetVolumes(volumes);
  if (removed.contains(currentRoot)) m_browser.OpenFolder(QDir::homePath());
}
