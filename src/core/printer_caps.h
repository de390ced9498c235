// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/twips.h"

#include <QPointF>

#include <optional>

// What the program needs to know about the current printer. Offsets are device
// pixels, resolutions pixels per inch, printable sizes whole millimetres.
class PrinterCaps {
 public:
  virtual ~PrinterCaps() = default;

  // False when there is no printer at all; every other answer is then 0.
  virtual bool Available() const = 0;
  // The standard paper size code of the current setting (9 A4, 13 B5, 43 postcard, ...).
  virtual int PaperCode() const = 0;
  virtual int PhysicalOffsetX() const = 0;  // PHYSICALOFFSETX
  virtual int PhysicalOffsetY() const = 0;  // PHYSICALOFFSETY
  virtual int LogPixelsX() const = 0;       // LOGPIXELSX
  virtual int LogPixelsY() const = 0;       // LOGPIXELSY
  virtual int HorzSizeMm() const = 0;       // HORZSIZE: printable width
  virtual int VertSizeMm() const = 0;       // VERTSIZE: printable height

  // A printer there with a resolution: what every page computation needs of it.
  bool Usable() const { return Available() && LogPixelsX() > 0 && LogPixelsY() > 0; }

  // The printable area's top-left corner in millimetres from the paper's, unrounded,
  // on the paper of that code; empty when the printer has no such paper. Known here
  // for the current paper only.
  virtual std::optional<QPointF> PrintableCornerMm(int paperCode) const {
    if (!Usable() || paperCode != PaperCode()) return std::nullopt;
    return QPointF(PhysicalOffsetX() * kMmPerInch / LogPixelsX(),
                   PhysicalOffsetY() * kMmPerInch / LogPixelsY());
  }
  // The current paper's corner exactly as the printer states it, where it does (a
  // CUPS queue's PPD); the device-pixel offsets above round it.
  virtual std::optional<QPointF> StatedCornerMm() const { return std::nullopt; }
};
