#include "print/printer_target.h"

#include "print/derived_pictures.h"
#include "print/qt_printer.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>

#include <cmath>
#include <new>

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

PrinterTarget::PrinterTarget(QtPrinter& printer) : m_printer(printer) {}

PrinterTarget::PrinterTarget(QtPrinter& printer, QPointF paperOriginMm)
    : m_printer(printer), m_paperOriginMm(paperOriginMm) {}

PrintTarget::Result PrinterTarget::Begin() {
  if (!m_printer.Available()) return Result::NoPrinter;
  m_printer.UsePrintResolution();
  QPrinter& device = m_printer.Device();
  // The printable area's corner is the paint origin only outside full-page mode;
  // a set-up dialog may have switched it. A page standing for a printer is drawn
  // whole, its origin placed here: the engine would round its margins to points.
  device.setFullPage(m_paperOriginMm.has_value());
  if (!m_documentName.isEmpty()) device.setDocName(m_documentName);
  m_reason.clear();
  m_spooler.reset();
  if (device.outputFormat() == QPrinter::NativeFormat) {
    // A queue that refuses jobs, or a scheduler that is gone or frozen, is found out
    // before anything is drawn; the print engine itself would wait for minutes.
    m_spooler.emplace(device.printerName());
    m_reason = m_spooler->Refusal();
    if (!m_reason.isEmpty()) return Result::Failed;
  }
  if (!m_painter->begin(&device)) return Result::Failed;
  m_painter->resetTransform();
  m_scaleX = device.logicalDpiX() / kTwipsPerInch;
  m_scaleY = device.logicalDpiY() / kTwipsPerInch;
  if (m_paperOriginMm) {
    m_originX = m_paperOriginMm->x() * device.logicalDpiX() / 25.4;
    m_originY = m_paperOriginMm->y() * device.logicalDpiY() / 25.4;
  }
  return Result::Ok;
}

void PrinterTarget::DrawPicture(const QImage& picture, const Rect16& twips) {
  if (!m_painter->isActive() || picture.isNull()) return;
  const QRect device = DeviceRect(twips);
  if (device.isEmpty()) return;
  // Resampled once to the device size: the spool then grows with the printed area,
  // not with the camera's pixel count, and the engine never rescales it.
  using Use = DerivedPictures::Use;
  const QSize size = device.size();
  const QImage scaled = m_pictures ? m_pictures->Get(Use::Print, picture, size)
                                   : DerivedPictures::Derive(Use::Print, picture, size);
  // A picture that could not be made means memory ran out.
  if (scaled.isNull()) throw std::bad_alloc();
  if (m_paperOriginMm) {
    // A page standing for a printer is drawn in vectors, not pixels: its edges stay
    // exactly where the geometry puts them.
    m_painter->drawImage(ExactRect(twips), scaled);
  } else {
    m_painter->drawImage(device.topLeft(), scaled);
  }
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
  m_painter->drawText(QPointF(DeviceX(twips.x), DeviceY(twips.y) + metrics.ascent()), text);
}

void PrinterTarget::FillRect(const Rect16& twips, const QColor& color) {
  if (!m_painter->isActive()) return;
  // The same edges as a picture's, so an outline covers a picture's edges.
  const QRect device = DeviceRect(twips);
  if (device.isEmpty()) return;
  if (m_paperOriginMm) {
    m_painter->fillRect(ExactRect(twips), color);
  } else {
    m_painter->fillRect(device, color);
  }
}

// Edges are rounded, not the size, so neighbouring rectangles keep their gaps exact.
// Without a paper origin these are the edges of PrintDeviceRect, the size the
// prepared pictures were made at.
QRect PrinterTarget::DeviceRect(const Rect16& twips) const {
  const int left = int(std::lround(DeviceX(twips.x)));
  const int top = int(std::lround(DeviceY(twips.y)));
  const int right = int(std::lround(DeviceX(double(twips.x) + twips.width)));
  const int bottom = int(std::lround(DeviceY(double(twips.y) + twips.height)));
  return QRect(left, top, right - left, bottom - top);
}

QRectF PrinterTarget::ExactRect(const Rect16& twips) const {
  return QRectF(
      QPointF(DeviceX(twips.x), DeviceY(twips.y)),
      QPointF(DeviceX(double(twips.x) + twips.width), DeviceY(double(twips.y) + twips.height)));
}

PrintTarget::Result PrinterTarget::End() {
  if (!m_painter->isActive()) return Result::Failed;
  const bool ended = m_painter->end();
  if (!ended || m_printer.Device().printerState() == QPrinter::Error) return Result::Failed;
  if (m_printer.Device().outputFormat() == QPrinter::PdfFormat) return CheckPdfFile();
  if (m_spooler) {
    m_reason = m_spooler->Arrived();
    if (!m_reason.isEmpty()) return Result::Failed;
  }
  return Result::Ok;
}

// The PDF engine reports no failed write (a full disk): a file without its end
// marker is a broken one and goes, so that nobody takes it for the sheet.
PrintTarget::Result PrinterTarget::CheckPdfFile() {
  const QString path = m_printer.Device().outputFileName();
  QFile file(path);
  bool complete = false;
  if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
    file.seek(std::max<qint64>(0, file.size() - 64));
    complete = file.readAll().contains("%%EOF");
  }
  file.close();
  if (complete) return Result::Ok;
  QFile::remove(path);
  m_reason =
      QStringLiteral("PDFファイル「%1」を書き込めませんでした。ディスクの空きを確かめてください。")
          .arg(QFileInfo(path).fileName());
  return Result::Failed;
}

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
  if (m_printer.Device().outputFormat() == QPrinter::PdfFormat) {
    QFile::remove(m_printer.Device().outputFileName());
  }
}
