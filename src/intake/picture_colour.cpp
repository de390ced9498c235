// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_colour.h"

#include <QColorSpace>

void ConvertToSrgb(QImage& image) {
  if (image.isNull()) return;
  const QColorSpace space = image.colorSpace();
  // An unreadable profile leaves the space invalid: the numbers are then taken as sRGB.
  if (!space.isValid()) return;
  const QColorSpace srgb(QColorSpace::SRgb);
  if (space == srgb) return;
  image.convertToColorSpace(srgb);
}
