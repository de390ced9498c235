// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/page_output.h"
#include "core/translated.h"

#include "core/twips.h"
#include "core/while_repainting.h"
#include "core/whole_file.h"
#include "print/pdf_pictures.h"
#include "print/ppd_media.h"
#include "print/printing_libraries.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace {

// Where Qt's CUPS print engine keeps the queue's own options chosen in the print
// dialog (its PPD choices, page set, banners), as name and value in turn.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The PDF engine reports no failed write (a full disk): a file without its end
// marker is a broken one.
bool FileIsComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return false;
  file.seek(std::max<qint64>(0, file.size() - 64));
  return file.readAll().contains("%%EOF");
}

QString PdfUnwritable(const QString& path, bool diskFull = true) {
  QString text = Translated("zunela", "PDFファイル「%1」を書き込めませんでした。")
                     .arg(QFileInfo(path).fileName());
  if (diskFull) text += Translated("zunela", "ディスクの空きを確かめてください。");
  return text;
}

// What Qt's own engine would send with the job, so that the print dialog's choices
// reach the queue as they would without us.
JobOptions DeviceJobOptions(const QPrinter& device) {
  const QPageLayout layout = device.pageLayout();
  JobOptions options;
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
  const QStringList chosen =
      const_cast<QPrinter&>(device).printEngine()->property(kCupsOptionsKey).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    options.append(Option(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit()));
  return options;
}

}  // namespace

PagePlacement QueuePlacement(const QPrinter& device, const QByteArray& ppd) {
  const QPageLayout layout = device.pageLayout();
  const std::optional<PpdMedia> media = layout.orientation() == QPageLayout::Portrait
                                            ? PpdMediaFor(ppd, layout.pageSize().key())
                                            : std::nullopt;
  // Without the queue's own measures, Qt's page and printable corner stand.
  const QSizeF paperPt = media ? media->paperPt : layout.fullRect(QPageLayout::Point).size();
  QPointF corner = media ? media->cornerPt : layout.paintRect(QPageLayout::Point).topLeft();
  // A queue that rasterises the page for its printer hands it to the rasteriser as a
  // page of whole points, the content kept at its bottom edge, and cuts the raster at
  // the paper's own height from the top: the content lands that much lower unless
  // drawn that much higher.
  if (media && RasterOnlyQueue(ppd)) corner.ry() -= std::round(paperPt.height()) - paperPt.height();
  return PagePlacement::WholePage(paperPt, corner, device.logicalDpiX(), device.logicalDpiY(),
                                  PagePlacement::Grid::FromBottom);
}

QueueOutput::QueueOutput() = default;
QueueOutput::~QueueOutput() = default;

bool QueueOutput::Open(QPrinter& device, PagePlacement* placement, QString* why) {
  // A queue that refuses jobs, or a scheduler that is gone or frozen, is found out
  // before anything is drawn; the print engine itself would wait for minutes.
  m_notice.clear();
  m_job = 0;
  m_spooler.emplace(device.printerName());
  *why = m_spooler->Refusal();
  if (!why->isEmpty()) return false;
  // A scheduler that froze since it answered takes nothing more: the job would only
  // meet the same silence later, after Qt's own calls had waited minutes on it.
  QString silent;
  const QByteArray ppd = m_spooler->Ppd(&silent);
  if (!silent.isEmpty()) {
    *why = silent;
    return false;
  }
  // Read before full-page mode, in which Qt's printable corner would be the paper's.
  const PagePlacement page = QueuePlacement(device, ppd);
  m_paperPt = page.PaperPt();
  // The engine then writes its file for us; the job is handed on once the pictures
  // are in it.
  m_spool = TemporaryInTempFolder(why);
  if (!m_spool) return false;
  m_spool->close();
  device.setFullPage(true);
  device.setOutputFileName(m_spool->fileName());
  *placement = page;
  return true;
}

bool QueueOutput::Finish(QPrinter& device, const PdfPictures& pictures, QString* why) {
  const QString path = m_spool->fileName();
  device.setOutputFileName(QString());
  QList<QByteArray> pdf;
  bool ok = false;
  bool complete = false;
  bool filled = false;
  // Reading back and filling in a page of camera photographs takes a while.
  RunWhileRepainting([&] {
    complete = FileIsComplete(path);
    filled = complete && pictures.Complete(path, &pdf, why, m_paperPt);
  });
  if (!complete) {
    *why = Translated("zunela",
                      "一時ファイルを書き込めませんでした。ディスクの空きを確かめてください。");
  } else if (filled) {
    *why = m_spooler->Submit(pdf, device.docName(), DeviceJobOptions(device), &m_notice, &m_job);
    ok = why->isEmpty();
  }
  Stop(device);
  return ok;
}

void QueueOutput::Abandon(QPrinter& device) { Stop(device); }

void QueueOutput::Stop(QPrinter& device) {
  if (!m_spool) return;
  if (device.outputFileName() == m_spool->fileName()) device.setOutputFileName(QString());
  QFile::remove(m_spool->fileName());
  m_spool.reset();
}

DialogPdfOutput::DialogPdfOutput() = default;
DialogPdfOutput::~DialogPdfOutput() = default;

bool DialogPdfOutput::Open(QPrinter& device, PagePlacement* placement, QString* why) {
  // The engine would truncate the file first: a failed page must not cost the old one.
  m_path = device.outputFileName();
  WriteOutcome refusal;
  if (WriteTarget(m_path, &refusal).isEmpty()) {
    *why = refusal.refused ? refusal.why : PdfUnwritable(m_path, false);
    m_path.clear();
    return false;
  }
  m_spool = TemporaryBeside(m_path, why);
  if (!m_spool) {
    *why = PdfUnwritable(m_path, false) + u'\n' + *why;
    m_path.clear();
    return false;
  }
  m_spool->close();
  device.setOutputFileName(m_spool->fileName());
  // The printable corner is the paint origin only outside full-page mode; a set-up
  // dialog may have switched it.
  device.setFullPage(false);
  *placement = PagePlacement::FromPrintableCorner(device.logicalDpiX(), device.logicalDpiY());
  return true;
}

// The PDF engine reports no failed write (a full disk): a file without its end
// marker is a broken one, never put in place of the user's file.
bool DialogPdfOutput::Finish(QPrinter& device, const PdfPictures& pictures, QString* why) {
  QList<QByteArray> pdf;
  QString detail;
  bool ok = false;
  // Filling in the pictures and writing the file to the disk take a while.
  RunWhileRepainting([&] {
    if (!FileIsComplete(m_spool->fileName())) {
      *why = PdfUnwritable(m_path);
    } else if (!pictures.Complete(m_spool->fileName(), &pdf, &detail)) {
      *why = PdfUnwritable(m_path, false) + u'\n' + detail;
    } else if (const WriteOutcome written = WriteWholeFile(m_path, pdf); !written) {
      *why = written.refused ? written.why : PdfUnwritable(m_path);
    } else {
      ok = true;
    }
  });
  Abandon(device);
  return ok;
}

void DialogPdfOutput::Abandon(QPrinter& device) {
  if (!m_spool) return;
  // The print dialog shows the user's file name again, not the engine's temporary.
  if (device.outputFileName() == m_spool->fileName()) device.setOutputFileName(m_path);
  m_path.clear();
  m_spool.reset();
}

ExportPdfOutput::ExportPdfOutput(QString path, QSizeF paperMm, QPointF cornerMm)
    : m_path(std::move(path)), m_paperMm(paperMm), m_cornerMm(cornerMm) {}

ExportPdfOutput::~ExportPdfOutput() = default;

bool ExportPdfOutput::Open(QPrinter& device, PagePlacement* placement, QString* why) {
  // Nothing is drawn for a name that will be refused.
  WriteOutcome refusal;
  if (WriteTarget(m_path, &refusal).isEmpty()) {
    if (refusal.refused) *why = refusal.why;
    return false;
  }
  // Qt's own file, beside the target so that a full disk shows before the target is touched.
  m_raw = TemporaryBeside(m_path, nullptr);
  if (!m_raw) return false;
  m_raw->close();
  device.setOutputFormat(QPrinter::PdfFormat);
  device.setOutputFileName(m_raw->fileName());
  device.setFullPage(true);
  *placement = PagePlacement::WholePage(m_paperMm * kPointsPerMm, m_cornerMm * kPointsPerMm,
                                        device.logicalDpiX(), device.logicalDpiY(),
                                        PagePlacement::Grid::None);
  return true;
}

bool ExportPdfOutput::Finish(QPrinter& device, const PdfPictures& pictures, QString* why) {
  const QString raw = device.outputFileName();
  QList<QByteArray> pdf;
  QString detail;
  bool ok = false;
  // Completed in memory, the page made the paper's exact size, then written once.
  RunWhileRepainting([&] {
    if (!FileIsComplete(raw) || !pictures.Complete(raw, &pdf, &detail)) return;
    PrintingLibraries* libraries = LoadedPrintingLibraries(&detail);
    QByteArray bytes;
    if (!libraries || !libraries->ExactPaperPdf(pdf, raw, m_paperMm, &bytes, &detail)) return;
    const WriteOutcome written = WriteWholeFile(m_path, {bytes});
    if (written.refused) *why = written.why;
    ok = bool(written);
  });
  m_raw.reset();
  return ok;
}

void ExportPdfOutput::Abandon(QPrinter&) { m_raw.reset(); }
