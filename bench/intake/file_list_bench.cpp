// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a folder of 100 000 pictures in the real file list, shown in a window,
// until the list is filled and painted. Anchor: one sorted listing of the same
// folder by QDir.
#include "bench_pictures.h"
#include "intake/file_browser.h"
#include "intake/file_browser_view.h"
#include "intake/picture_intake.h"
#include "layout/sheet.h"
#include "ratio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 100'000;

void ListFolderOf100000Files(benchmark::State& state) {
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("big"));
  const QString empty = dir.filePath(QStringLiteral("empty"));
  QDir().mkpath(big);
  QDir().mkpath(empty);
  for (int i = 0; i < kFiles; ++i) {
    // Mostly camera names, some in other letter cases and some that are no pictures.
    const QString name = i % 10 == 0  ? QStringLiteral("note%1.txt").arg(i)
                         : i % 7 == 0 ? QStringLiteral("Scan_%1.bmp").arg(i)
                         : i % 3 == 0
                             ? QStringLiteral("dsc%1.jpeg").arg(i)
                             : QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
    QFile f(QDir(big).filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot make the folder");
  }
  CountingMessenger messenger;
  Sheet sheet;
  PictureIntake intake(sheet, messenger);
  FileBrowser browser(messenger);
  QWidget window;
  FileBrowserView view(browser, intake, &window);
  view.File1()->setGeometry(0, 0, 300, 400);
  window.resize(320, 420);
  window.show();
  QApplication::processEvents();
  Interleaved(
      state,
      [&] {
        browser.OpenFolder(big);
        view.File1()->repaint();
      },
      [&] {
        const QStringList names = QDir(big).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(names.constData());
      },
      [&] {
        browser.OpenFolder(empty);
        QApplication::processEvents();
      });
  state.counters["listed"] = view.File1()->count();
}

}  // namespace

BENCHMARK(ListFolderOf100000Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
