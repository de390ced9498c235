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
// A decode also fails when it passes its time budget, or when CancelJpegDecodes is
// called while it runs (the user pressed Esc).
bool DecodeJpegInto(const QByteArray& data, int eighths, QImage& image);

// The scans (start-of-scan markers) of JPEG data, walked marker by marker so that an
// embedded thumbnail's are not counted; counting stops past `stopAfter`.
int JpegScanCount(const QByteArray& data, int stopAfter = 1 << 20);

// Each scan of a progressive JPEG is a pass over the whole photo: a camera writes
// about ten, a file of tens of thousands of empty ones ties a decoder up for minutes.
inline constexpr int kMaxJpegScans = 1000;

// Ends every JPEG decode running now, on any thread, with a failure.
void CancelJpegDecodes();
// Time one decode may take before it is given up; a photo of a hundred megapixels
// decodes in a few seconds.
inline constexpr int kJpegDecodeBudgetMs = 30000;
