// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// What the job tells the user while it runs: the only progress shown is the colour.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void Show() = 0;
  virtual void Step(const QColor& colour) = 0;
  virtual void Close() = 0;
};
