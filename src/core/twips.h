// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

#include <cmath>

inline constexpr double kTwipsPerInch = 1440.0;
// 56.7 rather than 1440 / 25.4 (56.69...): every size, margin and shift on the
// page is computed with this rounded factor.
inline constexpr double kTwipsPerMm = 56.7;

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPointsPerMm = kPointsPerInch / kMmPerInch;

// Printer twips to preview twips: the preview draws every paper this much smaller,
// then by the paper's own factors.
inline constexpr double kPreviewReduction = 2.5;

// The window is designed in twips; Qt places widgets in logical pixels of a
// 96-dpi screen and scales those itself on high-dpi screens.
inline constexpr double kTwipsPerPixel = 15.0;

// Qt keeps an image's resolution in whole dots per metre.
inline constexpr int DotsPerMeter(double dotsPerInch) { return int(dotsPerInch / 0.0254 + 0.5); }
// 96 dpi, the screen that 15 twips per pixel stands for.
inline constexpr int kScreenDotsPerMeter = DotsPerMeter(kTwipsPerInch / kTwipsPerPixel);

inline int TwipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

inline QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

// What one device pixel of a screen measures: twips to the inch over the screen's
// logical dots per inch times its device pixel ratio.
inline double TwipsPerDevicePixel(double logicalDpi, double devicePixelRatio) {
  const double dots = logicalDpi * devicePixelRatio;
  return dots > 0 ? kTwipsPerInch / dots : kTwipsPerPixel;
}
