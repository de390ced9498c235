// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/save_file_dialog.h"

#include <QList>

// Answers the save question with a fixed name (or a cancel) and records what it was asked.
class ScriptedSaveDialog : public SaveFileDialog {
 public:
  struct Call {
    QString folder;
    QString fileName;
    QString filter;
  };
  std::optional<QString> answer;  // empty: the user cancels
  QList<Call> calls;

  std::optional<QString> AskSaveFileName(const QString& folder, const QString& fileName,
                                         const QString& filter) override {
    calls.append({folder, fileName, filter});
    return answer;
  }
};
