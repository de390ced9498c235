// SPDX-License-Identifier: GPL-3.0-or-later

// The preview command through its real window, on a sheet of eight camera-sized real
// photographs filled as a user fills it: a click in the file list, then a click on
// the slot. Anchor: decoding one of the photographs.
#include "fake_printer.h"
#include "scripted_messenger.h"
#include "scripted_save_dialog.h"

#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/slot_picture_preparer.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"
#include "ratio.h"
#include "real_photos.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

enum Mode { kFirstPreview, kSecondPreview, kCold };

// arg 0: 1 when the photos are loaded turned; arg 1: the mode.
//  first:  the slots filled with the user's pause after each, then the preview;
//  second: the same sheet previewed once more;
//  cold:   the preview opened the instant the last slot was filled.
void PreviewEightPhotos(benchmark::State& state) {
  const bool turned = state.range(0) == 1;
  const auto mode = Mode(state.range(1));
  std::array<QFileInfo, kSlots> files;
  for (int i = 0; i < kSlots; ++i) {
    files[size_t(i)] = QFileInfo(RealPhotoFile(i, 6000, 4000));
    if (!files[size_t(i)].exists()) return state.SkipWithError("no photographs: run bench/setup");
  }
  FakePrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  sheet.SetPrinterPaperText(sheet.FrameCaption());
  SlotPicturePreparer preparer(sheet);
  ScriptedMessenger messenger;
  messenger.fallback = Messenger::Answer::No;
  ScriptedSaveDialog saveDialog;
  PictureIntake intake(sheet, messenger);
  intake.Check2_Click(turned);
  PreviewCommand command(sheet, messenger, saveDialog, nullptr, QString(), {});
  command.UsePictures(&preparer.Pictures());

  const auto fill = [&](bool pause) {
    for (int i = 0; i < kSlots; ++i) {
      const QFileInfo& f = files[size_t(i)];
      intake.File1_Click(f.absolutePath(), i, f.fileName());
      AssignSlot(sheet, intake, i);
      if (pause) preparer.Pictures().WaitForAll();
    }
  };
  const auto preview = [&] {
    command.ShowPreview();
    benchmark::DoNotOptimize(command.Window()->Canvas().Image().constBits());
  };
  const auto decode = [&] {
    QImage img = QImageReader(files[0].absoluteFilePath()).read();
    benchmark::DoNotOptimize(img.constBits());
  };
  if (mode == kSecondPreview) {
    fill(true);
    preview();
  }
  const int madeBefore = preparer.Pictures().MadeOnDemand();
  std::function<void()> prepare;
  if (mode == kFirstPreview) prepare = [&] { fill(true); };
  // Cold filling also tells what the background jobs cost the clicks themselves: the
  // eight clicks timed while the previous slots are still being prepared.
  std::vector<double> fillSeconds;
  if (mode == kCold) prepare = [&] { fillSeconds.push_back(SecondsOf([&] { fill(false); })); };
  // Jobs a cold preview left running finish before the anchor is timed.
  Interleaved(state, preview, decode, prepare, [&] { preparer.Pictures().WaitForAll(); });
  state.counters["made_while_drawing"] = preparer.Pictures().MadeOnDemand() - madeBefore;
  if (!fillSeconds.empty()) state.counters["fill_ms_per_slot"] = Median(fillSeconds) * 1e3 / kSlots;
  if (command.Window()) command.Window()->close();
}

}  // namespace

BENCHMARK(PreviewEightPhotos)
    ->ArgNames({"turned", "mode"})
    ->ArgsProduct({{0, 1}, {kFirstPreview, kSecondPreview, kCold}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QImageReader::setAllocationLimit(1024);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
