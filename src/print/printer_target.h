#pragma once

#include "print/print_target.h"

#include <QPainter>

class DerivedPictures;
class QtPrinter;

// Draws a job on the session's printer. One scale only: device pixels per twip from
// the printer's resolution, origin at the printable area's corner.
class PrinterTarget : public PrintTarget {
 public:
  explicit PrinterTarget(QtPrinter& printer);
  // Pictures are then taken from those prepared at their print size, when they match.
  void UsePictures(DerivedPictures* pictures) { m_pictures = pictures; }

  Result Begin() override;
  void DrawPicture(const QImage& picture, const Rect16& twips) override;
  void SetFont(const QFont& font, const QColor& color) override;
  void PrintText(const QString& text, const Point16& twips) override;
  Result End() override;

 private:
  double DeviceX(double twips) const { return twips * m_scaleX; }
  double DeviceY(double twips) const { return twips * m_scaleY; }

  QtPrinter& m_printer;
  QPainter m_painter;
  DerivedPictures* m_pictures = nullptr;
  double m_scaleX = 0;
  double m_scaleY = 0;
};
