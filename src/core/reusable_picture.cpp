// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/reusable_picture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Keeps one spare image behind a mutex: Give fills the slot, Take empties it, and the last batch
// token to go clears it.
QMutex g_mutex;
QImage g_held;
int g_batches = 0;

}  // namespace

namespace reusable_picture {

QImage Take() {
  const QMutexLocker lock(&g_mutex);
  return std::exchange(g_held, QImage());
}

void Give(QImage picture) {
  QImage dropped;
  {
    const QMutexLocker lock(&g_mutex);
    // Callers must move their picture in: a copy still held elsewhere makes isDetached false.
    if (g_batches == 0 || !g_held.isNull() || picture.isNull() || !picture.isDetached()) {
      dropped = std::move(picture);
    } else {
      g_held = std::move(picture);
    }
  }
  // Freed outside the lock: unmapping a camera's picture takes a while.
}

std::shared_ptr<void> BatchRunning() {
  {
    const QMutexLocker lock(&g_mutex);
    ++g_batches;
  }
  return std::shared_ptr<void>(nullptr, [](void*) {
    // Declared before the lock, hence destroyed after it, with the mutex already released.
    QImage dropped;
    const QMutexLocker lock(&g_mutex);
    if (--g_batches == 0) dropped = std::exchange(g_held, QImage());
  });
}

}  // namespace reusable_picture
