// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/qt_printer.h"

#include "core/twips.h"
#include "print/cups_spooler.h"
#include "print/ppd_media.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

QtPrinter::QtPrinter() = default;

QPrinter& QtPrinter::Made() const {
  if (!m_printer) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Printing stays inside the printable area: the painter origin is its corner.
    m_printer->setFullPage(false);
    if (m_printer->resolution() != kPrintDpi) m_printer->setResolution(kPrintDpi);
  }
  return *m_printer;
}

void QtPrinter::UsePrintResolution() {
  if (Device().resolution() != kPrintDpi) Device().setResolution(kPrintDpi);
}

void QtPrinter::UseMinimumMargins() {
  QPageLayout layout = Device().pageLayout();
  if (layout.margins() == layout.minimumMargins()) return;
  layout.setMargins(layout.minimumMargins());
  Device().setPageLayout(layout);
}

QString QtPrinter::QueueName() const {
  return Device().outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF")
                                                        : Device().printerName();
}

bool QtPrinter::Available() const {
  if (Device().outputFormat() == QPrinter::PdfFormat) return !Device().outputFileName().isEmpty();
  return !Device().printerName().isEmpty() && Device().isValid();
}

int QtPrinter::PaperCode() const {
  if (!Available()) return 0;
  return Device().pageLayout().pageSize().windowsId();
}

int QtPrinter::PhysicalOffsetX() const {
  if (!Available()) return 0;
  const QRectF page = Device().pageRect(QPrinter::DevicePixel);
  const QRectF paper = Device().paperRect(QPrinter::DevicePixel);
  return int(std::lround(page.left() - paper.left()));
}

int QtPrinter::PhysicalOffsetY() const {
  if (!Available()) return 0;
  const QRectF page = Device().pageRect(QPrinter::DevicePixel);
  const QRectF paper = Device().paperRect(QPrinter::DevicePixel);
  return int(std::lround(page.top() - paper.top()));
}

int QtPrinter::LogPixelsX() const { return Available() ? Device().logicalDpiX() : 0; }
int QtPrinter::LogPixelsY() const { return Available() ? Device().logicalDpiY() : 0; }

int QtPrinter::HorzSizeMm() const {
  if (!Available()) return 0;
  return int(std::lround(Device().pageRect(QPrinter::Millimeter).width()));
}

int QtPrinter::VertSizeMm() const {
  if (!Available()) return 0;
  return int(std::lround(Device().pageRect(QPrinter::Millimeter).height()));
}

std::optional<QPointF> QtPrinter::PrintableCornerMm(int paperCode) const {
  if (!Available()) return std::nullopt;
  const QPageSize::PageSizeId wanted = QPageSize::id(paperCode);
  const bool current = Device().pageLayout().pageSize().id() == wanted;
  if (Device().outputFormat() == QPrinter::NativeFormat) {
    // Our own fetch first, under its deadline: Qt's list of the queue's sizes asks the
    // scheduler too, and waits minutes on a frozen one.
    QString silent;
    const QByteArray ppd = CupsSpooler(Device().printerName()).Ppd(&silent);
    if (!silent.isEmpty()) return std::nullopt;
    QString key;
    for (const QPageSize& size : QPrinterInfo(Device()).supportedPageSizes())
      if (size.id() == wanted) key = size.key();
    if (key.isEmpty()) return std::nullopt;
    if (const auto media = PpdMediaFor(ppd, key))
      return media->cornerPt * kMmPerInch / kPointsPerInch;
  }
  if (!current) return std::nullopt;
  const QMarginsF margins = Device().pageLayout().margins(QPageLayout::Millimeter);
  return QPointF(margins.left(), margins.top());
}
