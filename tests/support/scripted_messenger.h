// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/messenger.h"

#include <QList>
#include <QStringList>

// Records every message and answers questions from a queue (OK / Cancel when empty
// is a test failure waiting to happen, so the default answer is Cancel).
class ScriptedMessenger : public Messenger {
 public:
  QStringList shown;      // every text, in order
  QList<Answer> answers;  // consumed front first
  Answer fallback = Answer::Cancel;

  void Inform(const QString& text) override { shown << text; }
  bool AskOkCancel(const QString& text) override {
    shown << text;
    return Next() == Answer::Ok;
  }
  Answer AskYesNoCancel(const QString& text) override {
    shown << text;
    return Next();
  }
  bool AskYesNo(const QString& text) override {
    shown << text;
    return Next() == Answer::Yes;
  }
  bool AskRetryCancel(const QString& text) override {
    shown << text;
    return Next() == Answer::Retry;
  }

 private:
  Answer Next() { return answers.isEmpty() ? fallback : answers.takeFirst(); }
};
