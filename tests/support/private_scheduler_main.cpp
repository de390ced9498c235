// SPDX-License-Identifier: GPL-3.0-or-later

#include "private_scheduler_main.h"

#include "app/fonts.h"

#include <QApplication>
#include <QImageReader>
#include <QTest>

namespace {

PrivateCupsServer* g_server = nullptr;

}  // namespace

PrivateCupsServer* PrivateScheduler() { return g_server; }

int RunWithPrivateScheduler(int argc, char** argv,
                            const std::function<std::unique_ptr<QObject>()>& makeTest) {
  // Clients read CUPS_SERVER once, on the first printer lookup: set it first.
  auto server = std::make_unique<PrivateCupsServer>();
  server->Export();
  g_server = server.get();
  QApplication app(argc, argv);
  QImageReader::setAllocationLimit(512);  // an A4 page at 600 dpi
  InstallFontSubstitutions();
  int rc = 0;
  {
    const std::unique_ptr<QObject> test = makeTest();
    rc = QTest::qExec(test.get(), argc, argv);
  }
  g_server = nullptr;
  server.reset();  // stops the scheduler before the application goes
  return rc;
}
