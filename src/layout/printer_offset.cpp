// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/printer_offset.h"

#include "core/printer_caps.h"
#include "layout/numbers.h"

// Finds where printing can start on one axis, in mm: the printer's stated corner first, else its
// pixel offset over its resolution.
double PrinterOffsetMmExact(const PrinterCaps* printer, Axis axis) {
  if (printer == nullptr || !printer->Available()) return 0.0;
  const bool h = axis == Axis::Horizontal;
  // The corner the print itself starts from, where the printer knows it exactly.
  if (const auto corner = printer->StatedCornerMm()) return h ? corner->x() : corner->y();
  const double offset = h ? printer->PhysicalOffsetX() : printer->PhysicalOffsetY();
  const double resolution = h ? printer->LogPixelsX() : printer->LogPixelsY();
  if (resolution <= 0) return 0.0;
  // 100 pixels at 600 per inch: 236.2 per cm, so 0.423 cm or 4.23 mm, which PrinterOffsetMm rounds
  // to 4.
  return offset / (resolution / 2.54) * 10;
}

int PrinterOffsetMm(const PrinterCaps* printer, Axis axis) {
  return static_cast<int>(numbers::RoundEven(PrinterOffsetMmExact(printer, axis)));
}
