// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/messenger.h"

#include <QString>

// Counts what the program would show or ask; every question is declined.
class CountingMessenger : public Messenger {
 public:
  int messages = 0;
  void Inform(const QString&) override { ++messages; }
  bool AskOkCancel(const QString&) override { return ++messages, false; }
  Answer AskYesNoCancel(const QString&) override { return ++messages, Answer::Cancel; }
  bool AskYesNo(const QString&) override { return ++messages, false; }
  bool AskRetryCancel(const QString&) override { return ++messages, false; }
};
