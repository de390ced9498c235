// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "private_cups_server.h"

#include <QObject>

#include <functional>
#include <memory>

// The scheduler of a test run by RunWithPrivateScheduler; null when there is none.
PrivateCupsServer* PrivateScheduler();

// Runs the test object that makeTest builds with a private scheduler exported before
// the application starts, and stops the scheduler once the test object is gone.
int RunWithPrivateScheduler(int argc, char** argv,
                            const std::function<std::unique_ptr<QObject>()>& makeTest);

// main() of a test that prints through a private scheduler, as QTEST_MAIN is for others.
#define PRIVATE_SCHEDULER_TEST_MAIN(TestObject)                                              \
  int main(int argc, char** argv) {                                                          \
    return RunWithPrivateScheduler(argc, argv,                                               \
                                   [] { return std::unique_ptr<QObject>(new TestObject); }); \
  }
