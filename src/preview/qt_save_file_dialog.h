#pragma once

#include "preview/save_file_dialog.h"

// The file-save question as a Qt file dialog over the window that asked.
class QtSaveFileDialog : public SaveFileDialog {
 public:
  std::optional<QString> AskSaveFileName(const QString& folder, const QString& fileName,
                                         const QString& filter) override;
};
