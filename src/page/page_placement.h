// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/twips.h"
#include "page/sheet_geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where a job's page lies on its output, in the painter's device pixels: the printable
// corner the sheet is laid out from, the scale, and the device's pixel grid, on which
// every edge is rounded once from its exact position.
class PagePlacement {
 public:
  PagePlacement() = default;

  // A page drawn whole, its origin the paper's top-left corner. A device's grid runs
  // from the page's bottom-left corner, where PDF and PostScript put their origin and
  // a rasteriser starts its pixels: a page of fractional pixel height keeps it there.
  // A file with no device of its own keeps every edge exact.
  enum class Grid { FromBottom, None };
  static PagePlacement WholePage(QSizeF paperPt, QPointF cornerPt, double dpiX, double dpiY,
                                 Grid grid);
  // A page whose painter starts at the printable corner, on whole pixels.
  static PagePlacement FromPrintableCorner(double dpiX, double dpiY);

  // The printable corner moved by the printer's fine offset, in millimetres.
  void MoveCorner(QPointF mm, double dpiX, double dpiY) {
    m_corner += QPointF(mm.x() * dpiX / kMmPerInch, mm.y() * dpiY / kMmPerInch);
  }

  // The printer's own scale undone about the paper's top-left corner, where a page
  // drawn whole has its origin: every position divided by it.
  void UndoPrinterScale(QPointF scale) {
    if (scale.x() <= 0 || scale.y() <= 0) return;
    m_corner = QPointF(m_corner.x() / scale.x(), m_corner.y() / scale.y());
    m_scaleX /= scale.x();
    m_scaleY /= scale.y();
  }

  // The page as the output has it, in points; empty when the engine's own page stands.
  QSizeF PaperPt() const { return m_paperPt; }

  double DeviceX(double twips) const { return m_corner.x() + twips * m_scaleX; }
  double DeviceY(double twips) const { return m_corner.y() + twips * m_scaleY; }
  QRectF Exact(const Rect16& twips) const;
  // Edges are rounded, not the size, so neighbouring rectangles keep their gaps exact.
  QRectF Rounded(const Rect16& twips) const;
  // The whole pixels a picture drawn in `twips` is resampled to. On a grid, the size of
  // the rounded rectangle it is drawn in, so that it fills those pixels one for one. Off
  // any grid its edges stay exact: its rectangle's edges rounded from the origin, at the
  // resolution given.
  QSize PictureSize(const Rect16& twips, double dpiX, double dpiY) const;
  // The proportions that picture is cut to: its pixels' on a grid, where they fill the
  // rounded rectangle one for one; off any grid the exact rectangle's it is drawn in.
  QSizeF PictureShape(const Rect16& twips, double dpiX, double dpiY) const;

 private:
  QSizeF m_paperPt;
  QPointF m_corner;
  double m_scaleX = 0;
  double m_scaleY = 0;
  bool m_onGrid = true;
  QPointF m_grid;  // where a line of the pixel grid lies, within one pixel of the origin
};
