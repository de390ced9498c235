// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/twips.h"
#include "core/whole_file.h"
#include "page/sheet_geometry.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

// The preview picture: a persistent screen image addressed in preview twips, so what
// is shown, what the red lines mark and what is saved are one and the same bitmap.
class PreviewCanvas {
 public:
  explicit PreviewCanvas(QColor background = Qt::lightGray);

  // Device pixels per window pixel of the screen that shows the picture; set before
  // SetBoxSize. The picture is then drawn in device pixels, sharp on a high-dpi screen.
  void SetPixelRatio(double ratio) { m_ratio = ratio > 0 ? ratio : 1; }
  double PixelRatio() const { return m_ratio; }

  // Fills the whole picture with the box background; the size stays.
  void Clear();
  // Sets the box size; the picture is cleared.
  void SetBoxSize(double widthTwips, double heightTwips);
  // The whole picture stretched into the rectangle, aspect ratio not kept.
  void DrawStretched(const QImage& picture, const QRectF& twips);
  void DrawLine(const LineF& twips, QColor color);

  const QImage& Image() const { return m_image; }
  QColor Background() const { return m_background; }
  // A plain uncompressed BMP. The file is replaced only when it was written whole.
  WriteOutcome SaveBmp(const QString& path) const;

  // The pixel rectangle a twips rectangle covers: edges rounded, so that neighbours
  // share their edges without gaps or overlaps. `ratio` device pixels per window pixel.
  static QRect ToPixels(const QRectF& twips, double ratio = 1);

 private:
  int Px(double twips) const;
  QRect ToDevicePixels(const QRectF& twips) const;

  double m_ratio = 1;
  QColor m_background;
  QImage m_image;
};
