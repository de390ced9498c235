// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Messenger;

// The three linked lists: places (mounted volumes, the root and the home folder),
// the folders down to the current one with its subfolders, and its picture files.
class FileBrowser : public QObject {
  Q_OBJECT

 public:
  struct Volume {
    QString label;
    QString rootPath;
  };

  struct FolderEntry {
    QString name;
    QString path;
    QByteArray nativePath;  // the folder's own bytes, which open it
    int depth = 0;
    bool open = false;  // on the way down to the current folder, or the current one
  };

  // A mounted file system as the system reports it.
  struct MountedVolume {
    QString rootPath;
    QByteArray fileSystemType;
    QString name;            // the file system's own label; may be empty
    QByteArray source = {};  // the device or server, as the mount table gives it
  };

  enum class DriveOutcome { Changed, Cancelled, Fatal };

  explicit FileBrowser(Messenger& messenger, QObject* parent = nullptr);

  // Folder path, then "/" unless it already ends with one, then the file name.
  static QString JoinPath(const QString& folder, const QString& fileName);
  // The home folder and the root first, then the mounted volumes worth browsing.
  static QList<Volume> SystemVolumes();
  // What the system has mounted now.
  static QList<MountedVolume> MountedVolumes();
  // The place list made from `mounted` by the one rule, whenever it is made;
  // `holdsFolders` answers for each root, the file system itself when not given.
  static QList<Volume> PlaceList(const QList<MountedVolume>& mounted);
  static QList<Volume> PlaceList(const QList<MountedVolume>& mounted,
                                 const std::function<bool(const QString&)>& holdsFolders);
  // Whether a mounted volume is listed: real file systems holding folders, outside the
  // system's own trees, and not the root or home folder, which are always listed first.
  static bool IsPlace(const MountedVolume& volume);
  // The same from the mount table's names alone, without touching the volume.
  static bool IsPlaceByName(const MountedVolume& volume);
  // A root that is a folder, or not there (yet): not a single file bound over another.
  static bool HoldsFolders(const QString& root);
  // A volume's label, the same whenever it was mounted: its file system's label, else the
  // name of the folder it is mounted on, then its path.
  static QString VolumeLabel(const MountedVolume& volume);
  // File names listed for the pattern *.bmp;*.jpg, with the other spellings of JPEG
  // (.jpeg, .jpe) and the formats phones, scanners and the web write (.heic, .heif,
  // .hif, .png, .tif, .tiff, .webp), in any letter case.
  static bool IsPictureName(const QString& fileName);

  void SetVolumes(const QList<Volume>& volumes);
  const QList<Volume>& Volumes() const { return m_volumes; }
  int DriveIndex() const { return m_driveIndex; }
  // The volume holding `path`: the longest root that contains it; -1 for none.
  int DriveIndexFor(const QString& path) const;

  // The user picked volume `index`: an unreadable one asks Retry or Cancel with the
  // system's description of the error; Cancel goes back to the current folder's volume.
  DriveOutcome Drive1_Change(int index);
  // Opens a folder without asking anything; the system's description of the error
  // when it cannot be read, empty on success.
  QString OpenFolder(const QString& path);
  // The same for a folder given by its own bytes, which need not be UTF-8.
  QString OpenNativeFolder(const QByteArray& path);
  // Double click on a row of the folder list; an unreadable folder is reported.
  void Dir1_DoubleClick(int row);

  QString FolderPath() const { return m_folder; }
  const QByteArray& NativeFolderPath() const { return m_nativeFolder; }
  const QList<FolderEntry>& FolderEntries() const { return m_entries; }
  int CurrentFolderRow() const { return m_currentRow; }
  // Names as shown; a name that is not valid UTF-8 shows as Qt decodes it.
  const QStringList& Files() const { return m_files; }
  // The file of row `row` by its own bytes, which open it; empty for no such row.
  QByteArray NativeFilePath(int row) const;

 Q_SIGNALS:
  void Changed();
  // An unexpected failure was reported; the program should end.
  void FatalError();

 private:
  void Dir1_Change();

  Messenger& m_messenger;
  QList<Volume> m_volumes;
  int m_driveIndex = -1;
  QHash<QString, QString> m_lastFolder;  // per volume root, as a drive keeps its current folder
  QString m_folder;
  QByteArray m_nativeFolder;
  QList<FolderEntry> m_entries;
  int m_currentRow = -1;
  QStringList m_files;
  QList<QByteArray> m_nativeFiles;
};
