// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

// Decodes JPEG data at libjpeg's scale eighths/8 straight into 32-bit pixels, the
// format every stored picture has, in `image`, whose buffer is used again when it is
// of that size already: Qt's reader goes through 24 bits and a copy. The pixels are
// the ones Qt's reader gives (the same decoder, the same settings).
// False, leaving `image` as it was or null, when the data has a colour profile or is
// not YCbCr, RGB or grey (those go through Qt, which knows their colours), or when it
// cannot be decoded.
bool DecodeJpegInto(const QByteArray& data, int eighths, QImage& image);
