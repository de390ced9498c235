// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "intake/file_browser.h"
#include "intake/volume_probe.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;

// Keeps the browser's lists current while the program runs: photos and folders that
// appear in the open folder, and cards or sticks mounted and removed. The mount table
// only says when to look: the place list comes from the volume source, through the
// browser's one rule, at start and after every change of the table; a volume joins it
// once it has answered off the window's thread, and one that does not is left out.
class BrowserWatch : public QObject {
  Q_OBJECT

 public:
  static inline const QString kSystemMountTable = QStringLiteral("/proc/self/mountinfo");

  using VolumeSource = std::function<QList<FileBrowser::MountedVolume>()>;

  // Later leaves watching the open folder until WatchFolder: the kernel marks every
  // entry of a large folder when a watch is added, which a window still opening can
  // do without.
  enum class Start { Now, Later };

  // `mountTable` is in the kernel's mountinfo form; tests give a file of their own and
  // a source that reads it. By default the volumes are the system's.
  BrowserWatch(FileBrowser& browser, const QString& mountTable = kSystemMountTable,
               VolumeSource source = &FileBrowser::MountedVolumes, QObject* parent = nullptr,
               Start start = Start::Now);
  ~BrowserWatch() override;

  // Reads the mount table and the open folder again; the window calls this when it
  // gains focus, in case a change slipped by unnoticed.
  void Check();
  void WatchFolder();

  // Every mount of a mountinfo table, with escapes decoded; damaged lines are skipped.
  static QList<FileBrowser::MountedVolume> MountEntries(const QByteArray& table);
  // The mount points of a table that the place list shows.
  static QStringList MountPoints(const QByteArray& table);

 private:
  void FollowFolder();
  void RescanFolder();
  void ReadMountTable();
  void ApplyVolumes();

  FileBrowser& m_browser;
  QString m_mountTable;
  QFileSystemWatcher* m_files;
  QSocketNotifier* m_kernelNotifier = nullptr;
  int m_tableFd = -1;
  QTimer m_folderSettle;
  QString m_watchedFolder;
  bool m_following = false;
  VolumeSource m_source;
  VolumeProbe m_probe;
  // The table is compared whole by its hash: a long table costs one pass, not one
  // lookup per entry, at every activation of the window.
  size_t m_tableHash = 0;
  qsizetype m_tableSize = -1;
};
