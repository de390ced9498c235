#include "layout/sheet.h"
#include "preview/preview_canvas.h"
#include "preview/preview_renderer.h"
#include "print/sheet_geometry.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A photo-sized picture with detail everywhere, so scaling cannot take shortcuts.
QImage Photo(int seed) {
  QImage img(6000, 4000, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      line[x] = qRgb((x * 7 + seed * 31) & 0xff, (y * 5 + x) & 0xff, (x ^ y ^ seed) & 0xff);
    }
  }
  return img;
}

// Eight 6000 x 4000 pictures on an A4 sheet of eight small slots.
void BM_PreviewEightLargePictures(benchmark::State& state) {
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::A4);
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, Photo(i));
  const auto geometry = PreviewLayout(sheet, nullptr);
  PreviewCanvas canvas(QColor(240, 240, 240));
  for (auto _ : state) {
    PreviewRenderer renderer(canvas, sheet, *geometry);
    renderer.DrawSheet();
    renderer.DrawSlots();
    renderer.DrawComments();
    benchmark::DoNotOptimize(canvas.Image().constBits());
  }
}
BENCHMARK(BM_PreviewEightLargePictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison: painting straight through a scaling transform samples only the
// target pixels; faster, but a 50-fold reduction then aliases badly.
void BM_PaintThroughTransform(benchmark::State& state) {
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::A4);
  const QImage photo = Photo(0);
  const auto geometry = PreviewLayout(sheet, nullptr);
  QImage target(321, 452, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < kSlots; ++i) {
      const Rect16 r = geometry->rects[size_t(i)];
      p.drawImage(QRectF(r.x / 15.0, r.y / 15.0, r.width / 15.0, r.height / 15.0), photo);
    }
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_PaintThroughTransform)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

