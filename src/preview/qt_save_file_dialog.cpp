#include "preview/qt_save_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

std::optional<QString> QtSaveFileDialog::AskSaveFileName(const QString& folder,
                                                         const QString& fileName,
                                                         const QString& filter) {
  // The active window, not the main window: that one is disabled while a preview is open.
  QFileDialog dialog(QApplication::activeWindow(), QString(), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The suffix the filter offers, so that a name typed without one gets it.
  const QRegularExpressionMatch offered =
      QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)\\)")).match(filter);
  dialog.setDefaultSuffix(offered.hasMatch() ? offered.captured(1) : QStringLiteral("bmp"));
  dialog.selectFile(QDir(folder).filePath(fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}
