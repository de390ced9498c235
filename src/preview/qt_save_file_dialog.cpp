#include "preview/qt_save_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

std::optional<QString> QtSaveFileDialog::AskSaveFileName(const QString& folder,
                                                         const QString& fileName,
                                                         const QString& filter) {
  // The active window, not the main window: that one is disabled while a preview is open.
  QFileDialog dialog(QApplication::activeWindow(), QString(), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  dialog.selectFile(QDir(folder).filePath(fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}
