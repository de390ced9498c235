#include "bench_pictures.h"
#include "intake/picture_intake.h"
#include "intake/quarter_turn.h"
#include "layout/sheet.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;

const QImage& Pixels() {
  static const QImage img = PhotoLike(kW, kH, 1).convertToFormat(QImage::Format_RGB888);
  return img;
}

void QuarterTurnOurs(benchmark::State& state) {
  const QImage& src = Pixels();
  for (auto _ : state) {
    QImage turned = QuarterTurnClockwise(src);
    benchmark::DoNotOptimize(turned.constBits());
  }
  state.SetBytesProcessed(state.iterations() * src.sizeInBytes());
}

void QuarterTurnQtTransformed(benchmark::State& state) {
  const QImage& src = Pixels();
  const QTransform turn = QTransform().rotate(90);
  for (auto _ : state) {
    QImage turned = src.transformed(turn);
    benchmark::DoNotOptimize(turned.constBits());
  }
  state.SetBytesProcessed(state.iterations() * src.sizeInBytes());
}

void DecodeOnly(benchmark::State& state) {
  const QString path = PhotoFile(kW, kH, 1);
  for (auto _ : state) {
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(img.constBits());
  }
}

// The whole click: header check, decode, labels and the three previews. The
// screen is taken at 288 dpi (5 twips a pixel) so that a 6000-pixel side stays
// under the preview limit and the previews are really drawn.
void LoadWithPreviews(benchmark::State& state) {
  const QString path = PhotoFile(kW, kH, 1);
  const QFileInfo info(path);
  Sheet sheet;
  CountingMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.SetTwipsPerPixel(double(state.range(0)));
  for (auto _ : state) {
    intake.File1_Click(info.absolutePath(), 0, info.fileName());
    benchmark::DoNotOptimize(intake.PreviewImage(SizeClass::Large).constBits());
  }
  if (state.range(0) == 5 &&
      (messenger.messages != 0 || intake.PreviewImage(SizeClass::Large).isNull())) {
    state.SkipWithError("previews were not drawn");
  }
}

}  // namespace

BENCHMARK(QuarterTurnOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QuarterTurnQtTransformed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadWithPreviews)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

