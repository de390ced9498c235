#include "bench_pictures.h"
#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"

#include <QFileInfo>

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

// Eight slots, each given a different photo through the ordinary click path.
void EightSlotsOfDifferentPhotos(benchmark::State& state) {
  std::vector<QFileInfo> files;
  for (uint32_t seed = 1; seed <= 8; ++seed) files.emplace_back(PhotoFile(kW, kH, seed));
  const double before = PeakMb();
  double decodedMb = 0;
  for (auto _ : state) {
    Sheet sheet;
    CountingMessenger messenger;
    PictureIntake intake(sheet, messenger);
    for (int i = 0; i < kSlots; ++i) {
      intake.File1_Click(files[size_t(i)].absolutePath(), 0, files[size_t(i)].fileName());
      AssignSlot(sheet, intake, i);
    }
    decodedMb = 0;
    for (int i = 0; i < kSlots; ++i)
      decodedMb += double(sheet.SlotAt(i).picture.sizeInBytes()) / (1024 * 1024);
  }
  state.counters["peak_before_MB"] = before;
  state.counters["peak_MB"] = PeakMb();
  state.counters["decoded_MB"] = decodedMb;
  state.counters["limit_MB"] = 1.1 * decodedMb + 200;
}

}  // namespace

BENCHMARK(EightSlotsOfDifferentPhotos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

