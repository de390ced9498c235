// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>

// Helpers for tests that measure printed sheets on a raster of the page.
namespace page_measure {

// A queue's unprintable border in points.
struct Border {
  double left, bottom, right, top;
};

// One paper a queue offers, as its PPD states it: the size and the printable area in
// points from the bottom-left corner.
struct QueuePaper {
  QString key;
  QSizeF size;
  QRectF printable;
};

// A PPD for a queue offering these papers (the first the default) at 600 dpi; the
// queue writes the PDF it receives.
QString MediaQueuePpd(const QList<QueuePaper>& papers);

// A PPD for a queue offering A4, B5 and Postcard at 600 dpi, each with its own
// unprintable border (in that order); the queue writes the PDF it receives.
QString MarginQueuePpd(const std::array<Border, 3>& perPaper);
// The same border on every paper.
QString MarginQueuePpd(double leftPt, double bottomPt, double rightPt, double topPt);

// Rasterises page 1 of a PDF at the resolution: "gs" (which paints an image over
// exactly the pixels it covers), "pdftoppm" (which snaps it to whole pixels) or
// "pdftocairo" (which draws it at its exact place, its edges shared with the pixels
// beside them). Null image on failure. With "gs" the
// page image can be moved on the paper (millimetres, + right, + down), as a printer's
// paper feed moves it, and scaled about the paper's top-left corner (paperHeightPt
// tells where that is), as a printer that feeds a little fast or slow scales it.
QImage Rasterise(const QString& pdf, int dpi, const QString& tool, const QString& workFolder,
                 QPointF moveMm = {}, QPointF scale = {1, 1}, double paperHeightPt = 0);

// Page 1 of a PWG raster file (what a raster-only network printer receives), as an
// RGB picture, and its resolution; null when the file is no PWG raster of 8-bit grey
// or RGB.
QImage ReadPwgRaster(const QString& path, int* dpi);

inline double PxToMm(double px, int dpi) { return px * 25.4 / dpi; }
inline double MmToPx(double mm, int dpi) { return mm * dpi / 25.4; }
inline double TwipsToMm(double twips) { return twips * 25.4 / 1440.0; }
inline double PtToMm(double pt) { return pt * 25.4 / 72.0; }
inline double MmToPt(double mm) { return mm * 72.0 / 25.4; }

// Pixels, right and bottom exclusive.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  qint64 count = 0;
  void Add(int x, int y);
  bool Empty() const { return count == 0; }
  QRectF Mm(int dpi) const;
};

// The box of the pixels inside the window (millimetres) that the test accepts.
Box Find(const QImage& page, int dpi, const QRectF& windowMm,
         const std::function<bool(QRgb)>& accept);

// How far a pixel is from a colour: the sum of the channels' differences.
inline int Distance(QRgb p, const QColor& c) {
  return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) +
         std::abs(qBlue(p) - c.blue());
}

// Dark enough to be ink: some channel below 160.
bool Ink(QRgb p);

// The centre of a thin line crossing a short scan: along a row (y fixed) between x0
// and x1, or along a column. In millimetres; negative when no ink was crossed.
double LineCentreOnRow(const QImage& page, int dpi, double yMm, double x0Mm, double x1Mm);
double LineCentreOnColumn(const QImage& page, int dpi, double xMm, double y0Mm, double y1Mm);

}  // namespace page_measure
