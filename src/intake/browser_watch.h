#pragma once

#include "intake/file_browser.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;
class QSocketNotifier;

// Keeps the browser's lists current while the program runs: photos and folders that
// appear in the open folder, and cards or sticks mounted and removed. Nothing here
// waits on a device: the mount table is read, not the mounted volumes.
class BrowserWatch : public QObject {
  Q_OBJECT

 public:
  static inline const QString kSystemMountTable = QStringLiteral("/proc/self/mountinfo");

  // `mountTable` is in the kernel's mountinfo form; tests give a file of their own.
  BrowserWatch(FileBrowser& browser, const QString& mountTable = kSystemMountTable,
               QObject* parent = nullptr);
  ~BrowserWatch() override;

  // Reads the mount table and the open folder again; the window calls this when it
  // gains focus, in case a change slipped by unnoticed.
  void Check();

  // The mount points worth browsing in a mountinfo table, with escapes decoded.
  static QStringList MountPoints(const QByteArray& table);
  // How a newly mounted volume is listed: its folder name (the card's label where the
  // system mounts cards under their label), then its path.
  static QString VolumeLabel(const QString& root);

 private:
  void FollowFolder();
  void RescanFolder();
  void ReadMountTable();
  void ApplyMountPoints(const QStringList& points);

  FileBrowser& m_browser;
  QString m_mountTable;
  QFileSystemWatcher* m_files;
  QSocketNotifier* m_kernelNotifier = nullptr;
  int m_tableFd = -1;
  QTimer m_folderSettle;
  QString m_watchedFolder;
  QByteArray m_lastTable;
  QSet<QString> m_lastPoints;
};
