// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/while_repainting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

// Moves work off the application's thread while a nested event loop keeps the window painting.
// RunWhileRepainting waits for the end; RunWithin polls a flag and may leave first.
void RunWhileRepainting(const std::function<void()>& work) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    work();
    return;
  }
  std::unique_ptr<QThread> thread(QThread::create(work));
  QEventLoop loop;
  // The signal comes from the worker, so quit is queued here and a finish before exec still ends
  // the loop.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  thread->wait();
}

bool RunWithin(std::function<void()> work, std::chrono::milliseconds deadline) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    work();
    return true;
  }
  // Shared ownership, because the detached thread may set it after this function has returned.
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([work = std::move(work), done] {
    work();
    *done = true;
  }).detach();
  QEventLoop loop;
  QTimer tick;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (*done || clock.elapsed() >= deadline.count()) loop.quit();
  });
  tick.start(5);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Read afresh, so work that ends right at the deadline still counts as done.
  return *done;
}
