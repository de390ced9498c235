// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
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

// The crop to fill of `picture` for a place of exactly `size` pixels, made at that
// size: cut to the place's own proportions, so that both directions keep one scale
// whatever rounding made the place.
QImage FillCropPicture(const QImage& picture, QSize size);
