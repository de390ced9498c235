// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRectF>
#include <QString>

class Sheet;

#include <array>
#include <optional>
#include <vector>

// Colour arithmetic of the tests that measure printed colours: a matrix-and-curves ICC
// profile read from its own bytes (independent of Qt's colour transforms), sRGB, CIELAB
// and the CIEDE2000 colour difference.
namespace colour_measure {

// Channels 0..255, not rounded.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

// An RGB profile of three colorants and three tone curves.
class MatrixProfile {
 public:
  // Nothing when the bytes are no matrix profile of the curve types read here.
  static std::optional<MatrixProfile> Read(const QByteArray& icc);
  // The sRGB colour of an encoded value, clipped to the sRGB gamut.
  Rgb ToSrgb(const Rgb& encoded) const;

 private:
  struct Curve {
    int type = -1;  // -1 table, else the parametric function type
    std::array<double, 7> p{};
    std::vector<double> table;
    double Apply(double v) const;
  };
  std::array<Curve, 3> m_curves;
  std::array<std::array<double, 3>, 3> m_toXyz{};  // columns are the D50 colorants
};

// CIEDE2000 between two sRGB colours.
double DeltaE00(const Rgb& a, const Rgb& b);

// A photograph-like picture: a graded, grainy ground with flat patches of the given
// numbers laid out as kPatchColumns x kPatchRows. Saved as JPEG with the profile of
// `space` when `embed`, else without any.
constexpr int kPatchColumns = 4;
constexpr int kPatchRows = 2;
bool SaveProfiledPhoto(const QString& path, QSize size, const QColorSpace& space,
                       const std::vector<QRgb>& patches, bool embed);
// The inner part of patch `i` as a fraction of the picture, where the average is taken.
QRectF PatchWindow(int i);
// The average colour of the pixels in the window of `image` (fractions of `frame`).
Rgb Average(const QImage& image, const QRectF& frame, const QRectF& window);

// A photo with a profile and its twin with the same numbers and none, written to a
// folder and read through the program's loader, for the two large slots of large2.
struct ProfiledPair {
  static constexpr int kProfiledSlot = 0;
  static constexpr int kBareSlot = 4;
  QImage stored;  // the numbers in the file, not converted
  std::optional<MatrixProfile> profile;
  QImage withProfile;  // as loaded
  QImage without;

  // False when a file cannot be written or read back.
  bool Make(const QString& folder, const QColorSpace& space, const std::vector<QRgb>& patches);
  void Fill(Sheet& sheet) const;

  struct Figures {
    double worstConverted = 0;  // CIEDE2000 from the colours the profile gives
    double worstUnconverted = 0;
    double meanUnconverted = 0;
  };
  // The patches of both slots on a page rasterised at `dpi` whose printable area's
  // corner is at `originMm`, against the colours the profile gives the stored numbers.
  Figures Measure(const QImage& page, int dpi, const Sheet& sheet, QPointF originMm,
                  int patchCount) const;
};

// The patches of the pair's two slots on a page rasterised at `dpi` whose printable
// area's corner is at `originMm`, against the colours given.
ProfiledPair::Figures MeasurePatches(const QImage& page, int dpi, const Sheet& sheet,
                                     QPointF originMm, const std::vector<Rgb>& expected);

}  // namespace colour_measure
