// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QRectF>
#include <QSizeF>

// The part of a picture that fills a slot of the given shape without distortion: the
// largest centred rectangle of the slot's proportions, in the picture's pixels and not
// rounded to them. The whole picture when either size is empty.
QRectF FillCrop(QSize picture, QSizeF slot);

// `region` of `picture` (in its pixels, any fraction of them) resampled to exactly
// `size`: each pixel the average of the part of the region it covers when reducing,
// interpolated between the nearest four when enlarging. Null when it cannot be made.
QImage ResampleRegion(const QImage& picture, const QRectF& region, QSize size);

// The same for a picture whose rows arrive one after another, as a decoder gives them,
// so that the picture itself is never held: only the rows still to be taken from.
class RegionResampler {
 public:
  // With `turn` the result is laid out as a camera's orientation asks (mirrored first,
  // then turned a quarter clockwise), so that it needs no turning afterwards.
  RegionResampler(QSize source, const QRectF& region, QSize size, bool alpha = false,
                  QImageIOHandler::Transformations turn = {});
  ~RegionResampler();
  RegionResampler(const RegionResampler&) = delete;
  RegionResampler& operator=(const RegionResampler&) = delete;
  // False when the result cannot be made (no memory, nothing to make).
  bool Ready() const;
  // Source row `y` (32-bit pixels), every row from 0 in order.
  void AddRow(int y, const QRgb* row);
  // The result, `size` before the turn; rows that never came are taken as black, as a
  // cut-off decode leaves them.
  QImage Take();

 private:
  struct State;
  State* m_state;
};

// The crop to fill of `picture` for a place of exactly `size` pixels, made at that
// size: cut to the place's own proportions, so that both directions keep one scale
// whatever rounding made the place.
QImage FillCropPicture(const QImage& picture, QSize size);
