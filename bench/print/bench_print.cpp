// SPDX-License-Identifier: GPL-3.0-or-later

// Printing a sheet of eight real photographs to a private spooler: how long the job
// takes against decoding one photograph, and how big the spool gets against the
// same sheet drawn from pictures already at the printer's resolution.
#include "bench_queue.h"
#include "private_cups_server.h"
#include "scripted_messenger.h"

#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"
#include "ratio.h"
#include "real_photos.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

PrivateCupsServer* g_server = nullptr;
QString g_output;
std::array<QString, 8> g_files24;
std::array<QString, 8> g_files6;
std::array<QString, 8> g_files2;
qint64 g_prescaled24 = 0;
qint64 g_prescaled6 = 0;
qint64 g_prescaled2 = 0;

class NoProgress : public PrintProgress {
 public:
  void Show() override {}
  void Step(const QColor&) override {}
  void Close() override {}
};

// Waits for the spooler to finish the job and returns the size of what it wrote.
qint64 SpoolSize() {
  const QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    if (!g_server->JobsPending() && QFileInfo(g_output).size() > 0)
      return QFileInfo(g_output).size();
    QTest::qWait(20);
  }
  return -1;
}

void PrintOnce(benchmark::State& state, Sheet& sheet, QtPrinter& printer,
               DerivedPictures* pictures) {
  QFile::remove(g_output);
  PrinterTarget target(printer);
  target.UsePictures(pictures);
  NoProgress progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  if (PrintSheet(sheet, messenger, target, progress) != PrintOutcome::Printed)
    state.SkipWithError("the job did not print");
}

// The window's print first waits for the pictures still being made, its event loop
// running (so that the window repaints), rather than making them on its own thread.
void WaitAsTheWindowDoes(const DerivedPictures& pictures) {
  QEventLoop wait;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    if (pictures.AllFinished()) wait.quit();
  });
  poll.start(5);
  if (!pictures.AllFinished()) wait.exec();
}

struct Bench {
  QtPrinter printer;
  Sheet sheet{&printer};
  Bench() {
    printer.Device().setPrinterName(QStringLiteral("zunela-bench"));
    sheet.ApplyPaper(PaperKind::A4);
    sheet.ApplyLayout(LayoutKind::Small8);
  }
  QSize DeviceSize(int slot) {
    const PrintGeometry g = *PrintLayout(sheet);
    return PrintDeviceRect(g.rects[size_t(slot)], printer.Device().logicalDpiX(),
                           printer.Device().logicalDpiY())
        .size();
  }
};

// The spool of the same sheet drawn from pictures already at the printer's grid.
qint64 PrescaledSpool(const std::array<QString, 8>& files) {
  Bench b;
  for (int i = 0; i < kSlots; ++i) {
    b.sheet.SetSlotPicture(
        i, QImage(files[size_t(i)])
               .scaled(b.DeviceSize(i), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  QFile::remove(g_output);
  PrinterTarget target(b.printer);
  NoProgress progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  if (PrintSheet(b.sheet, messenger, target, progress) != PrintOutcome::Printed) return -1;
  return SpoolSize();
}

enum Mode { kPrepared, kCold };

// Eight real photographs filled in as a user fills them (a click in the file list,
// a click on the slot), with or without the turn, then the print job; the spooler's
// own work afterwards is not timed. Anchor: decoding one of the photographs.
//  arg 0: 1 for pictures loaded turned; arg 1: 24, 6 or 2 megapixels;
//  arg 2: prepared (the user's pause after each slot) or cold (printed the
//         instant the last slot was filled).
void BM_PrintEightPhotos(benchmark::State& state) {
  const bool turned = state.range(0) == 1;
  const int megapixels = int(state.range(1));
  const auto mode = Mode(state.range(2));
  const std::array<QString, 8>& files = megapixels == 2   ? g_files2
                                        : megapixels == 6 ? g_files6
                                                          : g_files24;
  Bench b;
  SlotPicturePreparer preparer(b.sheet);
  // As the window does: the pictures are made for the placement the job will have.
  preparer.SetJobPlacement([&b] { return ExpectedJobPlacement(b.printer, {}, {1, 1}); });
  ScriptedMessenger quiet;
  PictureIntake intake(b.sheet, quiet);
  intake.Check2_Click(turned);
  const auto fill = [&] {
    for (int i = 0; i < kSlots; ++i) {
      const QFileInfo f(files[size_t(i)]);
      intake.File1_Click(f.absolutePath(), i, f.fileName());
      AssignSlot(b.sheet, intake, i);
      if (mode == kPrepared) preparer.Pictures().WaitForAll();
    }
  };
  qint64 spool = 0;
  Interleaved(
      state, [&] { PrintOnce(state, b.sheet, b.printer, &preparer.Pictures()); },
      [&] {
        QImage img = QImageReader(files[0]).read();
        benchmark::DoNotOptimize(img.constBits());
      },
      fill, [&] { spool = SpoolSize(); });
  const qint64 prescaled = megapixels == 2   ? g_prescaled2
                           : megapixels == 6 ? g_prescaled6
                                             : g_prescaled24;
  state.counters["spool_MB"] = double(spool) / 1e6;
  state.counters["spool_ratio"] = prescaled > 0 ? double(spool) / double(prescaled) : 0;
  state.counters["dpi"] = b.printer.Device().logicalDpiX();
}

// Eight quick clicks on grainy 24-megapixel photos (a file, then its slot, no pause),
// then the print, all timed. Anchor: the same eight files decoded whole, spread over
// as many threads as there are cores, two at most.
//  arg 0: EXIF orientation of the photos (1 none, 6 turned).
void BM_ColdPrintAgainstDecodes(benchmark::State& state) {
  const int orientation = int(state.range(0));
  const QString folder = QDir::temp().filePath(QStringLiteral("zunela-cold-print-bench"));
  std::array<QString, 8> files;
  for (int i = 0; i < 8; ++i) {
    files[size_t(i)] = GrainyPhotoFile(
        folder, QStringLiteral("p%1-o%2.jpg").arg(i).arg(orientation), i, 6000, 4000, orientation);
    if (files[size_t(i)].isEmpty()) return state.SkipWithError("no photographs: run bench/setup");
  }
  const int threads = std::clamp(QThread::idealThreadCount(), 1, 2);
  QThreadPool anchorPool;
  anchorPool.setMaxThreadCount(threads);
  Interleaved(
      state,
      [&] {
        Bench b;
        SlotPicturePreparer preparer(b.sheet);
        // As the window does: the pictures are made for the placement the job will have.
        preparer.SetJobPlacement([&b] { return ExpectedJobPlacement(b.printer, {}, {1, 1}); });
        ScriptedMessenger quiet;
        PictureIntake intake(b.sheet, quiet);
        for (int i = 0; i < kSlots; ++i) {
          const QFileInfo f(files[size_t(i)]);
          intake.File1_Click(f.absolutePath(), i, f.fileName());
          AssignSlot(b.sheet, intake, i);
        }
        WaitAsTheWindowDoes(preparer.Pictures());
        PrintOnce(state, b.sheet, b.printer, &preparer.Pictures());
      },
      [&] {
        for (const QString& f : files) {
          anchorPool.start([f] {
            QImage img = QImageReader(f).read();
            benchmark::DoNotOptimize(img.constBits());
          });
        }
        anchorPool.waitForDone();
      },
      {}, [&] { SpoolSize(); });
  state.counters["anchor_threads"] = threads;
}

}  // namespace

BENCHMARK(BM_ColdPrintAgainstDecodes)
    ->ArgName("exif")
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_PrintEightPhotos)
    ->ArgNames({"turned", "MP", "cold"})
    ->ArgsProduct({{0, 1}, {24, 6, 2}, {kPrepared, kCold}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);

int main(int argc, char** argv) {
  auto server = std::make_unique<PrivateCupsServer>();
  server->Export();  // before the first printer lookup
  g_server = server.get();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QImageReader::setAllocationLimit(1024);
  QString why;
  g_output = server->Folder() + QStringLiteral("/out/job.pdf");
  if (!server->Start(&why) ||
      !server->AddQueue(QStringLiteral("zunela-bench"), PaperSpec(), g_output, &why)) {
    std::fprintf(stderr, "no private spooler: %s\n", qPrintable(why));
    return 1;
  }
  for (int i = 0; i < 8; ++i) {
    g_files24[size_t(i)] = RealPhotoFile(i, 6000, 4000);
    g_files6[size_t(i)] = RealPhotoFile(i, 3000, 2000);
    g_files2[size_t(i)] = RealPhotoFile(i, 1732, 1155);
    if (g_files24[size_t(i)].isEmpty() || g_files6[size_t(i)].isEmpty() ||
        g_files2[size_t(i)].isEmpty()) {
      std::fprintf(stderr, "no photographs: run bench/setup\n");
      return 1;
    }
  }
  g_prescaled24 = PrescaledSpool(g_files24);
  g_prescaled6 = PrescaledSpool(g_files6);
  g_prescaled2 = PrescaledSpool(g_files2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_server = nullptr;
  return 0;
}
