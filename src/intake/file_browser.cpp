#include "intake/file_browser.h"

#include "core/messenger.h"

#include <QDir>
#include <QSet>
#include <QStorageInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

const QString kUnexpected = QStringLiteral("予期しないエラー・プログラムを終了します。");
const QString kFolderError = QStringLiteral("フォルダを開けません。");

// Probing with opendir gives the errno whose description the user sees.
QString ReadError(const QString& path) {
  if (path.isEmpty()) return QString::fromLocal8Bit(std::strerror(ENOENT));
  DIR* dir = ::opendir(QFile::encodeName(path).constData());
  if (!dir) return QString::fromLocal8Bit(std::strerror(errno));
  ::closedir(dir);
  return {};
}

struct FolderListing {
  QStringList folders;
  QStringList pictures;
};

// Sorted by name ignoring case; names equal but for case keep a fixed order.
void SortByName(QStringList& names) {
  QList<std::pair<QString, QString>> keyed;
  keyed.reserve(names.size());
  for (QString& n : names) keyed.append({n.toLower(), std::move(n)});
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& k : keyed) names.append(std::move(k.second));
}

// One pass over the folder gives both lists. Hidden entries, broken links and
// anything that is neither a folder nor a plain file are left out; the entry's
// type comes from the listing itself, so only links and unknown types cost a stat.
FolderListing ReadFolder(const QString& path) {
  FolderListing listing;
  const QByteArray encoded = QFile::encodeName(path);
  DIR* dir = ::opendir(encoded.constData());
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const QString name = QFile::decodeName(entry->d_name);
    unsigned char type = entry->d_type;
    if (type != DT_DIR && type != DT_REG) {
      if (type != DT_UNKNOWN && type != DT_LNK) continue;
      struct stat info {};
      const QByteArray full = encoded + '/' + entry->d_name;
      if (::stat(full.constData(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      listing.folders.append(name);
    } else if (type == DT_REG && FileBrowser::IsPictureName(name)) {
      listing.pictures.append(name);
    }
  }
  ::closedir(dir);
  SortByName(listing.folders);
  SortByName(listing.pictures);
  return listing;
}

bool IsWithin(const QString& path, const QString& root) {
  if (root == QStringLiteral("/")) return path.startsWith(u'/');
  return path == root || path.startsWith(root + u'/');
}

}  // namespace

FileBrowser::FileBrowser(Messenger& messenger, QObject* parent)
    : QObject(parent), m_messenger(messenger) {}

QString FileBrowser::JoinPath(const QString& folder, const QString& fileName) {
  return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

bool FileBrowser::IsPictureName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ||
         fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
         fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

QList<FileBrowser::Volume> FileBrowser::SystemVolumes() {
  static const QSet<QByteArray> kPseudo{
      "proc",    "sysfs",    "devpts",     "devtmpfs",  "tmpfs",   "cgroup",
      "cgroup2", "mqueue",   "securityfs", "debugfs",   "tracefs", "pstore",
      "bpf",     "configfs", "fusectl",    "hugetlbfs", "autofs",  "binfmt_misc",
      "nsfs",    "efivarfs", "rpc_pipefs", "overlay"};
  QList<Volume> volumes;
  const QString home = QDir::homePath();
  volumes.append({QStringLiteral("ホーム (%1)").arg(home), home});
  if (home != QStringLiteral("/")) volumes.append({QStringLiteral("/"), QStringLiteral("/")});
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    const QString root = s.rootPath();
    if (!s.isValid() || root == QStringLiteral("/") || root == home) continue;
    if (kPseudo.contains(s.fileSystemType())) continue;
    if (root.startsWith(QStringLiteral("/proc")) || root.startsWith(QStringLiteral("/sys")) ||
        root.startsWith(QStringLiteral("/dev")) || root.startsWith(QStringLiteral("/run/user"))) {
      continue;
    }
    const QString name = s.displayName();
    volumes.append({name == root ? root : QStringLiteral("%1 (%2)").arg(name, root), root});
  }
  return volumes;
}

void FileBrowser::SetVolumes(const QList<Volume>& volumes) {
  m_volumes = volumes;
  m_driveIndex = DriveIndexFor(m_folder);
  Q_EMIT Changed();
}

int FileBrowser::DriveIndexFor(const QString& path) const {
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < m_volumes.size(); ++i) {
    const QString& root = m_volumes[i].rootPath;
    if (IsWithin(path, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  return best;
}

FileBrowser::DriveOutcome FileBrowser::Drive1_Change(int index) {
  try {
    if (index < 0 || index >= m_volumes.size()) throw std::out_of_range("volume index");
    for (;;) {
      const QString root = m_volumes[index].rootPath;
      const QString remembered = m_lastFolder.value(root);
      // The volume's current folder when it still opens, else its root.
      if (!remembered.isEmpty() && OpenFolder(remembered).isEmpty()) return DriveOutcome::Changed;
      const QString error = OpenFolder(root);
      if (error.isEmpty()) return DriveOutcome::Changed;
      if (!m_messenger.AskRetryCancel(error)) {
        m_driveIndex = DriveIndexFor(m_folder);
        Q_EMIT Changed();
        return DriveOutcome::Cancelled;
      }
    }
  } catch (const std::exception&) {
    m_messenger.Inform(kUnexpected);
    Q_EMIT FatalError();
    return DriveOutcome::Fatal;
  }
}

QString FileBrowser::OpenFolder(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  const QString error = ReadError(clean);
  if (!error.isEmpty()) return error;
  m_folder = clean;
  m_driveIndex = DriveIndexFor(m_folder);
  if (m_driveIndex >= 0) m_lastFolder.insert(m_volumes[m_driveIndex].rootPath, m_folder);
  Dir1_Change();
  return {};
}

void FileBrowser::Dir1_DoubleClick(int row) {
  if (row < 0 || row >= m_entries.size()) return;
  const QString path = m_entries[row].path;
  if (path == m_folder) return;
  const QString error = OpenFolder(path);
  if (!error.isEmpty()) m_messenger.Inform(kFolderError + u'\n' + error);
}

void FileBrowser::Dir1_Change() {
  m_entries.clear();
  // The path from the root down, each level one step further in, then the subfolders.
  m_entries.append({QStringLiteral("/"), QStringLiteral("/"), 0, true});
  QString walked;
  const QStringList parts = m_folder.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    walked += u'/' + part;
    m_entries.append({part, walked, int(m_entries.size()), true});
  }
  m_currentRow = int(m_entries.size()) - 1;
  const int childDepth = int(m_entries.size());
  FolderListing listing = ReadFolder(m_folder);
  for (const QString& name : listing.folders) {
    m_entries.append({name, JoinPath(m_folder, name), childDepth, false});
  }
  m_files = std::move(listing.pictures);
  Q_EMIT Changed();
}
