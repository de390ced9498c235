// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/run_when_exposed.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Runs a callback once, after the window's first expose or after two seconds, whichever comes
// first. Both ways lead to Once::Fire, which queues the callback with the window as context, so it
// is dropped if the window dies first.
constexpr int kLongestWaitMs = 2000;

class Once : public QObject {
 public:
  Once(QWidget& window, std::function<void()> run) : QObject(&window), m_run(std::move(run)) {}

  void Fire() {
    if (!m_run) return;
    // Emptying m_run makes a second Fire return at once, which matters because deleteLater leaves
    // this object alive until the event loop runs.
    QTimer::singleShot(0, parent(), std::exchange(m_run, {}));
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) Fire();
    return false;
  }

 private:
  std::function<void()> m_run;
};

}  // namespace

void RunWhenExposed(QWidget& window, std::function<void()> start) {
  auto* once = new Once(window, std::move(start));
  QWindow* handle = window.windowHandle();
  if (handle == nullptr || handle->isExposed()) {
    once->Fire();
    return;
  }
  handle->installEventFilter(once);
  QTimer::singleShot(kLongestWaitMs, once, [once] { once->Fire(); });
}
