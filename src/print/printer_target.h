#pragma once

#include "print/cups_spooler.h"
#include "print/print_target.h"

#include <QPainter>

#include <memory>
#include <optional>

class QtPrinter;

// Draws a job on the session's printer. One scale only: device pixels per twip from
// the printer's resolution, origin at the printable area's corner.
class PrinterTarget : public PrintTarget {
 public:
  explicit PrinterTarget(QtPrinter& printer);

  Result Begin() override;
  void DrawPicture(const QImage& picture, const Rect16& twips) override;
  void SetFont(const QFont& font, const QColor& color) override;
  void PrintText(const QString& text, const Point16& twips) override;
  Result End() override;
  void Abandon() override;
  QString FailureReason() const override { return m_reason; }

 private:
  Result CheckPdfFile();

  double DeviceX(double twips) const { return twips * m_scaleX; }
  double DeviceY(double twips) const { return twips * m_scaleY; }

  QtPrinter& m_printer;
  std::unique_ptr<QPainter> m_painter = std::make_unique<QPainter>();
  double m_scaleX = 0;
  double m_scaleY = 0;
  std::optional<CupsSpooler> m_spooler;
  QString m_reason;
};
