// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench_pictures.h"
#include "fake_printer.h"
#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/slot_picture_preparer.h"
#include "real_photos.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Eight slots, each given a different real photograph through the ordinary click
// path, with the pictures prepared at their preview and print sizes as they come.
// The peak is the process's own: run one argument per process
// (--benchmark_filter=/turned:1/MP:24).
void EightSlotsOfDifferentPhotos(benchmark::State& state) {
  std::vector<QFileInfo> files;
  // 0 as the camera stored them, 1 loaded with the turn, 2 turned by their EXIF tag.
  const int orientation = state.range(0) == 2 ? 6 : 1;
  // The camera: 24, 48 or 96 megapixels, all 3:2.
  const int megapixels = int(state.range(1));
  const int w = megapixels == 96 ? 12000 : megapixels == 48 ? 8484 : kW;
  const int h = w * 2 / 3;
  const QString folder = QDir::temp().filePath(QStringLiteral("zunela-memory-bench"));
  // Making the large cameras' files reads and writes pictures past Qt's default limit.
  QImageReader::setAllocationLimit(1024);
  for (int i = 0; i < kSlots; ++i) {
    const QString name =
        megapixels == 24
            ? QStringLiteral("p%1-o%2.jpg").arg(i).arg(orientation)
            : QStringLiteral("p%1-o%2-%3mp.jpg").arg(i).arg(orientation).arg(megapixels);
    files.emplace_back(GrainyPhotoFile(folder, name, i, w, h, orientation));
  }
  if (!files.back().exists()) return state.SkipWithError("no photographs: run bench/setup");
  const double before = PeakMb();
  double decodedMb = 0;
  double derivedMb = 0;
  for (auto _ : state) {
    FakePrinter printer;
    Sheet sheet(&printer);
    sheet.ApplyPaper(PaperKind::A4);
    sheet.ApplyLayout(LayoutKind::Small8);
    SlotPicturePreparer preparer(sheet);
    CountingMessenger messenger;
    PictureIntake intake(sheet, messenger);
    intake.Check2_Click(state.range(0) == 1);
    for (int i = 0; i < kSlots; ++i) {
      intake.File1_Click(files[size_t(i)].absolutePath(), i, files[size_t(i)].fileName());
      AssignSlot(sheet, intake, i);
      preparer.Pictures().WaitForAll();
    }
    decodedMb = 0;
    for (int i = 0; i < kSlots; ++i)
      decodedMb += double(sheet.SlotAt(i).picture.sizeInBytes()) / (1024 * 1024);
    derivedMb = preparer.Pictures().HeldBytes() / (1024.0 * 1024.0);
  }
  state.counters["peak_before_MB"] = before;
  state.counters["peak_MB"] = PeakMb();
  state.counters["decoded_MB"] = decodedMb;
  state.counters["prepared_MB"] = derivedMb;
  state.counters["limit_MB"] = 1.1 * decodedMb + 200;
}

}  // namespace

BENCHMARK(EightSlotsOfDifferentPhotos)
    ->ArgNames({"turned", "MP"})
    ->ArgsProduct({{0, 1, 2}, {24, 48, 96}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
