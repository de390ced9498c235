#include "print/printer_target.h"

#include "print/derived_pictures.h"
#include "print/qt_printer.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

PrinterTarget::PrinterTarget(QtPrinter& printer) : m_printer(printer) {}

PrintTarget::Result PrinterTarget::Begin() {
  if (!m_printer.Available()) return Result::NoPrinter;
  m_printer.UsePrintResolution();
  QPrinter& device = m_printer.Device();
  // The printable area's corner is the paint origin only outside full-page mode;
  // a set-up dialog may have switched it.
  device.setFullPage(false);
  if (!m_painter.begin(&device)) return Result::Failed;
  m_painter.resetTransform();
  m_scaleX = device.logicalDpiX() / kTwipsPerInch;
  m_scaleY = device.logicalDpiY() / kTwipsPerInch;
  return Result::Ok;
}

void PrinterTarget::DrawPicture(const QImage& picture, const Rect16& twips) {
  if (!m_painter.isActive() || picture.isNull()) return;
  const QRect device =
      PrintDeviceRect(twips, m_printer.Device().logicalDpiX(), m_printer.Device().logicalDpiY());
  if (device.width() <= 0 || device.height() <= 0) return;
  // Resampled once to the device size: the spool then grows with the printed area,
  // not with the camera's pixel count, and the engine never rescales it.
  using Use = DerivedPictures::Use;
  const QImage scaled = m_pictures ? m_pictures->Get(Use::Print, picture, device.size())
                                   : DerivedPictures::Derive(Use::Print, picture, device.size());
  m_painter.drawImage(device.topLeft(), scaled);
}

void PrinterTarget::SetFont(const QFont& font, const QColor& color) {
  if (!m_painter.isActive()) return;
  // Point sizes are taken against the printer's resolution by the painter's device.
  m_painter.setFont(QFont(font, &m_printer.Device()));
  m_painter.setPen(color);
}

void PrinterTarget::PrintText(const QString& text, const Point16& twips) {
  if (!m_painter.isActive() || text.isEmpty()) return;
  const QFontMetricsF metrics(m_painter.font(), &m_printer.Device());
  m_painter.drawText(QPointF(DeviceX(twips.x), DeviceY(twips.y) + metrics.ascent()), text);
}

PrintTarget::Result PrinterTarget::End() {
  if (!m_painter.isActive()) return Result::Failed;
  const bool ended = m_painter.end();
  if (!ended || m_printer.Device().printerState() == QPrinter::Error) return Result::Failed;
  return Result::Ok;
}
