// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/file_browser.h"
#include "core/translated.h"

#include "core/messenger.h"
#include "intake/browser_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

// Holds the state behind the three lists and rebuilds it from the file system. Picking a volume or
// a folder row ends in OpenNativeFolder, which probes the folder, records it, then has Dir1_Change
// rebuild the rows and pictures and emit Changed. Folders and pictures are kept both as decoded
// text for display and as raw bytes for opening. Places take a separate route: mount table entries
// gain labels, pass PlaceList's filter and take effect once given to SetVolumes. DriveIndexFor
// ties the two together, so it runs again when either the open folder or the volumes change.
const QString kUnexpected =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "予期しないエラー・プログラムを終了します。"));
const QString kFolderError = QStringLiteral(QT_TRANSLATE_NOOP("zunela", "フォルダを開けません。"));

// Probing with opendir gives the errno whose description the user sees.
QString ReadError(const QByteArray& path) {
  // An empty result means success to the callers, so an empty path must yield an error text of its
  // own.
  if (path.isEmpty()) return QString::fromLocal8Bit(std::strerror(ENOENT));
  DIR* dir = ::opendir(path.constData());
  if (!dir) return QString::fromLocal8Bit(std::strerror(errno));
  ::closedir(dir);
  return {};
}

bool IsWithin(const QString& path, const QString& root) {
  // The root needs its own case, since appending a slash would look for "//". Elsewhere the added
  // slash keeps "/media/card2" from counting as inside "/media/card".
  if (root == QStringLiteral("/")) return path.startsWith(u'/');
  return path == root || path.startsWith(root + u'/');
}

QByteArray JoinNative(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

struct Listed {
  QString name;
  // The full path in raw bytes, not just the name.
  QByteArray native;
};

struct Listing {
  QList<Listed> folders;
  QList<Listed> pictures;
};

// Sorted by name ignoring case; names equal but for case in the order of their bytes.
// The folded names are made once, not in every comparison.
void SortByName(QList<Listed>& listed) {
  QList<std::pair<QString, qsizetype>> keys;
  keys.reserve(listed.size());
  for (qsizetype i = 0; i < listed.size(); ++i) keys.append({listed[i].name.toCaseFolded(), i});
  // The comparison reads `listed` through the stored indexes, so its items may be moved out only
  // after the sort. "a.jpg" and "A.jpg" fold to the same key; the bytes then put "A.jpg" first,
  // which keeps the order the same from one listing to the next.
  std::sort(keys.begin(), keys.end(), [&listed](const auto& a, const auto& b) {
    const int order = a.first.compare(b.first);
    return order != 0 ? order < 0 : listed[a.second].native < listed[b.second].native;
  });
  QList<Listed> sorted;
  sorted.reserve(listed.size());
  for (const auto& k : keys) sorted.append(std::move(listed[k.second]));
  listed = std::move(sorted);
}

// One pass over the folder by the names' own bytes (Qt's listing leaves out every
// name that is not valid UTF-8) gives both lists. Links are followed; only folders
// and regular files are kept (a FIFO or a device named like a picture would block
// whoever opens it). The entry's type comes from the listing itself, so only links
// and entries of unknown type cost a stat.
Listing ListFolder(const QByteArray& folder) {
  Listing listing;
  DIR* dir = ::opendir(folder.constData());
  // A folder that cannot be opened gives the same empty lists as an empty one; OpenNativeFolder
  // reports the error beforehand through ReadError.
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name.startsWith('.')) continue;  // hidden, and the dot entries
    const QByteArray path = JoinNative(folder, name);
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat info {};
      // A link whose target is gone fails here and is left out.
      if (::stat(path.constData(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      listing.folders.append({QFile::decodeName(name), path});
    } else if (type == DT_REG) {
      QString decoded = QFile::decodeName(name);
      if (FileBrowser::IsPictureName(decoded)) listing.pictures.append({std::move(decoded), path});
    }
  }
  ::closedir(dir);
  SortByName(listing.folders);
  SortByName(listing.pictures);
  return listing;
}

// udev writes a label's unsafe characters (a space among them) as \xHH.
QString UnescapeLabel(const QString& name) {
  QByteArray out;
  const QByteArray in = QFile::encodeName(name);
  for (qsizetype i = 0; i < in.size(); ++i) {
    bool ok = false;
    // The bound makes sure both hex digits are there. "MY\x20CARD" becomes "MY CARD": four
    // characters are used up, three by the jump below and one by the loop. An incomplete or
    // invalid escape is copied as it stands. Bytes are gathered first and decoded together at the
    // end, so a UTF-8 character escaped byte by byte comes out whole.
    if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
      const int value = in.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        out += char(value);
        i += 3;
        continue;
      }
    }
    out += in[i];
  }
  return QString::fromUtf8(out);
}

// Each labelled device by its path, as the system's links name it.
QHash<QString, QString> DeviceLabels() {
  QHash<QString, QString> labels;
  const QDir folder(QStringLiteral("/dev/disk/by-label"));
  // Device nodes count as system files, so QDir::Files alone would leave out these links.
  for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files)) {
    const QString device = link.canonicalFilePath();
    if (!device.isEmpty()) labels.insert(device, UnescapeLabel(link.fileName()));
  }
  return labels;
}

}  // namespace

FileBrowser::FileBrowser(Messenger& messenger, QObject* parent)
    : QObject(parent), m_messenger(messenger) {}

QString FileBrowser::JoinPath(const QString& folder, const QString& fileName) {
  return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

bool FileBrowser::IsPictureName(const QString& fileName) {
  static const QStringList kEndings{
      QStringLiteral(".bmp"),  QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
      QStringLiteral(".jpe"),  QStringLiteral(".heic"), QStringLiteral(".heif"),
      QStringLiteral(".hif"),  QStringLiteral(".png"),  QStringLiteral(".tif"),
      QStringLiteral(".tiff"), QStringLiteral(".webp")};
  for (const QString& ending : kEndings)
    if (fileName.endsWith(ending, Qt::CaseInsensitive)) return true;
  return false;
}

QList<FileBrowser::Volume> FileBrowser::SystemVolumes() { return PlaceList(MountedVolumes()); }

QList<FileBrowser::MountedVolume> FileBrowser::MountedVolumes() {
  // Read from the kernel's table and the device labels alone: asking a mount itself
  // (QStorageInfo::mountedVolumes calls statvfs on each) waits on it while it is dead.
  QFile table(QStringLiteral("/proc/self/mountinfo"));
  if (!table.open(QIODevice::ReadOnly)) return {};
  QList<MountedVolume> mounted = BrowserWatch::MountEntries(table.readAll());
  const QHash<QString, QString> labels = DeviceLabels();
  // A source without a labelled device, such as a network share, gets an empty name, and
  // VolumeLabel then falls back to the mount folder's name.
  for (MountedVolume& v : mounted) v.name = labels.value(QFile::decodeName(v.source));
  return mounted;
}

bool FileBrowser::IsPlace(const MountedVolume& volume) {
  // The names are judged first, so that the volume itself is touched only if it could be listed at
  // all.
  return IsPlaceByName(volume) && HoldsFolders(volume.rootPath);
}

bool FileBrowser::IsPlaceByName(const MountedVolume& volume) {
  static const QSet<QByteArray> kPseudo{
      "proc",    "sysfs",    "devpts",     "devtmpfs",  "tmpfs",    "cgroup",
      "cgroup2", "mqueue",   "securityfs", "debugfs",   "tracefs",  "pstore",
      "bpf",     "configfs", "fusectl",    "hugetlbfs", "autofs",   "binfmt_misc",
      "nsfs",    "efivarfs", "rpc_pipefs", "overlay",   "squashfs", "ramfs"};
  const QString& root = volume.rootPath;
  if (root.isEmpty() || root == u"/" || root == QDir::homePath()) return false;
  if (kPseudo.contains(volume.fileSystemType)) return false;
  for (const char* skip : {"/proc", "/sys", "/dev", "/run/user", "/boot", "/snap"}) {
    const QString s = QString::fromLatin1(skip);
    // Whole path components are compared: "/boot/efi" is left out, "/bootcamp" is not.
    if (root == s || root.startsWith(s + u'/')) return false;
  }
  return true;
}

bool FileBrowser::HoldsFolders(const QString& root) {
  // A single file bound over another (containers do this for /etc/hosts) holds no folders.
  const QFileInfo info(root);
  return !info.exists() || info.isDir();
}

QString FileBrowser::VolumeLabel(const MountedVolume& volume) {
  const QString name = volume.name.isEmpty() ? QFileInfo(volume.rootPath).fileName() : volume.name;
  // Both values go in with one call, so a "%2" inside a volume's name is not taken for a
  // placeholder.
  return name.isEmpty() ? volume.rootPath : QStringLiteral("%1 (%2)").arg(name, volume.rootPath);
}

QList<FileBrowser::Volume> FileBrowser::PlaceList(const QList<MountedVolume>& mounted) {
  return PlaceList(mounted, &FileBrowser::HoldsFolders);
}

QList<FileBrowser::Volume> FileBrowser::PlaceList(
    const QList<MountedVolume>& mounted, const std::function<bool(const QString&)>& holdsFolders) {
  QList<Volume> volumes;
  const QString home = QDir::homePath();
  volumes.append({Translated("zunela", "ホーム (%1)").arg(home), home});
  if (home != QStringLiteral("/")) volumes.append({QStringLiteral("/"), QStringLiteral("/")});
  QSet<QString> listed;
  for (const MountedVolume& v : mounted) {
    // `holdsFolders` comes last because it may have to ask the volume. Where several mounts share
    // one mount point, the first accepted one gives the label and the rest are dropped.
    if (!IsPlaceByName(v) || listed.contains(v.rootPath) || !holdsFolders(v.rootPath)) continue;
    listed.insert(v.rootPath);
    volumes.append({VolumeLabel(v), v.rootPath});
  }
  return volumes;
}

void FileBrowser::SetVolumes(const QList<Volume>& volumes) {
  m_volumes = volumes;
  // The index points into the list just replaced, so it is worked out afresh. m_lastFolder is
  // keyed by root path and survives, so a card mounted again at the same place can return to its
  // folder.
  m_driveIndex = DriveIndexFor(m_folder);
  Q_EMIT Changed();
}

int FileBrowser::DriveIndexFor(const QString& path) const {
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < m_volumes.size(); ++i) {
    const QString& root = m_volumes[i].rootPath;
    // With "/" and "/home/u" listed, "/home/u/photos" matches both and the longer root wins. On
    // equal lengths the earlier volume stays.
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
      // A remembered folder that no longer opens is passed over silently; only an error from the
      // root reaches the user. The failed attempt changes no state, so trying the root next starts
      // from the same point.
      const QString remembered = m_lastFolder.value(root);
      // The volume's current folder when it still opens, else its root.
      if (!remembered.isEmpty() && OpenFolder(remembered).isEmpty()) return DriveOutcome::Changed;
      const QString error = OpenFolder(root);
      if (error.isEmpty()) return DriveOutcome::Changed;
      if (!m_messenger.AskRetryCancel(error)) {
        m_driveIndex = DriveIndexFor(m_folder);
        // The folder has not changed, but the view's combo box already shows the picked volume;
        // this signal makes it go back to m_driveIndex.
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
  // Volume matching and the path rows work on plain text, so the path must be absolute and free of
  // "..": "/media/card/DCIM/.." becomes "/media/card". An empty path means the program's working
  // directory.
  return OpenNativeFolder(QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath())));
}

QString FileBrowser::OpenNativeFolder(const QByteArray& path) {
  const QString error = ReadError(path);
  // Leaving before any assignment keeps the old folder and its lists intact on failure.
  if (!error.isEmpty()) return error;
  m_nativeFolder = path;
  m_folder = QFile::decodeName(path);
  // Needs the new m_folder, and the line after needs the new index. Both must be settled before
  // Dir1_Change, whose signal lets listeners read them.
  m_driveIndex = DriveIndexFor(m_folder);
  if (m_driveIndex >= 0) m_lastFolder.insert(m_volumes[m_driveIndex].rootPath, m_folder);
  Dir1_Change();
  return {};
}

void FileBrowser::Dir1_DoubleClick(int row) {
  if (row < 0 || row >= m_entries.size()) return;
  // Copied, because opening the folder clears m_entries.
  const QByteArray path = m_entries[row].nativePath;
  if (path == m_nativeFolder) return;
  const QString error = OpenNativeFolder(path);
  if (!error.isEmpty()) m_messenger.Inform(kFolderError + u'\n' + error);
}

void FileBrowser::Dir1_Change() {
  m_entries.clear();
  // The path from the root down, each level one step further in, then the subfolders.
  m_entries.append({QStringLiteral("/"), QStringLiteral("/"), QByteArray("/"), 0, true});
  QByteArray walked;
  const QList<QByteArray> parts = m_nativeFolder.split('/');
  for (const QByteArray& part : parts) {
    // Splitting "/media/card" gives an empty first part, and "/" gives nothing but empty ones.
    if (part.isEmpty()) continue;
    walked += '/' + part;
    m_entries.append(
        {QFile::decodeName(part), QFile::decodeName(walked), walked, int(m_entries.size()), true});
  }
  // For "/media/card" the rows are "/", "media" and "card" at depths 0, 1 and 2, so the current
  // row is 2 and the subfolders get depth 3. Along this path, depth equals row number.
  m_currentRow = int(m_entries.size()) - 1;
  const int childDepth = int(m_entries.size());
  const Listing listing = ListFolder(m_nativeFolder);
  for (const Listed& f : listing.folders) {
    m_entries.append({f.name, QFile::decodeName(f.native), f.native, childDepth, false});
  }
  m_files.clear();
  m_nativeFiles.clear();
  m_files.reserve(listing.pictures.size());
  m_nativeFiles.reserve(listing.pictures.size());
  // Both lists are filled in step: a row in the shown names must find its own file in
  // m_nativeFiles, which NativeFilePath relies on.
  for (const Listed& f : listing.pictures) {
    m_files.append(f.name);
    m_nativeFiles.append(f.native);
  }
  // Sent last, since the view rebuilds itself from the rows and files during this call.
  Q_EMIT Changed();
}

QByteArray FileBrowser::NativeFilePath(int row) const {
  // The view passes -1 when no picture is selected, so that row must be accepted and give empty
  // bytes.
  return row >= 0 && row < m_nativeFiles.size() ? m_nativeFiles[row] : QByteArray();
}
