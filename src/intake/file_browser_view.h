// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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

 private:
  void Refresh();
  void OnFileSelectionChanged();

  FileBrowser& m_browser;
  PictureIntake& m_intake;
  QComboBox* m_drive1;
  QListWidget* m_dir1;
  QListWidget* m_file1;
  QString m_shownFolder;
  QStringList m_shownFiles;
};
