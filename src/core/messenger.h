// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Message boxes and questions. The real one shows dialogs; tests answer from a script.
class Messenger {
 public:
  enum class Answer { Ok, Cancel, Yes, No, Retry };

  virtual ~Messenger() = default;

  // OK button, no icon.
  virtual void Inform(const QString& text) = 0;
  // OK / Cancel; true for OK.
  virtual bool AskOkCancel(const QString& text) = 0;
  // Yes / No / Cancel.
  virtual Answer AskYesNoCancel(const QString& text) = 0;
  // Yes / No with a warning icon; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // Retry / Cancel with an information icon; true for Retry.
  virtual bool AskRetryCancel(const QString& text) = 0;
};

inline const QString kAppTitle = QStringLiteral("Zunela");
