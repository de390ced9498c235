#pragma once

#include "print/printer_dialog.h"

#include <QPageSize>
#include <QPrinter>

#include <optional>

// Answers the printer set-up dialog; on OK it may first pick a paper, as a user would.
class ScriptedPrinterDialog : public PrinterDialog {
 public:
  bool accept = false;
  std::optional<QPageSize::PageSizeId> paper;
  int runs = 0;

  bool Run(QPrinter& printer) override {
    ++runs;
    if (accept && paper) printer.setPageSize(QPageSize(*paper));
    return accept;
  }
};
