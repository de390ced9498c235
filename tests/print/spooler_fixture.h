// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "page_measure.h"

#include "layout/sheet.h"
#include "print/qt_printer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>

// What the tests that print through the private scheduler share: its queues' borders,
// the page measured at one resolution, and a sheet of coloured pictures on a queue.
namespace spooler {

// The queue's unprintable border in points, different on every side so that a
// swapped or doubled offset shows.
constexpr double kLeftPt = 17, kBottomPt = 20, kRightPt = 15, kTopPt = 24;
constexpr int kDpi = 600;
constexpr double kToleranceMm = 0.15;
// A picture edge on the queue's own page: the device's pixel grid and the rasteriser's.
constexpr double kExactToleranceMm = 0.03;

using page_measure::Border;
constexpr Border kSameBorder{kLeftPt, kBottomPt, kRightPt, kTopPt};
// A4, B5, postcard: the postcard's left border is 3 pt (1.06 mm) wider than A4's.
constexpr std::array<Border, 3> kPaperBorders{Border{12, 14, 12, 16}, Border{13, 17, 13, 19},
                                              Border{15, 20, 15, 22}};

inline double PxToMm(double px) { return px * 25.4 / kDpi; }

// A queue's PPD with borders in the order A4, B5, postcard.
QString Ppd(const std::array<Border, 3>& borders = {kSameBorder, kSameBorder, kSameBorder});

// Why the private scheduler cannot run the test (no scheduler, no ghostscript, or its
// own reason); empty once it runs.
QString StartScheduler();

// The spooled page at kDpi; null when the rasteriser fails. Ghostscript paints an
// image over exactly the pixels it covers; the other rasteriser at hand widens
// images by a pixel.
QImage Rasterise(const QString& pdf);

// Every slot a picture of its own colour, of the given shape.
void ColourSlots(Sheet& sheet, QSize size);

// A sheet on the printer of a queue, in 小8枚, every slot a picture of its own colour
// of the given shape (none when it is empty).
struct QueueSheet {
  explicit QueueSheet(const QString& queue, QSize picture = QSize(300, 100));

  QtPrinter printer;
  Sheet sheet;
};

}  // namespace spooler
