// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview/preview_canvas.h"

#include "core/whole_file.h"
#include "page/derived_pictures.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace {

// Keeps one RGB32 image and paints into it at positions given in twips. SetBoxSize replaces the
// image with a blank one sized by the current pixel ratio, so it comes before the drawing calls.
// These convert twips to device pixels themselves and cancel the scale that the painter takes from
// the image's ratio.
int PxAtOne(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

QImage MakeImage(int w, int h, QColor fill) {
  // At least one pixel each way: a QImage of zero width or height is null and cannot be painted
  // on.
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  img.setDotsPerMeterX(kScreenDotsPerMeter);
  img.setDotsPerMeterY(kScreenDotsPerMeter);
  img.fill(fill);
  return img;
}

}  // namespace

PreviewCanvas::PreviewCanvas(QColor background)
    : m_background(background), m_image(MakeImage(1, 1, background)) {}

void PreviewCanvas::Clear() { m_image.fill(m_background); }

int PreviewCanvas::Px(double twips) const {
  return m_ratio == 1 ? PxAtOne(twips) : int(std::lround(twips * m_ratio / kTwipsPerPixel));
}

void PreviewCanvas::SetBoxSize(double widthTwips, double heightTwips) {
  m_image = MakeImage(Px(widthTwips), Px(heightTwips), m_background);
  m_image.setDevicePixelRatio(m_ratio);
}

QRect PreviewCanvas::ToPixels(const QRectF& twips, double ratio) {
  return PreviewDeviceRect(twips, ratio);
}

QRect PreviewCanvas::ToDevicePixels(const QRectF& twips) const { return ToPixels(twips, m_ratio); }

void PreviewCanvas::DrawStretched(const QImage& picture, const QRectF& twips) {
  const QRect target = ToDevicePixels(twips);
  if (target.width() <= 0 || target.height() <= 0 || picture.isNull()) return;
  // One smooth scaling pass straight to the target size; painting the source
  // through a transform would touch every source pixel again for each paint.
  const QImage scaled =
      DerivedPictures::Derive(DerivedPictures::Use::Preview, picture, target.size());
  QPainter p(&m_image);
  // At ratio 2 the painter already doubles its coordinates, and 2 * 1/2 brings them back to single
  // device pixels.
  p.scale(1 / m_ratio, 1 / m_ratio);  // device pixels, whatever the picture's ratio
  QImage plain = scaled;
  plain.setDevicePixelRatio(1);
  p.drawImage(target.topLeft(), plain);
}

void PreviewCanvas::DrawLine(const LineF& twips, QColor color) {
  QPainter p(&m_image);
  p.scale(1 / m_ratio, 1 / m_ratio);
  // Width 0 is a cosmetic pen, one device pixel wide whatever the painter's scale.
  p.setPen(QPen(color, 0));
  p.drawLine(QPoint(Px(twips.x1), Px(twips.y1)), QPoint(Px(twips.x2), Px(twips.y2)));
}

WriteOutcome PreviewCanvas::SaveBmp(const QString& path) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoded in memory first, so a failed encoding returns before the file at path is touched.
  if (!m_image.save(&buffer, "BMP")) return {};
  return WriteWholeFile(path, {bytes});
}
