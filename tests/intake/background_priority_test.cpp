// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/background_thread.h"

#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int NiceOfThisThread() { return getpriority(PRIO_PROCESS, id_t(gettid())); }

}  // namespace

class BackgroundPriorityTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A decode thread gives way to the window's thread; the window's own thread, which
  // may run a queued decode itself while it waits, never lowers itself.
  void OnlyBackgroundThreadsGiveWay() {
    const int window = NiceOfThisThread();
    if (window >= 10) QSKIP("the tests already run at a background thread's priority");
    YieldToWindowThread();
    QCOMPARE(NiceOfThisThread(), window);
    int before = 0;
    int after = 0;
    int again = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
      before = NiceOfThisThread();
      YieldToWindowThread();
      after = NiceOfThisThread();
      YieldToWindowThread();
      again = NiceOfThisThread();
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    QCOMPARE(before, window);
    QVERIFY2(after > window, qPrintable(QString::number(after)));
    QCOMPARE(again, after);
  }
};

int RunBackgroundPriorityTest(int argc, char** argv) {
  BackgroundPriorityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "background_priority_test.moc"
