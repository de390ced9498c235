// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/save_file_dialog.h"

class Messenger;

// The file-save question as a Qt file dialog over the window that asked. A name in a
// folder that does not exist is refused with a message, and the dialog stays open.
class QtSaveFileDialog : public SaveFileDialog {
 public:
  explicit QtSaveFileDialog(Messenger& messenger) : m_messenger(messenger) {}

  std::optional<QString> AskSaveFileName(const QString& folder, const QString& fileName,
                                         const QString& filter) override;

 private:
  Messenger& m_messenger;
};
