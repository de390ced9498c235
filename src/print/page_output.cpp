#include "print/page_output.h"

#include "print/pdf_export.h"
#include "print/pdf_pictures.h"
#include "print/ppd_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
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
  QString text =
      QStringLiteral("PDFファイル「%1」を書き込めませんでした。").arg(QFileInfo(path).fileName());
  if (diskFull) text += QStringLiteral("ディスクの空きを確かめてください。");
  return text;
}

// What Qt's own engine would send with the job, so that the print dialog's choices
// reach the queue as they would without us.
CupsSpooler::Options JobOptions(const QPrinter& device) {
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
  const QStringList chosen =
      const_cast<QPrinter&>(device).printEngine()->property(kCupsOptionsKey).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    options.append(Option(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit()));
  return options;
}

}  // namespace

QueueOutput::QueueOutput() = default;
QueueOutput::~QueueOutput() = default;

bool QueueOutput::Open(QPrinter& device, PagePlacement* placement, QString* why) {
  // A queue that refuses jobs, or a scheduler that is gone or frozen, is found out
  // before anything is drawn; the print engine itself would wait for minutes.
  m_spooler.emplace(device.printerName());
  *why = m_spooler->Refusal();
  if (!why->isEmpty()) return false;
  const QPageLayout layout = device.pageLayout();
  const std::optional<PpdMedia> media = layout.orientation() == QPageLayout::Portrait
                                            ? PpdMediaFor(m_spooler->Ppd(), layout.pageSize().key())
                                            : std::nullopt;
  // Without the queue's own measures, Qt's page and printable corner stand.
  m_paperPt = media ? media->paperPt : layout.fullRect(QPageLayout::Point).size();
  const QPointF corner = media ? media->cornerPt : layout.paintRect(QPageLayout::Point).topLeft();
  // The engine then writes its file for us; the job is handed on once the pictures
  // are in it.
  m_spool = std::make_unique<QTemporaryFile>(
      QDir(QDir::tempPath()).filePath(QStringLiteral("zunela-XXXXXX.job")));
  if (!m_spool->open()) {
    m_spool.reset();
    return false;
  }
  m_spool->close();
  device.setFullPage(true);
  device.setOutputFileName(m_spool->fileName());
  *placement = PagePlacement::WholePage(m_paperPt, corner, device.logicalDpiX(),
                                        device.logicalDpiY(), PagePlacement::Grid::FromBottom);
  return true;
}

bool QueueOutput::Finish(QPrinter& device, const PdfPictures& pictures, QString* why) {
  const QString path = m_spool->fileName();
  device.setOutputFileName(QString());
  QList<QByteArray> pdf;
  bool ok = false;
  if (!FileIsComplete(path)) {
    *why = QStringLiteral("一時ファイルを書き込めませんでした。ディスクの空きを確かめてください。");
  } else if (pictures.Complete(path, &pdf, why, m_paperPt)) {
    *why = m_spooler->Submit(pdf, device.docName(), JobOptions(device));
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

bool DialogPdfOutput::Open(QPrinter& device, PagePlacement* placement, QString*) {
  // The printable corner is the paint origin only outside full-page mode; a set-up
  // dialog may have switched it.
  device.setFullPage(false);
  *placement = PagePlacement::FromPrintableCorner(device.logicalDpiX(), device.logicalDpiY());
  return true;
}

bool DialogPdfOutput::Finish(QPrinter& device, const PdfPictures& pictures, QString* why) {
  const QString path = device.outputFileName();
  if (!FileIsComplete(path)) {
    // Nobody must take a broken file for the sheet.
    QFile::remove(path);
    *why = PdfUnwritable(path);
    return false;
  }
  if (pictures.Empty()) return true;
  QList<QByteArray> pdf;
  QString detail;
  if (!pictures.Complete(path, &pdf, &detail)) {
    *why = PdfUnwritable(path, false) + u'\n' + detail;
  } else if (!PdfPictures::Write(pdf, path, &detail)) {
    *why = PdfUnwritable(path);
  } else {
    return true;
  }
  QFile::remove(path);
  return false;
}

void DialogPdfOutput::Abandon(QPrinter& device) { QFile::remove(device.outputFileName()); }

ExportPdfOutput::ExportPdfOutput(QString path, QSizeF paperMm, QPointF cornerMm)
    : m_path(std::move(path)), m_paperMm(paperMm), m_cornerMm(cornerMm) {}

ExportPdfOutput::~ExportPdfOutput() = default;

bool ExportPdfOutput::Open(QPrinter& device, PagePlacement* placement, QString*) {
  // Qt's own file, beside the target so that a full disk shows before the target is touched.
  m_raw = std::make_unique<QTemporaryFile>(
      QDir(QFileInfo(m_path).absolutePath()).filePath(QStringLiteral(".zunela-XXXXXX.pdf")));
  if (!m_raw->open()) {
    m_raw.reset();
    return false;
  }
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
  const bool ok = FileIsComplete(raw) && pictures.Complete(raw, &pdf, why) &&
                  PdfPictures::Write(pdf, raw, why) && FinishPdf(raw, m_path, m_paperMm, why);
  m_raw.reset();
  return ok;
}

void ExportPdfOutput::Abandon(QPrinter&) { m_raw.reset(); }
