#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRectF>
#include <QString>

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

}  // namespace colour_measure
