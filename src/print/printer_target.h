// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/cups_spooler.h"
#include "print/pdf_pictures.h"
#include "print/print_target.h"

#include <QPainter>
#include <QPointF>

#include <memory>
#include <optional>

class QTemporaryFile;
class DerivedPictures;
class QtPrinter;

// Draws a job on the session's printer. One scale only: device pixels per twip from
// the printer's resolution, origin at the printable area's corner.
class PrinterTarget : public PrintTarget {
 public:
  explicit PrinterTarget(QtPrinter& printer);
  // A page that stands for a printer: drawn on the whole paper, with the origin this
  // far from the paper's corner in millimetres (a PDF file at the printer's offsets).
  PrinterTarget(QtPrinter& printer, QPointF paperOriginMm);
  ~PrinterTarget() override;
  // Pictures are then taken from those prepared at their print size, when they match.
  void UsePictures(DerivedPictures* pictures) { m_pictures = pictures; }

  // The name the print queue shows for the job; set before Begin.
  void SetDocumentName(const QString& name) { m_documentName = name; }

  Result Begin() override;
  void DrawPicture(const QImage& picture, const Rect16& twips) override;
  void DrawPhoto(const Photo& photo, const Rect16& twips) override;
  void SetFont(const QFont& font, const QColor& color) override;
  void PrintText(const QString& text, const Point16& twips) override;
  void FillRect(const Rect16& twips, const QColor& color) override;
  Result End() override;
  void Abandon() override;
  QString FailureReason() const override { return m_reason; }
  QString Notice() const override { return m_notice; }

 private:
  // The engine's file once the page is ended: completed with the pictures' data,
  // then handed on.
  Result FinishSpool();
  Result FinishPdfFile();
  void StopSpooling();
  CupsSpooler::Options JobOptions() const;

  double DeviceX(double twips) const { return m_originX + twips * m_scaleX; }
  double DeviceY(double twips) const { return m_originY + twips * m_scaleY; }
  QRect DeviceRect(const Rect16& twips) const;
  QRectF ExactRect(const Rect16& twips) const;

  QtPrinter& m_printer;
  QString m_documentName;
  std::optional<QPointF> m_paperOriginMm;
  double m_originX = 0;  // device pixels
  double m_originY = 0;
  std::unique_ptr<QPainter> m_painter = std::make_unique<QPainter>();
  DerivedPictures* m_pictures = nullptr;
  double m_scaleX = 0;
  double m_scaleY = 0;
  std::optional<CupsSpooler> m_spooler;
  // The engine writes here instead of handing the file to the spooler itself, or
  // instead of writing over the user's PDF file, m_pdfPath.
  std::unique_ptr<QTemporaryFile> m_spool;
  QString m_pdfPath;
  PdfPictures m_pdfPictures;
  bool m_pdfJpegs = false;  // pictures go in as JPEG data made before the page ends
  QString m_reason;
  QString m_notice;
};
