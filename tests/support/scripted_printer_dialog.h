// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/printer_dialog.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <optional>
#include <vector>

// Answers the printer set-up dialog; on OK it may pick a printer, then papers one after
// another as a user would in the printer's properties, the last one being `paper`.
class ScriptedPrinterDialog : public PrinterDialog {
 public:
  bool accept = false;
  QString printerName;  // empty: the printer stays
  std::vector<QPageSize::PageSizeId> picksBefore;
  std::optional<QPageSize::PageSizeId> paper;
  std::optional<QPrinter::ColorMode> colour;  // the user's choice in the dialog
  int runs = 0;

  bool Run(QPrinter& printer) override {
    ++runs;
    if (!accept) return false;
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    for (QPageSize::PageSizeId pick : picksBefore) printer.setPageSize(QPageSize(pick));
    if (paper) printer.setPageSize(QPageSize(*paper));
    if (colour) printer.setColorMode(*colour);
    return true;
  }
};
