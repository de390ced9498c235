// SPDX-License-Identifier: GPL-3.0-or-later

// Clicks through the real main window on camera-sized photographs with a camera's
// grain: how long the window's event loop stalls, and how soon the sample previews
// show, against one full decode of the same file in the same iteration.
#include "fake_printer.h"
#include "format_photos.h"
#include "scripted_messenger.h"

#include "app/main_window.h"
#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "intake/picture_loader.h"
#include "intake/picture_preview_box.h"
#include "print/qt_printer.h"
#include "ratio.h"
#include "real_photos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString PhotoFolder() { return QDir::temp().filePath(QStringLiteral("zunela-click-bench")); }

QString PhotoName(int index, int mp, int orientation, bool thumbnail) {
  return QStringLiteral("photo-%1mp-%2-o%3%4.jpg")
      .arg(mp)
      .arg(index, 2, 10, QLatin1Char('0'))
      .arg(orientation)
      .arg(thumbnail ? QStringLiteral("-thumb") : QString());
}

QSize PixelsOf(int mp) {
  return mp == 48 ? QSize(8000, 6000) : mp == 6 ? QSize(3000, 2000) : QSize(6000, 4000);
}

// Camera files carry a thumbnail; `thumbnail` false makes one without, as an
// editor that drops it writes.
QString Photo(int index, int mp, int orientation, bool thumbnail = true) {
  const QSize s = PixelsOf(mp);
  return GrainyPhotoFile(PhotoFolder(), PhotoName(index, mp, orientation, thumbnail), index,
                         s.width(), s.height(), orientation, thumbnail);
}

// The longest time the window's thread went without running its event loop: a
// 1 ms timer notes the gaps between its turns.
class StallMeter {
 public:
  StallMeter() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    m_worst = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
  }
  double StopMs() {
    Tick();
    m_timer.stop();
    return double(m_worst) / 1e6;
  }

 private:
  void Tick() {
    const qint64 now = m_clock.nsecsElapsed();
    m_worst = std::max(m_worst, now - m_last);
    m_last = now;
  }
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_worst = 0;
};

// Runs the event loop for `ms`, with `work` started from inside it.
void RunLoop(int ms, const std::function<void()>& work = {}) {
  QEventLoop loop;
  if (work) QTimer::singleShot(0, &loop, work);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Window {
  QTemporaryDir program;
  FakePrinter caps;
  QtPrinter printer;
  ScriptedMessenger messenger;
  std::unique_ptr<MainWindow> window;
  QListWidget* list = nullptr;

  Window() {
    QFile settings(program.filePath(QStringLiteral("zunela.set")));
    settings.open(QIODevice::WriteOnly);
    settings.close();
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(program.filePath(QStringLiteral("printed.pdf")));
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    messenger.fallback = Messenger::Answer::Ok;
    window = std::make_unique<MainWindow>(program.path(), &caps, messenger);
    window->SetSessionPrinter(&printer);
    window->SetBeep([] {});
    window->show();
    window->Form_Load();
    window->Browser().OpenFolder(PhotoFolder());
    list = window->findChild<QListWidget*>(QStringLiteral("File1"));
    RunLoop(50);
  }
  void ClickFile(const QString& path) {
    const auto found = list->findItems(QFileInfo(path).fileName(), Qt::MatchExactly);
    if (found.isEmpty()) return;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
  }
  void ClickSlot(int i) { QTest::mouseClick(window->SlotButton(i), Qt::LeftButton); }
  bool PreviewsShown() const { return !window->Intake().PreviewImage(SizeClass::Large).isNull(); }

  // A file click and the 1.5 s after it: the longest stall of the event loop, and from
  // the click until the sample previews were first drawn, and drawn from the photo's own
  // decode, whenever that is (0: not within the time).
  struct Click {
    double stallMs = 0;
    double shownMs = 0;
    double decodedMs = 0;
  };
  Click TimedClick(StallMeter& meter, const QString& path) {
    Click click;
    QElapsedTimer clock;
    const auto connection = QObject::connect(&window->Intake(), &PictureIntake::Changed, [&] {
      if (!PreviewsShown()) return;
      const double now = double(clock.nsecsElapsed()) / 1e6;
      if (click.shownMs == 0) click.shownMs = now;
      if (click.decodedMs == 0 && window->Intake().Decoded()) click.decodedMs = now;
    });
    meter.Start();
    RunLoop(1500, [&] {
      clock.start();
      ClickFile(path);
    });
    QObject::disconnect(connection);
    click.stallMs = meter.StopMs();
    return click;
  }
};

bool MakePhotos(int count, int mp, int orientation, bool thumbnail = true) {
  for (int i = 0; i < count; ++i)
    if (Photo(i, mp, orientation, thumbnail).isEmpty()) return false;
  return true;
}

// One file click: the longest stall of the event loop from the click until 1.5 s
// later (whatever it left to finish), the time from the click until its sample
// previews were first drawn, and until they were drawn from the photo's own decode
// (the first drawing is the camera's thumbnail, where the file has one). Anchor:
// decoding the same file whole.
//  arg 0: megapixels; arg 1: EXIF orientation (1 none, 6 turned); arg 2: thumbnail;
//  arg 3: the screen's dots per inch (the earlier rows' 384, or a plain 96).
void BM_FileClick(benchmark::State& state) {
  const int mp = int(state.range(0));
  const int orientation = int(state.range(1));
  const bool thumbnail = state.range(2) != 0;
  if (!MakePhotos(2, mp, orientation, thumbnail))
    return state.SkipWithError("no photographs: run bench/setup");
  Window w;
  w.window->Intake().SetTwipsPerPixel(1440.0 / double(state.range(3)));
  StallMeter meter;
  std::vector<double> stalls;
  std::vector<double> shown;
  std::vector<double> decoded;
  std::vector<double> anchors;
  int turn = 0;
  Interleaved(
      state,
      [&] {
        const Window::Click click =
            w.TimedClick(meter, Photo(turn++ % 2, mp, orientation, thumbnail));
        stalls.push_back(click.stallMs);
        shown.push_back(click.shownMs);
        decoded.push_back(click.decodedMs);
      },
      [&] {
        const double a = SecondsOf([&] {
          QImage img = QImageReader(Photo(0, mp, orientation, thumbnail)).read();
          benchmark::DoNotOptimize(img.constBits());
        });
        anchors.push_back(a * 1e3);
      });
  std::vector<double> stallRatio;
  std::vector<double> shownRatio;
  std::vector<double> decodedRatio;
  for (size_t i = 0; i < stalls.size() && i < anchors.size(); ++i) {
    stallRatio.push_back(stalls[i] / anchors[i]);
    shownRatio.push_back(shown[i] / anchors[i]);
    decodedRatio.push_back(decoded[i] / anchors[i]);
  }
  state.counters["stall_ms"] = Median(stalls);
  state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
  state.counters["stall_ratio"] = Median(stallRatio);
  state.counters["previews_ms"] = Median(shown);
  state.counters["previews_ratio"] = Median(shownRatio);
  state.counters["decoded_ms"] = Median(decoded);
  state.counters["decoded_ratio"] = Median(decodedRatio);
  state.counters["messages"] = double(w.messenger.shown.size());
  if (std::find(decoded.begin(), decoded.end(), 0.0) != decoded.end())
    state.SkipWithError("a click drew no sample previews from its decode");
}

// A phone's 12-megapixel HEIC with its 320-pixel thumbnail, made once by heif-enc
// from a real photograph at a phone's size.
QString PhoneHeic(int index) {
  const QString path =
      QDir(PhotoFolder())
          .filePath(QStringLiteral("phone-12mp-%1.heic").arg(index, 2, 10, QLatin1Char('0')));
  if (QFileInfo::exists(path)) return path;
  QDir().mkpath(PhotoFolder());
  const QImage photo(RealPhotoFile(index, 4032, 3024));
  if (photo.isNull()) return {};
  const QString partial = path + QStringLiteral(".part.heic");
  if (!format_photos::HeifEnc(photo, partial, 0, 320, 60)) return {};
  QFile::rename(partial, path);
  return path;
}

// A HEIC file click through the main window on a 96-dpi screen: the longest stall
// of the event loop, the time until the sample previews are first drawn (from the
// file's own thumbnail) and until they are drawn from its decode. Anchor: the
// program's own decode of the whole photo (libheif, then sRGB and 32 bits).
void BM_HeicClick(benchmark::State& state) {
  const QString photos[] = {PhoneHeic(0), PhoneHeic(1)};
  if (photos[0].isEmpty() || photos[1].isEmpty())
    return state.SkipWithError("no photographs or no heif-enc: run bench/setup");
  Window w;
  w.window->Intake().SetTwipsPerPixel(15);
  w.window->Browser().OpenFolder(PhotoFolder());
  RunLoop(50);
  QFile file(photos[0]);
  file.open(QIODevice::ReadOnly);
  const QByteArray data = file.readAll();
  StallMeter meter;
  std::vector<double> stalls, shown, decoded, anchors;
  int turn = 0;
  Interleaved(
      state,
      [&] {
        const Window::Click click = w.TimedClick(meter, photos[turn++ % 2]);
        stalls.push_back(click.stallMs);
        shown.push_back(click.shownMs);
        decoded.push_back(click.decodedMs);
      },
      [&] {
        const double a = SecondsOf([&] {
          const QImage img = PictureLoader::DecodePicture(PictureLoader::kHeif, data, {}, {});
          benchmark::DoNotOptimize(img.constBits());
        });
        anchors.push_back(a * 1e3);
      });
  std::vector<double> shownRatio, decodedRatio;
  for (size_t i = 0; i < shown.size() && i < anchors.size(); ++i) {
    shownRatio.push_back(shown[i] / anchors[i]);
    decodedRatio.push_back(decoded[i] / anchors[i]);
  }
  state.counters["stall_ms"] = Median(stalls);
  state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
  state.counters["previews_ms"] = Median(shown);
  state.counters["previews_ratio"] = Median(shownRatio);
  state.counters["decoded_ms"] = Median(decoded);
  state.counters["decoded_ratio"] = Median(decodedRatio);
  state.counters["messages"] = double(w.messenger.shown.size());
  if (std::find(decoded.begin(), decoded.end(), 0.0) != decoded.end())
    state.SkipWithError("a click drew no sample previews from its decode");
}

// A session: clicks through 20 photos, every second to fourth one put into a slot
// until eight are filled, then the print (to a PDF file) the moment the last slot
// is filled, and what the window still has to finish. The longest stall of the
// event loop over all of it.
void BM_SessionStall(benchmark::State& state) {
  constexpr int kPhotos = 20;
  const int mp = int(state.range(0));
  if (!MakePhotos(kPhotos, mp, 1) || !MakePhotos(kPhotos, mp, 6))
    return state.SkipWithError("no photographs: run bench/setup");
  std::vector<double> stalls;
  std::vector<double> clickStalls;
  std::vector<double> printStalls;
  for (auto _ : state) {
    Window w;
    StallMeter meter;
    meter.Start();
    int slot = 0;
    double clicks = 0;
    const double took = SecondsOf([&] {
      for (int i = 0; i < kPhotos; ++i) {
        RunLoop(120, [&] {
          w.ClickFile(Photo(i, mp, i % 3 == 0 ? 6 : 1));
          if (i % 5 != 4 && slot < kSlots && (i >= 6 || i % 2 == 0)) w.ClickSlot(slot++);
        });
      }
      clicks = meter.StopMs();
      meter.Start();
      RunLoop(2000, [&] { w.window->Command1_Click(); });
    });
    const double print = meter.StopMs();
    clickStalls.push_back(clicks);
    printStalls.push_back(print);
    stalls.push_back(std::max(clicks, print));
    state.SetIterationTime(took);
    state.counters["slots"] = slot;
    state.counters["printed_kB"] =
        QFileInfo(w.program.filePath(QStringLiteral("printed.pdf"))).size() / 1024.0;
  }
  state.counters["stall_ms"] = Median(stalls);
  // The clicks alone, and the print job with what it waited for.
  state.counters["clicks_stall_ms"] = Median(clickStalls);
  state.counters["print_stall_ms"] = Median(printStalls);
}

}  // namespace

BENCHMARK(BM_FileClick)
    ->ArgNames({"MP", "exif", "thumb", "dpi"})
    ->Args({24, 1, 1, 384})
    ->Args({24, 6, 1, 384})
    ->Args({48, 1, 1, 384})
    ->Args({24, 1, 0, 384})
    ->Args({24, 6, 0, 384})
    ->Args({48, 1, 0, 384})
    ->Args({24, 1, 1, 96})
    ->Args({24, 6, 1, 96})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK(BM_HeicClick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_SessionStall)
    ->ArgName("MP")
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
