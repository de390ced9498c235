// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scripted_messenger.h"

#include <functional>

// A scripted messenger that also runs a hook while each message is on screen, so a
// test can look at the state the user sees behind the box.
class HookedMessenger : public ScriptedMessenger {
 public:
  std::function<void(const QString&)> onShow;

  void Inform(const QString& text) override {
    if (onShow) onShow(text);
    ScriptedMessenger::Inform(text);
  }
  Answer AskYesNoCancel(const QString& text) override {
    if (onShow) onShow(text);
    return ScriptedMessenger::AskYesNoCancel(text);
  }
};
