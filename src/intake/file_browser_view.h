// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QObject>
#include <QStringList>

class FileBrowser;
class PictureIntake;
class QComboBox;
class QListWidget;
class QWidget;

// The place, folder and file lists as widgets on a given parent, forwarding the
// user's picks to the browser and the file clicks to the intake.
class FileBrowserView : public QObject {
  Q_OBJECT

 public:
  FileBrowserView(FileBrowser& browser, PictureIntake& intake, QWidget* parent);

  QComboBox* Drive1() const { return m_drive1; }
  QListWidget* Dir1() const { return m_dir1; }
  QListWidget* File1() const { return m_file1; }

  // The folder list opens with Qt's own folder pictures, which the style shows when the
  // desktop's icon theme has none; this asks the style, and so the theme, for them.
  // Reading the theme's index takes longer than making the whole main window, so the
  // window asks once it is on the screen.
  void UseThemeFolderIcons();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void FitFolderRows();
  QSize FolderIconSize() const;
  void OnFileSelectionChanged();

  FileBrowser& m_browser;
  PictureIntake& m_intake;
  QComboBox* m_drive1;
  QListWidget* m_dir1;
  QListWidget* m_file1;
  QIcon m_openFolder;
  QIcon m_closedFolder;
  QString m_shownFolder;
  QStringList m_shownFiles;
};
