// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/qt_printer.h"

#include "print/cups_spooler.h"
#include "print/ppd_media.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

QtPrinter::QtPrinter() : m_printer(QPrinter::HighResolution) {
  // Printing stays inside the printable area: the painter origin is its corner.
  m_printer.setFullPage(false);
  UsePrintResolution();
}

void QtPrinter::UsePrintResolution() {
  if (m_printer.resolution() != kPrintDpi) m_printer.setResolution(kPrintDpi);
}

void QtPrinter::UseMinimumMargins() {
  QPageLayout layout = m_printer.pageLayout();
  if (layout.margins() == layout.minimumMargins()) return;
  layout.setMargins(layout.minimumMargins());
  m_printer.setPageLayout(layout);
}

bool QtPrinter::Available() const {
  if (m_printer.outputFormat() == QPrinter::PdfFormat) return !m_printer.outputFileName().isEmpty();
  return !m_printer.printerName().isEmpty() && m_printer.isValid();
}

int QtPrinter::PaperCode() const {
  if (!Available()) return 0;
  return m_printer.pageLayout().pageSize().windowsId();
}

int QtPrinter::PhysicalOffsetX() const {
  if (!Available()) return 0;
  const QRectF page = m_printer.pageRect(QPrinter::DevicePixel);
  const QRectF paper = m_printer.paperRect(QPrinter::DevicePixel);
  return int(std::lround(page.left() - paper.left()));
}

int QtPrinter::PhysicalOffsetY() const {
  if (!Available()) return 0;
  const QRectF page = m_printer.pageRect(QPrinter::DevicePixel);
  const QRectF paper = m_printer.paperRect(QPrinter::DevicePixel);
  return int(std::lround(page.top() - paper.top()));
}

int QtPrinter::LogPixelsX() const { return Available() ? m_printer.logicalDpiX() : 0; }
int QtPrinter::LogPixelsY() const { return Available() ? m_printer.logicalDpiY() : 0; }

int QtPrinter::HorzSizeMm() const {
  if (!Available()) return 0;
  return int(std::lround(m_printer.pageRect(QPrinter::Millimeter).width()));
}

int QtPrinter::VertSizeMm() const {
  if (!Available()) return 0;
  return int(std::lround(m_printer.pageRect(QPrinter::Millimeter).height()));
}

std::optional<QPointF> QtPrinter::PrintableCornerMm(int paperCode) const {
  if (!Available()) return std::nullopt;
  const QPageSize::PageSizeId wanted = QPageSize::id(paperCode);
  const bool current = m_printer.pageLayout().pageSize().id() == wanted;
  if (m_printer.outputFormat() == QPrinter::NativeFormat) {
    QString key;
    for (const QPageSize& size : QPrinterInfo(m_printer).supportedPageSizes())
      if (size.id() == wanted) key = size.key();
    if (key.isEmpty()) return std::nullopt;
    if (const auto media = PpdMediaFor(CupsSpooler(m_printer.printerName()).Ppd(), key))
      return media->cornerPt * 25.4 / 72.0;
  }
  if (!current) return std::nullopt;
  const QMarginsF margins = m_printer.pageLayout().margins(QPageLayout::Millimeter);
  return QPointF(margins.left(), margins.top());
}
