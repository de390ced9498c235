// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "page/page_placement.h"
#include "print/cups_spooler.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class PdfPictures;
class QByteArray;
class QPrinter;
class QTemporaryFile;

// Where a job's page goes once Qt's engine has written it: the queue, or a PDF file.
// Each output sets the device up, says where the page lies on it, and completes the
// engine's file with the pictures' data.
class PageOutput {
 public:
  virtual ~PageOutput() = default;
  // Before painting. False with the reason, in words for the user, when the job
  // cannot start.
  virtual bool Open(QPrinter& device, PagePlacement* placement, QString* why) = 0;
  // After the painter has ended the page; false with the reason.
  virtual bool Finish(QPrinter& device, const PdfPictures& pictures, QString* why) = 0;
  // The job stops: nothing reaches the queue, no file is left.
  virtual void Abandon(QPrinter& device) = 0;
  // What the user must know about a job that did go through (a queue that holds it).
  virtual QString Notice() const { return {}; }
};

// Where a job for the device's queue puts its page: the queue's paper in exact points
// and its printable corner as the PPD states them, or Qt's where the PPD has no entry.
PagePlacement QueuePlacement(const QPrinter& device, const QByteArray& ppd);

// A job for the CUPS queue: the page is the queue's own paper in exact points, as its
// PPD states it, so that the scheduler has nothing to centre; drawn from the exact
// printable corner. The file goes to the queue on a connection that gives up in seconds.
class QueueOutput : public PageOutput {
 public:
  QueueOutput();
  ~QueueOutput() override;
  bool Open(QPrinter& device, PagePlacement* placement, QString* why) override;
  bool Finish(QPrinter& device, const PdfPictures& pictures, QString* why) override;
  void Abandon(QPrinter& device) override;
  QString Notice() const override { return m_notice; }

 private:
  void Stop(QPrinter& device);

  std::optional<CupsSpooler> m_spooler;
  std::unique_ptr<QTemporaryFile> m_spool;
  QSizeF m_paperPt;  // empty: the engine's page stands
  QString m_notice;
};

// The PDF file chosen in the print dialog: Qt's page with its printable corner. The
// engine writes a temporary beside it, which replaces the file once complete.
class DialogPdfOutput : public PageOutput {
 public:
  DialogPdfOutput();
  ~DialogPdfOutput() override;
  bool Open(QPrinter& device, PagePlacement* placement, QString* why) override;
  bool Finish(QPrinter& device, const PdfPictures& pictures, QString* why) override;
  void Abandon(QPrinter& device) override;

 private:
  QString m_path;
  std::unique_ptr<QTemporaryFile> m_spool;
};

// The sheet saved as a PDF file: the paper in exact points, the sheet from the given
// corner, viewers asked to print at 100 %. The file is replaced only when written whole.
class ExportPdfOutput : public PageOutput {
 public:
  ExportPdfOutput(QString path, QSizeF paperMm, QPointF cornerMm);
  ~ExportPdfOutput() override;
  bool Open(QPrinter& device, PagePlacement* placement, QString* why) override;
  bool Finish(QPrinter& device, const PdfPictures& pictures, QString* why) override;
  void Abandon(QPrinter& device) override;

 private:
  QString m_path;
  QSizeF m_paperMm;
  QPointF m_cornerMm;
  std::unique_ptr<QTemporaryFile> m_raw;
};
