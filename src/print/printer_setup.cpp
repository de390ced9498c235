// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_setup.h"

#include "layout/sheet.h"
#include "print/paper_detection.h"
#include "print/printer_dialog.h"
#include "print/qt_printer.h"

// Runs the printer dialog and copies the paper detected afterwards into the sheet; when detection
// finds none, the sheet's text stays.
bool DetectPrinterPaper(const QtPrinter& printer, Sheet& sheet) {
  const std::optional<QString> paper = DetectPaper(&printer);
  if (!paper) return false;
  sheet.SetPrinterPaperText(*paper);
  return true;
}

bool SetUpPrinter(QtPrinter& printer, PrinterDialog& dialog, Sheet& sheet) {
  printer.UseQueueColour();
  // Read before the dialog, which can switch the printer to another queue.
  const QString queueBefore = printer.Device().printerName();
  // Cancelling skips the remaining steps and the detection.
  if (!dialog.Run(printer.Device())) return false;
  printer.NoteDialogColour(queueBefore);
  printer.UsePrintResolution();
  printer.UseMinimumMargins();
  printer.ForgetQueue();
  return DetectPrinterPaper(printer, sheet);
}
