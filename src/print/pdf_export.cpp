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
#include "print/qt_printer.h"

#include <QFile>
#include <QPageSize>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace {

// Saves a sheet as a PDF by sending it through the ordinary print path with a PDF device.
// SaveSheetPdf picks the paper and its printable corner, gives both to an ExportPdfOutput, and
// lets PrintSheetPage do the drawing. FinishPdf is a separate pass over a PDF already on disk: it
// corrects the page boxes in memory and hands the result to WriteWholeFile. Paper sizes come in
// millimetres and are converted here, so A4's 210 mm become 595.2756 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

QPageSize::PageSizeId PageSizeId(PaperKind paper) {
  switch (paper) {
    case PaperKind::A4:
      return QPageSize::A4;
    case PaperKind::B5:
      // The JIS size, 182 × 257 mm, not ISO B5, which is 176 × 250 mm.
      return QPageSize::JisB5;
    case PaperKind::Hagaki:
      return QPageSize::Postcard;
  }
  return QPageSize::A4;
}

// Derived from the same page size the device is given, so both describe one paper: A4 gives 9, B5
// gives 13.
int PaperCode(PaperKind paper) { return QPageSize::windowsId(PageSizeId(paper)); }

QPDFObjectHandle Real(double v) { return QPDFObjectHandle::newReal(v, 4); }

}  // namespace

WriteOutcome FinishPdf(const QString& source, const QString& target, QSizeF paperMm) {
  try {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(source).constData());
    const double width = paperMm.width() * kPointsPerMm;
    const double height = paperMm.height() * kPointsPerMm;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      QPDFObjectHandle object = page.getObjectHandle();
      QPDFObjectHandle box = page.getMediaBox();
      if (!box.isRectangle()) throw std::runtime_error("page without a media box");
      // The content is laid out downwards from the box's top edge: that edge stays.
      const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
      // With a box of 0 0 595 842 and A4's height of 841.8898 points, the lower edge moves to
      // 0.1102 and the right one to 595.2756, while 842 stays.
      object.replaceKey("/MediaBox",
                        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                            Real(r.llx), Real(r.ury - height), Real(r.llx + width), Real(r.ury)}));
      // Viewers fall back to the media box when these are absent; left at their old size they
      // could still crop the page.
      for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
        object.removeKey(key);
    }
    // This replaces the whole dictionary, so other viewer preferences in the source are dropped.
    pdf.getRoot().replaceKey("/ViewerPreferences",
                             QPDFObjectHandle::parse("<< /PrintScaling /None >>"));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // The bytes are not copied: the buffer has to outlive the write below.
    const QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    return WriteWholeFile(target, {bytes});
  } catch (const std::exception& e) {
    WriteOutcome failed;
    failed.why = QString::fromLocal8Bit(e.what());
    return failed;
  }
}

bool SaveSheetPdf(const Sheet& sheet, const QString& path, Messenger& messenger,
                  PrintProgress& progress, QPointF fineOffsetMm) {
  const auto paper = sheet.Paper();
  if (!paper) {
    messenger.Inform(kPdfFailedMessage);
    return false;
  }
  QtPrinter pdf;
  QPrinter& device = pdf.Device();
  device.setOutputFormat(QPrinter::PdfFormat);
  // This is only the page the engine lays out; the exact size reaches the output separately, in
  // millimetres.
  device.setPageSize(QPageSize(PageSizeId(*paper)));
  device.setPageOrientation(QPageLayout::Portrait);
  // Where the sheet's printer prints this paper, whatever paper it is set to now; the
  // paper's own corner when the printer has no such paper.
  const PrinterCaps* printer = sheet.Printer();
  const QPointF corner =
      printer ? printer->PrintableCornerMm(PaperCode(*paper)).value_or(QPointF()) : QPointF();
  PrinterTarget target(pdf, std::make_unique<ExportPdfOutput>(path, PaperSizeMm(*paper), corner));
  target.SetFineOffsetMm(fineOffsetMm);
  const PrintResult printed = PrintSheetPage(sheet, target, progress);
  if (printed.outcome != PrintOutcome::Printed) {
    // A name refused (not a regular file) is named; any other failure is the same one.
    messenger.Inform(printed.reason.isEmpty() ? kPdfFailedMessage
                                              : kPdfFailedMessage + u'\n' + printed.reason);
    return false;
  }
  return true;
}
