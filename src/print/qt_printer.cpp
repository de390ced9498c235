// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/qt_printer.h"

#include "core/twips.h"
#include "print/cups_spooler.h"
#include "print/ppd_media.h"
#include "print/spooler_silence.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

QtPrinter::QtPrinter() = default;

// The printer is made on the first call and kept, so choices made in the dialog last for later
// jobs. Const queries may be the first to need it, which is why it is made in a const method.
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
  // This changes a copy of the layout; the printer takes it over only with setPageLayout.
  layout.setMargins(layout.minimumMargins());
  Device().setPageLayout(layout);
}

QString QtPrinter::QueueName() const {
  return Device().outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF")
                                                        : Device().printerName();
}

void QtPrinter::UseQueueColour() {
  QPrinter& device = Device();
  if (m_greyChosen || device.colorMode() == QPrinter::Color) return;
  if (device.outputFormat() == QPrinter::NativeFormat &&
      !QPrinterInfo(device).supportedColorModes().contains(QPrinter::Color))
    return;
  device.setColorMode(QPrinter::Color);
}

void QtPrinter::NoteDialogColour(const QString& queueBefore) {
  // The dialog opened in colour on a colour queue: grey on the same queue is the
  // user's; grey after a change of queue may be Qt's carry-over.
  m_greyChosen =
      Device().colorMode() == QPrinter::GrayScale && Device().printerName() == queueBefore;
}

// A PDF file needs only a file name to count as available; a queue needs a name and a valid
// printer. The queries below return 0 or nothing when this is false.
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
  // The printable area's left edge measured from the paper's left edge, in whole device pixels.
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
  if (const auto media = QueueMedia(PaperCode()))
    return int(std::lround(media->areaPt.width() * kMmPerInch / kPointsPerInch));
  return int(std::lround(Device().pageRect(QPrinter::Millimeter).width()));
}

int QtPrinter::VertSizeMm() const {
  if (!Available()) return 0;
  if (const auto media = QueueMedia(PaperCode()))
    return int(std::lround(media->areaPt.height() * kMmPerInch / kPointsPerInch));
  return int(std::lround(Device().pageRect(QPrinter::Millimeter).height()));
}

void QtPrinter::ForgetQueue() {
  m_ppdRead = false;
  m_ppd.clear();
  m_ppdQueue.clear();
}

const QByteArray& QtPrinter::QueuePpd() const {
  const QString queue = Device().printerName();
  if (!m_ppdRead || m_ppdQueue != queue) {
    m_ppd = CupsSpooler(queue).Ppd();
    m_ppdQueue = queue;
    // A scheduler that did not answer is asked again next time.
    m_ppdRead = !m_ppd.isEmpty();
  }
  return m_ppd;
}

std::optional<PpdMedia> QtPrinter::QueueMedia(int paperCode) const {
  if (!Available() || Device().outputFormat() != QPrinter::NativeFormat) return std::nullopt;
  const QPageSize::PageSizeId wanted = QPageSize::id(paperCode);
  if (wanted == QPageSize::Custom) return std::nullopt;
  const QByteArray& ppd = QueuePpd();
  // Qt's list of the queue's sizes asks the scheduler too, and waits minutes on a
  // frozen one: only once our own fetch, under its deadline, has answered.
  if (ppd.isEmpty() && spooler_silence::InThisPrint()) return std::nullopt;
  // The entry the printer is set to, bordered or not, is the one the job goes out on.
  const QPageSize current = Device().pageLayout().pageSize();
  if (current.id() == wanted) {
    if (const auto media = PpdMediaFor(ppd, current.key())) return media;
  }
  // On another paper the job would take the paper's plain entry: the first with a
  // border, whatever order the PPD lists them in.
  std::optional<PpdMedia> any;
  for (const QPageSize& size : QPrinterInfo(Device()).supportedPageSizes()) {
    if (size.id() != wanted) continue;
    const auto media = PpdMediaFor(ppd, size.key());
    if (!media) continue;
    if (!media->Borderless()) return media;
    if (!any) any = media;
  }
  return any;
}

std::optional<QPointF> QtPrinter::StatedCornerMm() const {
  if (const auto media = QueueMedia(PaperCode()))
    return media->cornerPt * kMmPerInch / kPointsPerInch;
  return std::nullopt;
}

std::optional<QPointF> QtPrinter::PrintableCornerMm(int paperCode) const {
  if (!Available()) return std::nullopt;
  if (Device().outputFormat() == QPrinter::NativeFormat) {
    if (const auto media = QueueMedia(paperCode))
      return media->cornerPt * kMmPerInch / kPointsPerInch;
    // A queue without a PPD (a raw one, or a scheduler that did not answer) prints
    // from Qt's corner.
  }
  if (Device().pageLayout().pageSize().id() != QPageSize::id(paperCode)) return std::nullopt;
  const QMarginsF margins = Device().pageLayout().margins(QPageLayout::Millimeter);
  return QPointF(margins.left(), margins.top());
}
