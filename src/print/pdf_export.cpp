// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/pdf_export.h"

#include "core/messenger.h"
#include "core/printer_caps.h"
#include "core/whole_file.h"
#include "layout/sheet.h"
#include "print/page_output.h"
#include "print/pdf_pictures.h"
#include "print/print_job.h"
#include "print/printer_target.h"
#include "print/printing_libraries.h"
#include "print/qt_printer.h"

#include <QFile>
#include <QPageSize>

namespace {

QPageSize::PageSizeId PageSizeId(PaperKind paper) {
  switch (paper) {
    case PaperKind::A4:
      return QPageSize::A4;
    case PaperKind::B5:
      return QPageSize::JisB5;
    case PaperKind::Hagaki:
      return QPageSize::Postcard;
  }
  return QPageSize::A4;
}

int PaperCode(PaperKind paper) { return QPageSize::windowsId(PageSizeId(paper)); }

}  // namespace

WriteOutcome FinishPdf(const QString& source, const QString& target, QSizeF paperMm) {
  WriteOutcome failed;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&failed.why);
  QByteArray bytes;
  if (!libraries || !libraries->ExactPaperPdf(source, paperMm, &bytes, &failed.why)) return failed;
  return WriteWholeFile(target, {bytes});
}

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
  device.setPageSize(QPageSize(PageSizeId(*paper)));
  device.setPageOrientation(QPageLayout::Portrait);
  // Where the sheet's printer prints this paper, whatever paper it is set to now; the
  // paper's own corner when the printer has no such paper.
  const PrinterCaps* printer = sheet.Printer();
  const QPointF corner =
      printer ? printer->PrintableCornerMm(PaperCode(*paper)).value_or(QPointF()) : QPointF();
  PrinterTarget target(pdf, std::make_unique<ExportPdfOutput>(path, PaperSizeMm(*paper), corner));
  target.SetFineOffsetMm(fineOffsetMm);
  target.SetPrinterScale(printerScale);
  const PrintResult printed = PrintSheetPage(sheet, target, progress);
  if (printed.outcome != PrintOutcome::Printed) {
    // A name refused (not a regular file) is named; any other failure is the same one.
    messenger.Inform(printed.reason.isEmpty() ? kPdfFailedMessage
                                              : kPdfFailedMessage + u'\n' + printed.reason);
    return false;
  }
  return true;
}
