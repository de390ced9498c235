// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/printer_caps.h"

#include <QPrinter>
#include <QString>

#include <memory>

// The session's one printer: the CUPS default queue (or a PDF file, when the user
// picks that in the printer set-up). Set-up, printing, preview and checks all use it.
class QtPrinter : public PrinterCaps {
 public:
  QtPrinter();

  // Made on first use: opening it asks CUPS for the default queue, which the first
  // window does not need.
  QPrinter& Device() { return Made(); }
  const QPrinter& Device() const { return Made(); }
  // Pictures are resampled to this grid. Qt's high resolution (1200) quadruples the
  // spool and the job's time for no visible gain on photo paper, and Qt does not
  // report a queue's own resolutions. Selecting a printer resets it, so it is set
  // again after set-up and before each job.
  static constexpr int kPrintDpi = 600;
  void UsePrintResolution();
  // Qt keeps the margins of an earlier paper or printer when they are wider than the
  // new one's border, which moves the whole print; set-up puts the border back.
  void UseMinimumMargins();

  // The queue's name as the calibration's fine offsets know it: "PDF" for the PDF file.
  QString QueueName() const;

  bool Available() const override;
  int PaperCode() const override;
  int PhysicalOffsetX() const override;
  int PhysicalOffsetY() const override;
  int LogPixelsX() const override;
  int LogPixelsY() const override;
  int HorzSizeMm() const override;
  int VertSizeMm() const override;
  // A queue's corner for any of its papers, exactly as its PPD states it.
  std::optional<QPointF> PrintableCornerMm(int paperCode) const override;

 private:
  QPrinter& Made() const;
  mutable std::unique_ptr<QPrinter> m_printer;
};
