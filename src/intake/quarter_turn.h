// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

#include <optional>

// Row length in bytes of a device-independent bitmap row: w pixels at `bits` per
// pixel, padded to whole 32-bit words. Empty when w x bits + 31 overflows 32 bits.
std::optional<int> DibRowBytes(qint64 width, int bits);

// A quarter turn clockwise: the pixel at (x, y) moves to (H - 1 - y, x). Pixels
// are copied as they stand: 32-bit and 24-bit pictures keep their format, any
// other format comes out as 32-bit. A null image when the result cannot be
// allocated.
QImage QuarterTurnClockwise(const QImage& source);
