// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

inline const QString kMissingFolderMessage = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "フォルダが見つかりません。保存先のフォルダを確かめてください。"));

// The file-save question. The real one is a dialog that asks before overwriting and
// refuses folders that do not exist; tests answer from a script.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;

  // filter in Qt form ("description (*.ext)"); empty when the user cancelled.
  virtual std::optional<QString> AskSaveFileName(const QString& folder, const QString& fileName,
                                                 const QString& filter) = 0;
};
