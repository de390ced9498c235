// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>

// The part of a picture that fills a slot of the given shape without distortion: the
// largest centred rectangle of the slot's proportions. The whole picture when either
// size is empty.
QRect FillCrop(QSize picture, QSizeF slot);

// The part of `picture` as a picture of its own, sharing its pixels instead of copying
// them; it keeps `picture` alive as long as it lives. Read-only: a write copies.
QImage CroppedView(const QImage& picture, const QRect& part);
