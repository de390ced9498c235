// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/fill_crop.h"

#include <algorithm>
#include <cmath>

// Cuts a picture to a slot's proportions without copying pixels. FillCrop keeps the full width or
// height and trims the other side equally at both ends: a 400 x 300 picture in a 1205 x 900 slot
// keeps 400 x 299. CroppedView then lays a second image header over that part.
QRect FillCrop(QSize picture, QSizeF slot) {
  if (picture.isEmpty() || slot.isEmpty()) return QRect(QPoint(0, 0), picture);
  const double slotRatio = slot.width() / slot.height();
  const double pictureRatio = double(picture.width()) / picture.height();
  QSize part = picture;
  if (pictureRatio > slotRatio) {
    part.setWidth(std::clamp(int(std::lround(picture.height() * slotRatio)), 1, picture.width()));
  } else {
    part.setHeight(std::clamp(int(std::lround(picture.width() / slotRatio)), 1, picture.height()));
  }
  return QRect(QPoint((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2),
               part);
}

QImage CroppedView(const QImage& picture, const QRect& part) {
  const QRect inside = part & picture.rect();
  if (picture.isNull() || inside.isEmpty()) return {};
  if (inside == picture.rect()) return picture;
  // Every picture a slot holds is 32-bit; anything else is simply copied.
  if (picture.depth() != 32) return picture.copy(inside);
  auto* held = new QImage(picture);
  // constBits matters here, as bits would detach and copy the pixels. The view keeps the whole
  // picture's bytesPerLine, so each row step skips the trimmed sides.
  const uchar* first = held->constBits() + qsizetype(inside.top()) * held->bytesPerLine() +
                       qsizetype(inside.left()) * 4;
  QImage view(
      first, inside.width(), inside.height(), held->bytesPerLine(), held->format(),
      [](void* info) { delete static_cast<QImage*>(info); }, held);
  if (view.isNull()) {
    delete held;
    return picture.copy(inside);
  }
  return view;
}
