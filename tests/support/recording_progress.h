// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/print_progress.h"

#include <QStringList>

// Logs the progress calls into the same log as the recording target.
class RecordingProgress : public PrintProgress {
 public:
  explicit RecordingProgress(QStringList& log) : m_log(log) {}

  void Show() override { m_log << QStringLiteral("show"); }
  void Step(const QColor& colour) override { m_log << QStringLiteral("step ") + colour.name(); }
  void Close() override { m_log << QStringLiteral("close"); }

 private:
  QStringList& m_log;
};
