// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QImageIOHandler>

#include <memory>

class SrgbConversion;

// Decodes JPEG data at libjpeg's scale eighths/8 straight into 32-bit pixels, the
// format every stored picture has, in `image`, whose buffer is used again when it is
// of that size already: Qt's reader goes through 24 bits and a copy. YCbCr, RGB and
// grey come out as Qt's reader gives them (the same decoder, the same settings); CMYK
// too, and every picture with a colour profile, in sRGB: each strip is converted as
// the decoder writes it, while it is still in the cache (by a second thread as well,
// for a large picture, where the process may use two cores).
// False, leaving `image` as it was or null, when the data is no JPEG of three, one or
// four channels, or cannot be decoded.
// With `later`, a conversion of the 32-bit pixels themselves (an RGB profile) is
// handed back there instead of being made, for a caller that resamples first and
// converts the smaller picture; it stays null when the pixels are already sRGB.
// A decode also fails when it passes its time budget, or when CancelJpegDecodes is
// called while it runs (the user pressed Esc).
bool DecodeJpegInto(const QByteArray& data, int eighths, QImage& image,
                    std::shared_ptr<const SrgbConversion>* later = nullptr);

// The same decode at eighths/8 resampled to exactly `size` as it goes, a strip at a time
// (each pixel the average of the decoded pixels it covers): the decode itself is never
// held, only the result, laid out turned by `turn` as it is made. Null when it cannot
// be decoded.
QImage DecodeJpegResampled(const QByteArray& data, int eighths, QSize size,
                           std::shared_ptr<const SrgbConversion>* later = nullptr,
                           QImageIOHandler::Transformations turn = {});

// The colour profile a JPEG carries in its APP2 markers, from the file's first bytes;
// empty when it has none, or not all of it lies in `head`.
QByteArray JpegColourProfile(QByteArrayView head);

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
