// Printing a sheet of eight camera-sized pictures to a private spooler: how long the
// job takes against decoding one picture, and how big the spool gets against the
// same sheet drawn from pictures already at the printer's resolution.
#include "private_cups_server.h"
#include "scripted_messenger.h"

#include "layout/sheet.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"
#include "print/sheet_geometry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

PrivateCupsServer* g_server = nullptr;
QString g_output;
std::array<QString, 8> g_files;

class NoProgress : public PrintProgress {
 public:
  void Show() override {}
  void Step(const QColor&) override {}
  void Close() override {}
};

// Photo-like content: a smooth gradient with grain, different for each picture, so
// that neither the decoder nor the spool compressor gets an easy ride.
QImage MakePhoto(int seed) {
  QImage img(6000, 4000, QImage::Format_RGB32);
  QRandomGenerator rng(quint32(seed + 1));
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int noise = int(rng.bounded(24u)) - 12;
      line[x] = qRgb(std::clamp((x * 255 / 6000 + seed * 30) % 256 + noise, 0, 255),
                     std::clamp((y * 255 / 4000 + seed * 50) % 256 + noise, 0, 255),
                     std::clamp(((x + y) * 255 / 10000 + seed * 70) % 256 + noise, 0, 255));
    }
  }
  return img;
}

QString PaperSpec() {
  return QStringLiteral(
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZBENCH.PPD\"\n"
      "*Manufacturer: \"Test\"\n*Product: \"(Bench Printer)\"\n*ModelName: \"Bench Printer\"\n"
      "*ShortNickName: \"Bench Printer\"\n*NickName: \"Bench Printer\"\n"
      "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
      "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
      "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
      "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
      "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
      "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n"
      "*CloseUI: *PageSize\n"
      "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
      "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n"
      "*CloseUI: *PageRegion\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"17 20 580.28 817.89\"\n"
      "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595.28 841.89\"\n"
      "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
      "*DefaultResolution: 600dpi\n*Resolution 600dpi/600 DPI: \"<</HWResolution[600 600]>>setpagedevice\"\n"
      "*CloseUI: *Resolution\n*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n");
}

// Waits for the spooler to finish the job and returns the size of what it wrote.
qint64 SpoolSize() {
  const QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    if (!g_server->JobsPending() && QFileInfo(g_output).size() > 0) return QFileInfo(g_output).size();
    QTest::qWait(20);
  }
  return -1;
}

void PrintOnce(benchmark::State& state, Sheet& sheet, QtPrinter& printer) {
  QFile::remove(g_output);
  PrinterTarget target(printer);
  NoProgress progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  if (PrintSheet(sheet, messenger, target, progress) != PrintOutcome::Printed)
    state.SkipWithError("the job did not print");
}

void BM_DecodeOnePicture(benchmark::State& state) {
  for (auto _ : state) {
    QImage img(g_files[0]);
    benchmark::DoNotOptimize(img.constBits());
  }
}

// arg 0: the camera pictures as loaded; arg 1: pictures already at device size.
void BM_PrintSheet(benchmark::State& state) {
  QtPrinter printer;
  printer.Device().setPrinterName(QStringLiteral("zunela-bench"));
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  const PrintGeometry g = *PrintLayout(sheet);
  const double sx = printer.Device().logicalDpiX() / 1440.0;
  const double sy = printer.Device().logicalDpiY() / 1440.0;
  for (int i = 0; i < kSlots; ++i) {
    QImage img(g_files[size_t(i)]);
    if (state.range(0) == 1) {
      const Rect16& r = g.rects[size_t(i)];
      const int w = int(std::lround((r.x + r.width) * sx)) - int(std::lround(r.x * sx));
      const int h = int(std::lround((r.y + r.height) * sy)) - int(std::lround(r.y * sy));
      img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    sheet.SetSlotPicture(i, img);
  }
  qint64 spool = 0;
  for (auto _ : state) {
    PrintOnce(state, sheet, printer);
    state.PauseTiming();
    spool = SpoolSize();
    state.ResumeTiming();
  }
  state.counters["spool_MB"] = double(spool) / 1e6;
  state.counters["dpi"] = printer.Device().logicalDpiX();
}

}  // namespace

BENCHMARK(BM_DecodeOnePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PrintSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
  auto server = std::make_unique<PrivateCupsServer>();
  server->Export();  // before the first printer lookup
  g_server = server.get();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QImageReader::setAllocationLimit(1024);
  QString why;
  g_output = server->Folder() + QStringLiteral("/out/job.pdf");
  if (!server->Start(&why) || !server->AddQueue(QStringLiteral("zunela-bench"), PaperSpec(), g_output, &why)) {
    std::fprintf(stderr, "no private spooler: %s\n", qPrintable(why));
    return 1;
  }
  for (int i = 0; i < 8; ++i) {
    g_files[size_t(i)] = server->Folder() + QStringLiteral("/photo%1.jpg").arg(i);
    MakePhoto(i).save(g_files[size_t(i)], "JPEG", 90);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_server = nullptr;
  return 0;
}
