// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench_pictures.h"
#include "intake/picture_intake.h"
#include "intake/quarter_turn.h"
#include "layout/sheet.h"
#include "ratio.h"
#include "real_photos.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;

// What the decoder hands the program for a real photograph: 32-bit pixels.
const QImage& DecodedPhoto() {
  static const QImage img(RealPhotoFile(0, kW, kH));
  return img;
}

// Anchor: Qt's own quarter turn of the same pixels.
void TurnOfDecoderPixels(benchmark::State& state) {
  const QImage& src = DecodedPhoto();
  if (src.isNull()) return state.SkipWithError("no photographs: run bench/setup");
  const QTransform turn = QTransform().rotate(90);
  Interleaved(
      state,
      [&] {
        QImage turned = QuarterTurnClockwise(src);
        benchmark::DoNotOptimize(turned.constBits());
      },
      [&] {
        QImage turned = src.transformed(turn);
        benchmark::DoNotOptimize(turned.constBits());
      });
  state.counters["format"] = QuarterTurnClockwise(src).format();
}

// The whole click through the real intake, with and without the turn: header check,
// decode, turn, labels and the three sample previews (the screen taken at 288 dpi,
// 5 twips a pixel, so that a 6000-pixel side stays under the preview limit and the
// previews are really drawn). Anchor: decoding the file alone.
void LoadThroughIntake(benchmark::State& state) {
  const QString path = RealPhotoFile(0, kW, kH);
  if (path.isEmpty()) return state.SkipWithError("no photographs: run bench/setup");
  const QFileInfo info(path);
  Sheet sheet;
  CountingMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.SetTwipsPerPixel(5);
  intake.Check2_Click(state.range(0) == 1);
  Interleaved(
      state,
      [&] {
        intake.File1_Click(info.absolutePath(), 0, info.fileName());
        benchmark::DoNotOptimize(intake.PreviewImage(SizeClass::Large).constBits());
      },
      [&] {
        QImageReader reader(path);
        QImage img = reader.read();
        benchmark::DoNotOptimize(img.constBits());
      });
  if (messenger.messages != 0 || intake.PreviewImage(SizeClass::Large).isNull())
    state.SkipWithError("previews were not drawn");
}

}  // namespace

BENCHMARK(TurnOfDecoderPixels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(LoadThroughIntake)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
