// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_target.h"

#include "core/twips.h"
#include "core/whole_file.h"
#include "print/derived_pictures.h"
#include "print/qt_printer.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// Where Qt's CUPS print engine keeps the queue's own options chosen in the print
// dialog (its PPD choices, page set, banners), as name and value in turn.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool FileIsComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return false;
  file.seek(std::max<qint64>(0, file.size() - 64));
  return file.readAll().contains("%%EOF");
}
QString PdfUnwritable(const QString& path, bool diskFull = true) {
  QString text =
      QStringLiteral("PDFファイル「%1」を書き込めませんでした。").arg(QFileInfo(path).fileName());
  if (diskFull) text += QStringLiteral("ディスクの空きを確かめてください。");
  return text;
}
}  // namespace

PrinterTarget::PrinterTarget(QtPrinter& printer) : m_printer(printer) {}

PrinterTarget::PrinterTarget(QtPrinter& printer, QPointF paperOriginMm)
    : m_printer(printer), m_paperOriginMm(paperOriginMm) {}

PrinterTarget::~PrinterTarget() { StopSpooling(); }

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
  m_notice.clear();
  m_spooler.reset();
  m_pdfPictures.Clear();
  // A grey job is written without loss by the engine: it keeps its own way then.
  m_pdfJpegs = device.colorMode() == QPrinter::Color;
  m_pdfPath.clear();
  if (device.outputFormat() == QPrinter::NativeFormat) {
    // A queue that refuses jobs, or a scheduler that is gone or frozen, is found out
    // before anything is drawn; the print engine itself would wait for minutes.
    m_spooler.emplace(device.printerName());
    m_reason = m_spooler->Refusal();
    if (!m_reason.isEmpty()) return Result::Failed;
    // The engine then writes its file for us; the job is handed on once the
    // pictures are in it, on a connection that gives up in seconds.
    m_spool = TemporaryInTempFolder(&m_reason);
  } else if (device.outputFormat() == QPrinter::PdfFormat) {
    // The engine would truncate the file first: a failed page must not cost the old one.
    m_pdfPath = device.outputFileName();
    WriteOutcome refusal;
    if (WriteTarget(m_pdfPath, &refusal).isEmpty()) {
      m_reason = refusal.refused ? refusal.why : PdfUnwritable(m_pdfPath, false);
      m_pdfPath.clear();
      return Result::Failed;
    }
    m_spool = TemporaryBeside(m_pdfPath, &m_reason);
    if (!m_spool) m_reason = PdfUnwritable(m_pdfPath, false) + u'\n' + m_reason;
  }
  if (device.outputFormat() == QPrinter::NativeFormat || !m_pdfPath.isEmpty()) {
    if (!m_spool) {
      m_pdfPath.clear();
      return Result::Failed;
    }
    m_spool->close();
    device.setOutputFileName(m_spool->fileName());
  }
  if (!m_painter->begin(&device)) {
    StopSpooling();
    return Result::Failed;
  }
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
  if (!picture.isNull()) DrawPhoto(Photo(picture), twips);
}

void PrinterTarget::DrawPhoto(const Photo& picture, const Rect16& twips) {
  if (!m_painter->isActive() || picture.IsNull()) return;
  const QRect device = DeviceRect(twips);
  if (device.isEmpty()) return;
  // Resampled once to the device size: the spool then grows with the printed area,
  // not with the camera's pixel count, and the engine never rescales it.
  using Use = DerivedPictures::Use;
  const QSize size = device.size();
  const DerivedPictures::Derived prepared =
      m_pictures ? m_pictures->GetAll(Use::Print, picture, size)
                 : DerivedPictures::Derived{DerivedPictures::Derive(Use::Print, picture, size), {}};
  const QImage& scaled = prepared.picture;
  // A picture that could not be made means memory ran out.
  if (scaled.isNull()) throw std::bad_alloc();
  if (m_pdfJpegs) {
    QByteArray jpeg =
        prepared.pdfJpeg.isEmpty() ? DerivedPictures::PdfJpeg(scaled) : prepared.pdfJpeg;
    if (!jpeg.isEmpty()) {
      const QImage standIn = m_pdfPictures.Add(std::move(jpeg), scaled.size());
      // Kept whole by the engine, so that its data can be found again.
      m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
      m_painter->drawImage(m_paperOriginMm ? ExactRect(twips) : QRectF(device), standIn);
      m_painter->setRenderHint(QPainter::LosslessImageRendering, false);
      return;
    }
  }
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
  const bool failed = !ended || m_printer.Device().printerState() == QPrinter::Error;
  if (failed) {
    StopSpooling();
    return Result::Failed;
  }
  if (!m_pdfPath.isEmpty()) return FinishPdfFile();
  if (m_spool) return FinishSpool();
  return Result::Ok;
}

PrintTarget::Result PrinterTarget::FinishSpool() {
  const QString path = m_spool->fileName();
  m_printer.Device().setOutputFileName(QString());
  QList<QByteArray> pdf;
  QString why;
  Result result = Result::Failed;
  if (!FileIsComplete(path)) {
    m_reason =
        QStringLiteral("一時ファイルを書き込めませんでした。ディスクの空きを確かめてください。");
  } else if (!m_pdfPictures.Complete(path, &pdf, &why)) {
    m_reason = why;
  } else {
    m_reason = m_spooler->Submit(pdf, m_printer.Device().docName(), JobOptions(), &m_notice);
    if (m_reason.isEmpty()) result = Result::Ok;
  }
  StopSpooling();
  return result;
}

// What Qt's own engine would send with the job, so that the print dialog's choices
// reach the queue as they would without us.
CupsSpooler::Options PrinterTarget::JobOptions() const {
  const QPrinter& device = m_printer.Device();
  const QPageLayout layout = device.pageLayout();
  CupsSpooler::Options options;
  using Option = QPair<QByteArray, QByteArray>;
  options.append(Option("media", layout.pageSize().key().toLocal8Bit()));
  const int copies = device.copyCount();
  if (copies > 1) options.append(Option("copies", QByteArray::number(copies)));
  if (copies > 1 && device.collateCopies()) options.append(Option("Collate", "True"));
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (device.duplex()) {
    case QPrinter::DuplexNone:
      options.append(Option("sides", "one-sided"));
      break;
    case QPrinter::DuplexAuto:
      options.append(Option("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"));
      break;
    case QPrinter::DuplexLongSide:
      options.append(Option("sides", "two-sided-long-edge"));
      break;
    case QPrinter::DuplexShortSide:
      options.append(Option("sides", "two-sided-short-edge"));
      break;
  }
  if (!portrait) options.append(Option("landscape", ""));
  const QStringList chosen = device.printEngine()->property(kCupsOptionsKey).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    options.append(Option(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit()));
  return options;
}

void PrinterTarget::StopSpooling() {
  if (!m_spool) return;
  QPrinter& device = m_printer.Device();
  // The print dialog shows the user's file name again, not the engine's temporary.
  if (device.outputFileName() == m_spool->fileName()) device.setOutputFileName(m_pdfPath);
  m_pdfPath.clear();
  m_spool.reset();
}

// The PDF engine reports no failed write (a full disk): a file without its end
// marker is a broken one, never put in place of the user's file.
PrintTarget::Result PrinterTarget::FinishPdfFile() {
  const QString path = m_pdfPath;
  QList<QByteArray> pdf;
  QString why;
  Result result = Result::Failed;
  if (!FileIsComplete(m_spool->fileName())) {
    m_reason = PdfUnwritable(path);
  } else if (!m_pdfPictures.Complete(m_spool->fileName(), &pdf, &why)) {
    m_reason = PdfUnwritable(path, false) + u'\n' + why;
  } else if (const WriteOutcome written = WriteWholeFile(path, pdf); !written) {
    m_reason = written.refused ? written.why : PdfUnwritable(path);
  } else {
    result = Result::Ok;
  }
  StopSpooling();
  return result;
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
  StopSpooling();
}
