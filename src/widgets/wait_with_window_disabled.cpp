// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/wait_with_window_disabled.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

// Returns at once if done already holds; otherwise disables the window and polls every 5 ms in a
// nested event loop, enabling it afterwards.
void WaitWithWindowDisabled(QWidget& window, const std::function<bool()>& done) {
  if (done()) return;
  window.setEnabled(false);
  QEventLoop wait;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    if (done()) wait.quit();
  });
  poll.start(5);
  wait.exec();
  window.setEnabled(true);
}
