// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "colour_measure.h"

#include <QByteArray>
#include <QSize>

#include <vector>

// Photos in every colour layout a JPEG can hold, written by libjpeg itself (Qt writes only
// RGB), and the colours LittleCMS gives their numbers, worked out here without the
// program's code.
namespace colour_files {

enum class Layout {
  Rgb,    // YCbCr in the file, RGB numbers (grey for one channel)
  Three,  // three channels stored as they are (Lab numbers under a Lab profile)
  Cmyk,   // CMYK, stored inverted under Adobe's marker as Adobe's writers do
};

// Channel values of every pixel, row after row, `channels` a pixel; CMYK as ink
// amounts (0 none), whatever the file stores.
struct Samples {
  QSize size;
  int channels = 3;
  std::vector<quint8> values;
};

// A photograph-like picture: a graded, grainy ground with flat patches of the given
// channel values, laid out as colour_measure's patches are.
Samples PatchPhoto(QSize size, int channels, const std::vector<std::vector<quint8>>& patches);

// JPEG data of the samples with the profile given (none when empty).
QByteArray EncodeJpeg(const Samples& samples, Layout layout, const QByteArray& icc);

// The sRGB colour LittleCMS gives one pixel of `channels` values under `icc`: perceptual
// intent, black-point compensation for CMYK. Channels 0..255, not rounded.
colour_measure::Rgb LcmsSrgb(const QByteArray& icc, int channels, const std::vector<quint8>& pixel);

// An RGB profile of Adobe RGB's primaries and a pure power curve of its own for each
// channel.
QByteArray CurvesProfile(double red, double green, double blue);

// An RGB profile of tables only (a grid from RGB to Lab and nothing else), sampled from
// the matrix profile given: what scanners and some cameras carry.
QByteArray TableProfileFrom(const QByteArray& matrixIcc);

QByteArray ReadFile(const QString& path);

}  // namespace colour_files
