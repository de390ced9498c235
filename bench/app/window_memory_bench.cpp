// SPDX-License-Identifier: GPL-3.0-or-later

// Peak memory of the whole program while eight slots of one camera's grainy photos are
// filled through the real main window as a user fills them (a click in the file list,
// a click on the slot, at a brisk user's pace), the preview opened and closed, and the
// sheet printed, to the private scheduler's queue or to a PDF file. One row a process:
//   window_memory_bench MP MODE OUTPUT [quick]
//     MP      24, 48 or 96 (6000 x 4000, 8484 x 5656, 12000 x 8000)
//     MODE    stored (as the camera stored them), turned (loaded with the turn box
//             ticked) or exif (the same pixels with EXIF orientation 6)
//     OUTPUT  cups (a queue of a scheduler started here) or pdf
//     quick   the clicks without a pause and the print straight after the last,
//             without the preview: every decode at once
// The photos are the memory benchmark's; making them would weigh on the peak, so a
// process that had to make them starts itself again once they are there.
// Prints one line: the process's peak resident memory after each step, in MB.
#include "print/bench_queue.h"
#include "private_cups_server.h"
#include "real_photos.h"
#include "scripted_messenger.h"

#include "app/main_window.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"
#include "print/qt_printer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A brisk user's pause after each click.
int g_paceMs = 100;

// The process's resident memory now and at its peak so far, in MB.
struct Resident {
  double nowMb = 0;
  double peakMb = 0;
};

Resident ReadResident() {
  Resident r;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const auto kb = [&line] { return line.mid(6).trimmed().split(' ').first().toDouble(); };
    if (line.startsWith("VmRSS:")) r.nowMb = kb() / 1024.0;
    if (line.startsWith("VmHWM:")) r.peakMb = kb() / 1024.0;
  }
  return r;
}

void RunLoop(int ms, const std::function<void()>& work = {}) {
  QEventLoop loop;
  if (work) QTimer::singleShot(0, &loop, work);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QString PhotoFolder() { return QDir::temp().filePath(QStringLiteral("zunela-memory-bench")); }

QSize Pixels(int mp) {
  const int w = mp == 96 ? 12000 : mp == 48 ? 8484 : 6000;
  return {w, w * 2 / 3};
}

// The names intake_memory_bench gives the same photographs.
QString PhotoName(int index, int mp, int orientation) {
  return mp == 24 ? QStringLiteral("p%1-o%2.jpg").arg(index).arg(orientation)
                  : QStringLiteral("p%1-o%2-%3mp.jpg").arg(index).arg(orientation).arg(mp);
}

int Fail(const char* what) {
  std::fprintf(stderr, "window_memory_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc == 5 && std::strcmp(argv[4], "quick") == 0;
  if (argc != 4 && !quick) {
    std::fprintf(stderr, "usage: %s 24|48|96 stored|turned|exif cups|pdf [quick]\n", argv[0]);
    return 2;
  }
  const int mp = std::atoi(argv[1]);
  const QByteArray mode = argv[2];
  const bool cups = std::strcmp(argv[3], "cups") == 0;
  if ((mp != 24 && mp != 48 && mp != 96) ||
      (mode != "stored" && mode != "turned" && mode != "exif") ||
      (!cups && std::strcmp(argv[3], "pdf") != 0))
    return Fail("unknown arguments");
  const int orientation = mode == "exif" ? 6 : 1;

  std::unique_ptr<PrivateCupsServer> server;
  if (cups) {
    server = std::make_unique<PrivateCupsServer>();
    server->Export();  // before the first printer lookup
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  std::array<QString, kSlots> names;
  bool made = false;
  for (int i = 0; i < kSlots; ++i) {
    names[size_t(i)] = PhotoName(i, mp, orientation);
    if (QFileInfo::exists(QDir(PhotoFolder()).filePath(names[size_t(i)]))) continue;
    QImageReader::setAllocationLimit(1024);
    const QSize s = Pixels(mp);
    if (GrainyPhotoFile(PhotoFolder(), names[size_t(i)], i, s.width(), s.height(), orientation)
            .isEmpty())
      return Fail("no photographs: run bench/setup");
    made = true;
  }
  if (made) {
    // Once more without what making them left behind.
    server.reset();
    ::execv("/proc/self/exe", argv);
    return Fail("cannot start again");
  }

  QString why;
  QTemporaryDir program;
  const QString output = cups ? server->Folder() + QStringLiteral("/out/job.pdf")
                              : program.filePath(QStringLiteral("printed.pdf"));
  if (cups && (!server->Start(&why) ||
               !server->AddQueue(QStringLiteral("zunela-bench"), PaperSpec(), output, &why))) {
    std::fprintf(stderr, "no private scheduler: %s\n", qPrintable(why));
    return 1;
  }
  QFile settings(program.filePath(QStringLiteral("zunela.set")));
  settings.open(QIODevice::WriteOnly);
  settings.close();

  // As the program's own main: one printer for the session, also the window's caps.
  QtPrinter printer;
  if (cups) {
    printer.Device().setPrinterName(QStringLiteral("zunela-bench"));
  } else {
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(output);
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
  }
  ScriptedMessenger messenger;
  messenger.fallback = Messenger::Answer::Ok;
  auto window = std::make_unique<MainWindow>(program.path(), &printer, messenger);
  window->SetSessionPrinter(&printer);
  window->SetBeep([] {});
  window->show();
  window->Form_Load();
  window->Item(QStringLiteral("IDA4"))->trigger();
  window->Item(QStringLiteral("IDSmall8"))->trigger();
  window->Browser().OpenFolder(PhotoFolder());
  auto* list = window->findChild<QListWidget*>(QStringLiteral("File1"));
  auto* turnBox = qobject_cast<QCheckBox*>(window->Control(QStringLiteral("Check2")));
  if (list == nullptr || turnBox == nullptr) return Fail("no file list or turn box");
  RunLoop(200);
  if (mode == "turned") {
    QTest::mouseClick(turnBox, Qt::LeftButton, {}, QPoint(8, turnBox->height() / 2));
    RunLoop(g_paceMs);
    if (!turnBox->isChecked()) return Fail("the turn box did not tick");
  }
  const Resident ready = ReadResident();
  if (quick) g_paceMs = 0;

  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kSlots; ++i) {
    const auto found = list->findItems(names[size_t(i)], Qt::MatchExactly);
    if (found.isEmpty()) return Fail("a photo is not in the file list");
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    RunLoop(g_paceMs);
    QTest::mouseClick(window->SlotButton(i), Qt::LeftButton);
    RunLoop(g_paceMs);
  }
  int filled = 0;
  for (int i = 0; i < kSlots; ++i) filled += window->Page().Filled(i) ? 1 : 0;
  const double fillMs = double(clock.elapsed());
  const Resident afterFill = ReadResident();

  // The preview waits for the pictures still being made, then draws the sheet.
  bool previewed = quick;
  if (!quick) {
    RunLoop(g_paceMs, [&] { window->Command5_Click(); });
    PreviewWindow* shown = window->Preview().Window();
    previewed = shown != nullptr && shown->isVisible();
    if (shown != nullptr) shown->close();
    RunLoop(g_paceMs);
  }
  const double previewMs = double(clock.elapsed());
  const Resident afterPreview = ReadResident();

  QFile::remove(output);
  RunLoop(g_paceMs, [&] { window->Command1_Click(); });
  const QDeadlineTimer deadline(180000);
  while (!deadline.hasExpired() &&
         ((server && server->JobsPending()) || QFileInfo(output).size() == 0))
    QTest::qWait(20);
  const double printedKb = double(QFileInfo(output).size()) / 1024.0;
  const double printMs = double(clock.elapsed());
  RunLoop(500);
  const Resident afterPrint = ReadResident();

  std::printf(
      "window_memory MP:%d mode:%s out:%s%s slots=%d previewed=%d printed_kB=%.0f messages=%lld "
      "ready_MB=%.1f filled_peak_MB=%.1f previewed_peak_MB=%.1f printed_peak_MB=%.1f "
      "end_MB=%.1f fill_ms=%.0f preview_done_ms=%.0f print_done_ms=%.0f\n",
      mp, mode.constData(), cups ? "cups" : "pdf", quick ? " quick" : "", filled, previewed ? 1 : 0,
      printedKb, qlonglong(messenger.shown.size()), ready.nowMb, afterFill.peakMb,
      afterPreview.peakMb, afterPrint.peakMb, afterPrint.nowMb, fillMs, previewMs, printMs);
  for (const QString& m : messenger.shown) std::fprintf(stderr, "message: %s\n", qPrintable(m));
  window.reset();
  if (filled != kSlots || !previewed || printedKb <= 0) return Fail("the session did not finish");
  return 0;
}
