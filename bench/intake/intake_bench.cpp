// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench_pictures.h"
#include "fake_printer.h"
#include "intake/picture_intake.h"
#include "intake/picture_loader.h"
#include "intake/quarter_turn.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/slot_picture_preparer.h"
#include "ratio.h"
#include "real_photos.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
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
        // The previews come from a decode off this thread: until they are drawn.
        while (!intake.Decoded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

// A file click and a click on slot 0, as a user fills it, until the slot's pictures are
// ready: `ours` against `anchor`, in turn. The size of the photo `ours` loaded.
QSize SlotFilledInTurn(benchmark::State& state, const QString& folder, const QString& ours,
                       const QString& anchor) {
  FakePrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  SlotPicturePreparer preparer(sheet);
  CountingMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.SetTwipsPerPixel(5);
  QSize loaded;
  const auto fill = [&](const QString& path) {
    intake.File1_Click(folder, 0, QFileInfo(path).fileName());
    AssignSlot(sheet, intake, 0);
    preparer.Pictures().WaitForAll();
  };
  Interleaved(
      state,
      [&] {
        fill(ours);
        loaded = intake.LoadedSize();
      },
      [&] { fill(anchor); });
  return loaded;
}

// A grainy photo tagged with EXIF orientation 6 clicked into a slot until its
// preview and print pictures are ready, against the same photo untagged.
void ExifTurnedAgainstUnturned(benchmark::State& state) {
  const QString folder = QDir::temp().filePath(QStringLiteral("zunela-exif-bench"));
  const QString turned = GrainyPhotoFile(folder, QStringLiteral("o6.jpg"), 0, kW, kH, 6);
  const QString plain = GrainyPhotoFile(folder, QStringLiteral("o1.jpg"), 0, kW, kH, 1);
  if (turned.isEmpty() || plain.isEmpty())
    return state.SkipWithError("no photographs: run bench/setup");
  const QSize loaded = SlotFilledInTurn(state, folder, turned, plain);
  if (loaded != QSize(kH, kW)) state.SkipWithError("the photo was not turned");
}

// The real photograph saved once more, with an Adobe RGB profile and without any.
QString PhotoWithProfile(bool embed) {
  const QString source = RealPhotoFile(0, kW, kH);
  QFile icc(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc"));
  if (source.isEmpty() || !icc.open(QIODevice::ReadOnly)) return {};
  const QString path = QDir::temp().filePath(embed ? QStringLiteral("zunela-real-adobe.jpg")
                                                   : QStringLiteral("zunela-real-plain.jpg"));
  if (QFileInfo::exists(path)) return path;
  QImage img(source);
  img.setColorSpace(embed ? QColorSpace::fromIccProfile(icc.readAll()) : QColorSpace());
  return img.save(path, "JPEG", 92) ? path : QString();
}

// A load through the picture loader of a photo with a colour profile, converted to
// sRGB on the way. Anchor: the same photo without a profile.
void LoadWithColourProfile(benchmark::State& state) {
  const QString profiled = PhotoWithProfile(true);
  const QString plain = PhotoWithProfile(false);
  if (profiled.isEmpty() || plain.isEmpty())
    return state.SkipWithError("no photographs or profiles: run bench/setup and scripts/setup");
  Interleaved(
      state,
      [&] {
        const PictureLoader::Result r = PictureLoader::Load(profiled);
        benchmark::DoNotOptimize(r.image.constBits());
      },
      [&] {
        const PictureLoader::Result r = PictureLoader::Load(plain);
        benchmark::DoNotOptimize(r.image.constBits());
      });
  const QImage converted = PictureLoader::Load(profiled).image;
  const QImage bare = PictureLoader::Load(plain).image;
  if (converted.pixel(kW / 2, kH / 2) == bare.pixel(kW / 2, kH / 2))
    state.SkipWithError("the profile was not applied");
}

// The grainy photo with an Adobe RGB profile in an APP2 marker, as a camera set to
// Adobe RGB writes it, and without.
QString GrainyWithProfile(const QString& folder, bool embed) {
  const QString plain = GrainyPhotoFile(folder, QStringLiteral("plain.jpg"), 0, kW, kH);
  QFile icc(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc"));
  if (plain.isEmpty() || !icc.open(QIODevice::ReadOnly)) return {};
  if (!embed) return plain;
  const QString path = QDir(folder).filePath(QStringLiteral("adobe.jpg"));
  if (QFileInfo::exists(path)) return path;
  QFile in(plain);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QByteArray body = QByteArray("ICC_PROFILE\0\1\1", 14) + icc.readAll();
  const int length = int(body.size()) + 2;
  const QByteArray segment =
      QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xff) + body;
  const QByteArray data = WithSegment(in.readAll(), segment);
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) return {};
  return path;
}

// A profiled photo clicked into a slot until its preview and print pictures are ready,
// as a user loads it, against the same photo without a profile.
void SlotLoadWithColourProfile(benchmark::State& state) {
  const QString folder = QDir::temp().filePath(QStringLiteral("zunela-profile-bench"));
  const QString profiled = GrainyWithProfile(folder, true);
  const QString plain = GrainyWithProfile(folder, false);
  if (profiled.isEmpty() || plain.isEmpty())
    return state.SkipWithError("no photographs or profiles: run bench/setup and scripts/setup");
  SlotFilledInTurn(state, folder, profiled, plain);
}

}  // namespace

BENCHMARK(ExifTurnedAgainstUnturned)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(TurnOfDecoderPixels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(LoadThroughIntake)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(LoadWithColourProfile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(SlotLoadWithColourProfile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
