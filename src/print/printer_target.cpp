// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_target.h"

#include "page/derived_pictures.h"
#include "print/qt_printer.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <new>

namespace {

// Scaled first: the fine offset is what the printer's scale leaves.
void MoveAsTheJob(PagePlacement& placement, QPointF fineOffsetMm, QPointF printerScale,
                  const QPrinter& device) {
  placement.UndoPrinterScale(printerScale);
  placement.MoveCorner(fineOffsetMm, device.logicalDpiX(), device.logicalDpiY());
}

}  // namespace

std::optional<PagePlacement> ExpectedJobPlacement(const QtPrinter& printer, QPointF fineOffsetMm,
                                                  QPointF printerScale) {
  if (!printer.Usable()) return std::nullopt;
  const QPrinter& device = printer.Device();
  PagePlacement placement =
      device.outputFormat() == QPrinter::NativeFormat
          ? QueuePlacement(device, printer.QueuePpd())
          : PagePlacement::FromPrintableCorner(device.logicalDpiX(), device.logicalDpiY());
  MoveAsTheJob(placement, fineOffsetMm, printerScale, device);
  return placement;
}

PrinterTarget::PrinterTarget(QtPrinter& printer) : m_printer(printer) {}

PrinterTarget::PrinterTarget(QtPrinter& printer, std::unique_ptr<PageOutput> output)
    : m_printer(printer), m_output(std::move(output)), m_outputChosen(true) {}

PrinterTarget::~PrinterTarget() {
  if (m_open) m_output->Abandon(m_printer.Device());
}

PrintTarget::Result PrinterTarget::Begin() {
  if (!m_output || !m_outputChosen) {
    if (!m_printer.Available()) return Result::NoPrinter;
    if (m_printer.Device().outputFormat() == QPrinter::NativeFormat) {
      m_output = std::make_unique<QueueOutput>();
    } else {
      m_output = std::make_unique<DialogPdfOutput>();
    }
  }
  m_printer.UsePrintResolution();
  m_printer.UseQueueColour();
  QPrinter& device = m_printer.Device();
  if (!m_documentName.isEmpty()) device.setDocName(m_documentName);
  m_reason.clear();
  m_pdfPictures.Clear();
  if (!m_output->Open(device, &m_placement, &m_reason)) {
    m_output->Abandon(device);
    RestoreDevice();
    return Result::Failed;
  }
  m_open = true;
  MoveAsTheJob(m_placement, m_fineOffsetMm, m_printerScale, device);
  // A grey job is written without loss by the engine: it keeps its own way then.
  m_pdfJpegs = device.colorMode() == QPrinter::Color;
  if (!m_painter->begin(&device)) {
    Close(false);
    return Result::Failed;
  }
  m_painter->resetTransform();
  return Result::Ok;
}

void PrinterTarget::DrawPicture(const QImage& picture, const Rect16& twips) {
  if (!picture.isNull()) DrawPhoto(Photo(picture), twips);
}

void PrinterTarget::DrawPhoto(const Photo& picture, const Rect16& twips) {
  if (!m_painter->isActive() || picture.IsNull()) return;
  const QRectF device = m_placement.Rounded(twips);
  if (device.isEmpty()) return;
  // Resampled once to the pixels it is drawn on: the spool then grows with the printed
  // area, not with the camera's pixel count, and the engine has nothing to stretch.
  // Prepared pictures are made at this size from the placement the job was expected to
  // have; a job placed otherwise makes its own.
  using Use = DerivedPictures::Use;
  const QSize size = m_placement.PictureSize(twips, m_printer.Device().logicalDpiX(),
                                             m_printer.Device().logicalDpiY());
  if (size.isEmpty()) return;
  const QSizeF shape = m_placement.PictureShape(twips, m_printer.Device().logicalDpiX(),
                                                m_printer.Device().logicalDpiY());
  const DerivedPictures::Derived prepared =
      m_pictures
          ? m_pictures->GetAll(Use::Print, picture, size, shape)
          : DerivedPictures::Derived{DerivedPictures::Derive(Use::Print, picture, size, shape), {}};
  const QImage& scaled = prepared.picture;
  if (scaled.isNull()) {
    // Memory ran out only when the photo's pixels and the printed picture find no room
    // together; else its data is bad.
    const QImage whole(picture.Size(), QImage::Format_RGB32);
    const QImage printed(size, QImage::Format_RGB32);
    if (whole.isNull() || printed.isNull()) throw std::bad_alloc();
    throw PhotoNotDecoded();
  }
  if (m_pdfJpegs) {
    QByteArray jpeg =
        prepared.pdfJpeg.isEmpty() ? DerivedPictures::PdfJpeg(scaled) : prepared.pdfJpeg;
    if (!jpeg.isEmpty()) {
      const QImage standIn = m_pdfPictures.Add(std::move(jpeg), scaled.size());
      // Kept whole by the engine, so that its data can be found again.
      m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
      m_painter->drawImage(device, standIn);
      m_painter->setRenderHint(QPainter::LosslessImageRendering, false);
      return;
    }
  }
  m_painter->drawImage(device, scaled);
}

void PrinterTarget::SetFont(const QFont& font, const QColor& color) {
  if (!m_painter->isActive()) return;
  // Point sizes are taken against the printer's resolution by the painter's device.
  m_painter->setFont(QFont(font, &m_printer.Device()));
  m_painter->setPen(color);
}

void PrinterTarget::PrintText(const QString& text, const Point16& twips) {
  if (!m_painter->isActive() || text.isEmpty()) return;
  const QFontMetricsF metrics(m_painter->font(), &m_printer.Device());
  m_painter->drawText(
      QPointF(m_placement.DeviceX(twips.x), m_placement.DeviceY(twips.y) + metrics.ascent()), text);
}

void PrinterTarget::FillRect(const Rect16& twips, const QColor& color) {
  if (!m_painter->isActive()) return;
  // The same edges as a picture's, so an outline covers a picture's edges.
  const QRectF device = m_placement.Rounded(twips);
  if (device.isEmpty()) return;
  m_painter->fillRect(device, color);
}

PrintTarget::Result PrinterTarget::End() {
  if (!m_painter->isActive()) return Result::Failed;
  QPrinter& device = m_printer.Device();
  const bool ended = m_painter->end();
  const bool failed = !ended || device.printerState() == QPrinter::Error;
  return Close(!failed) ? Result::Ok : Result::Failed;
}

bool PrinterTarget::Close(bool finish) {
  QPrinter& device = m_printer.Device();
  bool finished = false;
  if (finish) {
    finished = m_output->Finish(device, m_pdfPictures, &m_reason);
  } else {
    m_output->Abandon(device);
  }
  m_open = false;
  RestoreDevice();
  return finished;
}

void PrinterTarget::RestoreDevice() { m_printer.Device().setFullPage(false); }

void PrinterTarget::Abandon() {
  if (!m_painter->isActive()) return;
  m_printer.Device().abort();
  try {
    m_painter->end();
  } catch (const std::bad_alloc&) {
    // Ending a page needs memory too. A painter that cannot end is let go rather
    // than ended again by its destructor, where a second failure would abort.
    if (m_painter->isActive()) (void)m_painter.release();
    m_painter = std::make_unique<QPainter>();
  }
  Close(false);
}
