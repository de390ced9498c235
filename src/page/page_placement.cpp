// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/page_placement.h"

#include "core/twips.h"

#include <cmath>

namespace {

// To the nearest grid line, a tie to the lower one: a rasteriser paints the pixels whose
// centres lie inside, a centre on the edge counting as inside on the top and left
// edges, so that an edge then falls where the device puts it.
double OnGrid(double exact, double line) { return line + std::ceil(exact - line - 0.5); }

}  // namespace

PagePlacement PagePlacement::WholePage(QSizeF paperPt, QPointF cornerPt, double dpiX, double dpiY,
                                       Grid grid) {
  PagePlacement p;
  p.m_onGrid = grid != Grid::None;
  p.m_paperPt = paperPt;
  p.m_corner = QPointF(cornerPt.x() * dpiX / kPointsPerInch, cornerPt.y() * dpiY / kPointsPerInch);
  p.m_scaleX = dpiX / kTwipsPerInch;
  p.m_scaleY = dpiY / kTwipsPerInch;
  const double heightPx = paperPt.height() * dpiY / kPointsPerInch;
  p.m_grid = QPointF(0, heightPx - std::floor(heightPx));
  return p;
}

PagePlacement PagePlacement::FromPrintableCorner(double dpiX, double dpiY) {
  PagePlacement p;
  p.m_scaleX = dpiX / kTwipsPerInch;
  p.m_scaleY = dpiY / kTwipsPerInch;
  return p;
}

QRectF PagePlacement::Exact(const Rect16& twips) const {
  return QRectF(
      QPointF(DeviceX(twips.x), DeviceY(twips.y)),
      QPointF(DeviceX(double(twips.x) + twips.width), DeviceY(double(twips.y) + twips.height)));
}

QRectF PagePlacement::Rounded(const Rect16& twips) const {
  const QRectF e = Exact(twips);
  if (!m_onGrid) return e;
  return QRectF(QPointF(OnGrid(e.left(), m_grid.x()), OnGrid(e.top(), m_grid.y())),
                QPointF(OnGrid(e.right(), m_grid.x()), OnGrid(e.bottom(), m_grid.y())));
}

QSize PagePlacement::PictureSize(const Rect16& twips, double dpiX, double dpiY) const {
  const QRectF r = m_onGrid ? Rounded(twips) : FromPrintableCorner(dpiX, dpiY).Rounded(twips);
  return QSize(int(std::lround(r.width())), int(std::lround(r.height())));
}

QSizeF PagePlacement::PictureShape(const Rect16& twips, double dpiX, double dpiY) const {
  if (m_onGrid) return QSizeF(PictureSize(twips, dpiX, dpiY));
  return Exact(twips).size();
}
