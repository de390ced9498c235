// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

// Ends the process at the first paint of the watched window, before anything left for
// after it runs and without the teardown, so that the process's time is the time to it.
// Header-only: the anchor that uses it links Qt alone. With ZUNELA_BENCH_KEEP_RUNNING
// set the process runs on, for its memory to be read from outside while it idles.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_keepRunning) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool m_keepRunning = std::getenv("ZUNELA_BENCH_KEEP_RUNNING") != nullptr;
};
