// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "page/page_placement.h"
#include "print/page_output.h"
#include "print/pdf_pictures.h"
#include "print/print_target.h"

#include <QPainter>

#include <memory>
#include <optional>

class DerivedPictures;
class QtPrinter;

// Where a job on this printer's own output (its queue, or the PDF file chosen for it)
// would place its page now, moved and scaled as the job is: known before the job, so
// that pictures can be made ahead at the sizes it draws them. Empty without a usable
// printer.
std::optional<PagePlacement> ExpectedJobPlacement(const QtPrinter& printer, QPointF fineOffsetMm,
                                                  QPointF printerScale);

// Draws a job on the session's printer. One scale only: device pixels per twip from
// the printer's resolution, origin at the printable area's corner, each edge rounded
// once on the device's pixel grid; the output decides where the page lies and where
// the file goes.
class PrinterTarget : public PrintTarget {
 public:
  // The output follows the printer: its CUPS queue, or the PDF file chosen for it.
  explicit PrinterTarget(QtPrinter& printer);
  PrinterTarget(QtPrinter& printer, std::unique_ptr<PageOutput> output);
  ~PrinterTarget() override;
  // Pictures are then taken from those prepared at their print size, when they match.
  void UsePictures(DerivedPictures* pictures) { m_pictures = pictures; }

  // The printer's fine offset from its calibration, added to the printable corner.
  void SetFineOffsetMm(QPointF mm) { m_fineOffsetMm = mm; }
  // The printer's measured scale, undone on the page (1, 1: none).
  void SetPrinterScale(QPointF scale) { m_printerScale = scale; }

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
  QString Notice() const override { return m_output ? m_output->Notice() : QString(); }
  // The scheduler's number of the job once it took it to print now; 0 otherwise.
  int QueuedJob() const { return m_output ? m_output->QueuedJob() : 0; }

 private:
  // Ends the output: the file completed and handed on, or dropped. True once handed on.
  bool Close(bool finish);
  // The session's printer paints from its printable corner again.
  void RestoreDevice();
  // A picture given as its JPEG data, `pixels` large, drawn over `device`.
  void DrawPdfJpeg(const QByteArray& jpeg, QSize pixels, const QRectF& device);

  QtPrinter& m_printer;
  QString m_documentName;
  std::unique_ptr<PageOutput> m_output;
  bool m_outputChosen = false;  // given by the caller rather than found at Begin
  bool m_open = false;          // between an output's Open and its end
  PagePlacement m_placement;
  QPointF m_fineOffsetMm;
  QPointF m_printerScale{1, 1};
  std::unique_ptr<QPainter> m_painter = std::make_unique<QPainter>();
  DerivedPictures* m_pictures = nullptr;
  PdfPictures m_pdfPictures;
  bool m_pdfJpegs = false;  // pictures go in as JPEG data made before the page ends
  QString m_reason;
};
