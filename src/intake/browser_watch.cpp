// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/browser_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A copy of many photos changes the folder many times; one rescan after it settles.
constexpr int kSettleMs = 150;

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

BrowserWatch::BrowserWatch(FileBrowser& browser, const QString& mountTable, VolumeSource source,
                           QObject* parent, Start start)
    : QObject(parent),
      m_browser(browser),
      m_mountTable(mountTable),
      m_files(new QFileSystemWatcher(this)),
      m_source(std::move(source)) {
  m_folderSettle.setSingleShot(true);
  m_folderSettle.setInterval(kSettleMs);
  connect(&m_folderSettle, &QTimer::timeout, this, &BrowserWatch::RescanFolder);
  connect(m_files, &QFileSystemWatcher::directoryChanged, this, [this] { m_folderSettle.start(); });
  // A plain file (a test's table) reports writes; the kernel's table reports through poll.
  connect(m_files, &QFileSystemWatcher::fileChanged, this, &BrowserWatch::ReadMountTable);
  connect(&m_probe, &VolumeProbe::Answered, this, &BrowserWatch::ApplyVolumes);

  m_tableFd = ::open(QFile::encodeName(m_mountTable).constData(), O_RDONLY | O_CLOEXEC);
  if (m_tableFd >= 0) {
    const QByteArray table = ReadAll(m_tableFd);
    m_tableHash = qHash(table);
    m_tableSize = table.size();
    if (m_mountTable.startsWith(u"/proc/")) {
      m_kernelNotifier = new QSocketNotifier(m_tableFd, QSocketNotifier::Exception, this);
      connect(m_kernelNotifier, &QSocketNotifier::activated, this, &BrowserWatch::ReadMountTable);
    } else {
      m_files->addPath(m_mountTable);
    }
  }
  ApplyVolumes();
  if (start == Start::Now) WatchFolder();
}

void BrowserWatch::WatchFolder() {
  if (m_following) return;
  m_following = true;
  connect(&m_browser, &FileBrowser::Changed, this, &BrowserWatch::FollowFolder);
  FollowFolder();
}

BrowserWatch::~BrowserWatch() {
  if (m_tableFd >= 0) ::close(m_tableFd);
}

QList<FileBrowser::MountedVolume> BrowserWatch::MountEntries(const QByteArray& table) {
  QList<FileBrowser::MountedVolume> entries;
  for (const QByteArray& line : table.split('\n')) {
    // id parent major:minor root mount-point options [optional…] - type source super-options
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf(QByteArray("-"));
    if (fields.size() < 5 || dash < 6 || dash + 1 >= fields.size()) continue;
    entries.append({Unescape(fields.at(4)), fields.at(dash + 1), QString(),
                    dash + 2 < fields.size() ? fields.at(dash + 2) : QByteArray()});
  }
  return entries;
}

QStringList BrowserWatch::MountPoints(const QByteArray& table) {
  QStringList points;
  const QList<FileBrowser::Volume> places = FileBrowser::PlaceList(MountEntries(table));
  // Past the home folder and the root, which lead every list.
  for (const FileBrowser::Volume& v : places) {
    if (v.rootPath != u"/" && v.rootPath != QDir::homePath()) points.append(v.rootPath);
  }
  return points;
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
  const size_t hash = qHash(table);
  if (hash == m_tableHash && table.size() == m_tableSize) return;
  m_tableHash = hash;
  m_tableSize = table.size();
  ApplyVolumes();
}

void BrowserWatch::ApplyVolumes() {
  const QList<FileBrowser::MountedVolume> mounted = m_source();
  QStringList candidates;
  for (const FileBrowser::MountedVolume& v : mounted) {
    if (FileBrowser::IsPlaceByName(v)) candidates << v.rootPath;
  }
  // Listed once it has answered: the window never waits on a volume itself.
  m_probe.Ask(candidates);
  const QList<FileBrowser::Volume> volumes =
      FileBrowser::PlaceList(mounted, [this](const QString& root) {
        const VolumeProbe::Answer answer = m_probe.AnswerFor(root);
        return answer == VolumeProbe::Answer::Folder || answer == VolumeProbe::Answer::Missing;
      });
  QSet<QString> roots;
  for (const FileBrowser::Volume& v : volumes) roots.insert(v.rootPath);
  const bool sameLabels =
      volumes.size() == m_browser.Volumes().size() &&
      std::equal(volumes.begin(), volumes.end(), m_browser.Volumes().begin(),
                 [](const FileBrowser::Volume& a, const FileBrowser::Volume& b) {
                   return a.label == b.label && a.rootPath == b.rootPath;
                 });
  if (sameLabels) return;
  const QString currentRoot = m_browser.DriveIndex() >= 0
                                  ? m_browser.Volumes().at(m_browser.DriveIndex()).rootPath
                                  : QString();
  m_browser.SetVolumes(volumes);
  if (!currentRoot.isEmpty() && !roots.contains(currentRoot))
    m_browser.OpenFolder(QDir::homePath());
}
