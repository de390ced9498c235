// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/background_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Low enough that the window's thread takes nearly all of a shared core, not so low
// that a busy machine starves the photos a print is waiting for.
constexpr int kBackgroundNice = 10;

}  // namespace

void YieldToWindowThread() {
  thread_local bool lowered = false;
  if (lowered) return;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) return;
  lowered = true;
  // Linux keeps a nice value per thread; raising it needs no privilege. Qt's own
  // helper threads, which also serve the window's painting, are left as they are.
  const id_t self = id_t(gettid());
  if (getpriority(PRIO_PROCESS, self) < kBackgroundNice)
    setpriority(PRIO_PROCESS, self, kBackgroundNice);
}
