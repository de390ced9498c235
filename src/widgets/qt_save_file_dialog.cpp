// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/qt_save_file_dialog.h"

#include "core/messenger.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Qt's own dialog takes a name in a missing folder as a new file and closes; the
// write would then fail after the user thought it done.
class ExistingFolderDialog : public QFileDialog {
 public:
  ExistingFolderDialog(QWidget* parent, const QString& folder, const QString& filter,
                       Messenger& messenger)
      : QFileDialog(parent, QString(), folder, filter), m_messenger(messenger) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo chosen(files.first());
      if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
        m_messenger.Inform(kMissingFolderMessage);
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  Messenger& m_messenger;
};

}  // namespace

std::optional<QString> QtSaveFileDialog::AskSaveFileName(const QString& folder,
                                                         const QString& fileName,
                                                         const QString& filter) {
  // The active window, not the main window: that one is disabled while a preview is open.
  ExistingFolderDialog dialog(QApplication::activeWindow(), folder, filter, m_messenger);
  // The refusal above lives in Qt's own dialog, so the platform's is not used.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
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
