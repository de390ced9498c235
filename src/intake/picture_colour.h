// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

// Turns a picture's pixels from its embedded colour profile into sRGB, in place, so that
// everything drawn from it (screen and paper alike) shows the colours the camera meant.
// A picture without a profile, or already in sRGB, is left as it is; so is one whose
// profile Qt could not read.
void ConvertToSrgb(QImage& image);
