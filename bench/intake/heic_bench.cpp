// SPDX-License-Identifier: GPL-3.0-or-later

// The program's decode of a phone's 12-megapixel HEIC (file read, libheif, sRGB,
// the stored 32-bit pixels) against libheif's own heif-convert on the same file,
// alternating in every iteration on the same cores.
#include "format_photos.h"

#include "intake/picture_loader.h"
#include "ratio.h"
#include "real_photos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString PhoneHeic() {
  const QString path = QDir::temp().filePath(QStringLiteral("zunela-heic-bench-12mp.heic"));
  if (QFileInfo::exists(path)) return path;
  const QImage photo(RealPhotoFile(0, 4032, 3024));
  if (photo.isNull()) return {};
  const QString partial = path + QStringLiteral(".part.heic");
  if (!format_photos::HeifEnc(photo, partial, 0, 320, 60)) return {};
  QFile::rename(partial, path);
  return path;
}

//  arg 0: what heif-convert writes (0 a y4m file, the raw decoded planes; 1 a JPEG).
void BM_HeicDecodeAgainstHeifConvert(benchmark::State& state) {
  const QString heic = PhoneHeic();
  if (heic.isEmpty()) return state.SkipWithError("no photographs or no heif-enc: run bench/setup");
  QTemporaryDir out;
  const QString target =
      out.filePath(state.range(0) == 0 ? QStringLiteral("out.y4m") : QStringLiteral("out.jpg"));
  QSize size;
  Interleaved(
      state,
      [&] {
        QFile file(heic);
        file.open(QIODevice::ReadOnly);
        const QImage image =
            PictureLoader::DecodePicture(PictureLoader::kHeif, file.readAll(), {}, {});
        size = image.size();
        benchmark::DoNotOptimize(image.constBits());
      },
      [&] {
        QProcess convert;
        convert.start(QStringLiteral("heif-convert"), {QStringLiteral("--quiet"), heic, target});
        convert.waitForFinished(60000);
      });
  state.counters["width"] = size.width();
}

}  // namespace

BENCHMARK(BM_HeicDecodeAgainstHeifConvert)
    ->ArgName("jpeg_out")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
