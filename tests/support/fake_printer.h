// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/printer_caps.h"

// A printer whose capabilities the test sets.
class FakePrinter : public PrinterCaps {
 public:
  bool available = true;
  int paperCode = 9;
  int offsetX = 0;
  int offsetY = 0;
  int dpiX = 600;
  int dpiY = 600;
  int horzMm = 210;
  int vertMm = 297;

  // Both offsets at whole millimetres on a 254-dpi printer (ten pixels a millimetre),
  // so that PrinterOffsetMm gives exactly mm.
  static FakePrinter WithOffsetsMm(int mm) {
    FakePrinter p;
    p.dpiX = p.dpiY = 254;  // 10 pixels per millimetre
    p.offsetX = p.offsetY = mm * 10;
    return p;
  }

  bool Available() const override { return available; }
  int PaperCode() const override { return available ? paperCode : 0; }
  int PhysicalOffsetX() const override { return available ? offsetX : 0; }
  int PhysicalOffsetY() const override { return available ? offsetY : 0; }
  int LogPixelsX() const override { return available ? dpiX : 0; }
  int LogPixelsY() const override { return available ? dpiY : 0; }
  int HorzSizeMm() const override { return available ? horzMm : 0; }
  int VertSizeMm() const override { return available ? vertMm : 0; }
};
