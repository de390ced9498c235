// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/pdf_export.h"

#include "core/messenger.h"
#include "core/printer_caps.h"
#include "layout/paper_table.h"
#include "layout/sheet.h"
#include "print/page_output.h"
#include "print/print_job.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QPageSize>

bool SaveSheetPdf(const Sheet& sheet, const QString& path, Messenger& messenger,
                  PrintProgress& progress, QPointF fineOffsetMm, QPointF printerScale) {
  const auto paper = sheet.Paper();
  if (!paper) {
    messenger.Inform(kPdfFailedMessage);
    return false;
  }
  QtPrinter pdf;
  QPrinter& device = pdf.Device();
  device.setOutputFormat(QPrinter::PdfFormat);
  device.setPageSize(QPageSize(Facts(*paper).pageSize));
  device.setPageOrientation(QPageLayout::Portrait);
  // Where the sheet's printer prints this paper, whatever paper it is set to now; the
  // paper's own corner when the printer has no such paper.
  const PrinterCaps* printer = sheet.Printer();
  const QPointF corner =
      printer ? printer->PrintableCornerMm(Facts(*paper).printerCode).value_or(QPointF())
              : QPointF();
  PrinterTarget target(pdf, std::make_unique<ExportPdfOutput>(path, PaperSizeMm(*paper), corner));
  target.SetFineOffsetMm(fineOffsetMm);
  target.SetPrinterScale(printerScale);
  PrintResult printed = PrintSheetPage(sheet, target, progress);
  if (!printed.undecoded.isEmpty()) {
    if (!messenger.AskOkCancel(UndecodedQuestion(sheet, printed.undecoded))) return false;
    printed = PrintSheetPage(sheet, target, progress, PrintMode::Pictures, printed.undecoded);
  }
  if (printed.outcome != PrintOutcome::Printed) {
    // A name refused (not a regular file) is named; any other failure is the same one.
    messenger.Inform(printed.reason.isEmpty() ? kPdfFailedMessage
                                              : kPdfFailedMessage + u'\n' + printed.reason);
    return false;
  }
  return true;
}
