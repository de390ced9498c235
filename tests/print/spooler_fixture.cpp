// SPDX-License-Identifier: GPL-3.0-or-later

#include "spooler_fixture.h"

#include "private_scheduler_main.h"

#include "window_driving.h"

#include <QStandardPaths>

namespace spooler {

QString Ppd(const std::array<Border, 3>& borders) { return page_measure::MarginQueuePpd(borders); }

// The null check comes first because the later steps use the pointer. Ghostscript is looked up
// before Start, so a machine without it never launches the scheduler.
QString StartScheduler() {
  if (PrivateScheduler() == nullptr) return QStringLiteral("no private scheduler");
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
    return QStringLiteral("ghostscript not installed");
  QString why;
  if (!PrivateScheduler()->Start(&why)) return QStringLiteral("scheduler cannot run: ") + why;
  return {};
}

QImage Rasterise(const QString& pdf) {
  return page_measure::Rasterise(pdf, kDpi, QStringLiteral("gs"),
                                 PrivateScheduler()->Folder() + QStringLiteral("/out"));
}

void ColourSlots(Sheet& sheet, QSize size) {
  for (int i = 0; i < kSlots; ++i) {
    QImage img(size, QImage::Format_RGB32);
    // kSlotColours needs an entry for each index below kSlots.
    img.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, img);
  }
}

namespace {
// The printer is on its queue before the sheet first asks it anything.
QtPrinter* OnQueue(QtPrinter& printer, const QString& queue) {
  printer.Device().setPrinterName(queue);
  // Handing back the pointer lets the queue be set inside a member initialiser.
  return &printer;
}
}  // namespace

// Relies on printer being declared before sheet in QueueSheet: members are built in that order, so
// OnQueue gets a finished printer.
QueueSheet::QueueSheet(const QString& queue, QSize picture) : sheet(OnQueue(printer, queue)) {
  sheet.ApplyLayout(LayoutKind::Small8);
  // A default QSize() is -1 by -1 and counts as empty, as does any size with a side of zero.
  if (!picture.isEmpty()) ColourSlots(sheet, picture);
}

}  // namespace spooler
