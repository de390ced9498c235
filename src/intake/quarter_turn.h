#pragma once

#include <QImage>

#include <optional>

// Row length in bytes of a device-independent bitmap row: w pixels at `bits` per
// pixel, padded to whole 32-bit words. Empty when w x bits + 31 overflows 32 bits.
std::optional<int> DibRowBytes(qint64 width, int bits);

// A quarter turn clockwise of a 24-bit picture: the pixel at (x, y) moves to
// (H - 1 - y, x). Colours are copied byte for byte; 24-bit pictures keep their
// byte order, anything else comes out as RGB888. A null image when the result
// cannot be allocated.
QImage QuarterTurnClockwise(const QImage& source);
