// SPDX-License-Identifier: GPL-3.0-or-later

#include "colour_measure.h"

#include "intake/picture_loader.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"

#include <QDir>
#include <QImageReader>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colour_measure {

namespace {

// sRGB's colorants adapted to D50 (Bradford), as ICC profiles carry them.
constexpr std::array<std::array<double, 3>, 3> kSrgbToXyzD50{{
    {0.4360747, 0.3850649, 0.1430804},
    {0.2225045, 0.7168786, 0.0606169},
    {0.0139322, 0.0971045, 0.7141733},
}};
// Two things have to agree: Lab divides by this white, and the rows of kSrgbToXyzD50 sum to about
// the same three values. That is why sRGB 255, 255, 255 comes out near L 100, a 0, b 0.
constexpr std::array<double, 3> kWhiteD50{0.9642, 1.0, 0.8249};

using Matrix = std::array<std::array<double, 3>, 3>;

// Inverse by cofactors. The determinant must not be zero, and nothing here checks it; the one
// matrix passed in is the constant sRGB one.
Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Taking the other two rows and columns cyclically gives each cofactor its sign without a
      // separate plus or minus. Rows come from j and columns from i, which also does the
      // transpose: r[0][0] uses m[1][1] * m[2][2] - m[1][2] * m[2][1].
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      r[size_t(i)][size_t(j)] = (m[size_t(a)][size_t(c)] * m[size_t(b)][size_t(d)] -
                                 m[size_t(a)][size_t(d)] * m[size_t(b)][size_t(c)]) /
                                det;
    }
  return r;
}

std::array<double, 3> Times(const Matrix& m, const std::array<double, 3>& v) {
  std::array<double, 3> r{};
  for (size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// Undoes the sRGB curve for a channel in 0..1. The short straight part near black must use the
// same constants as SrgbEncode, or a round trip would drift.
double SrgbDecode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double SrgbEncode(double v) {
  // Clamping first is what clips colours to the sRGB gamut; it also keeps a negative value, which
  // a saturated colour can give, within 0..1.
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// CIELAB relative to D50, from sRGB channels of 0..255: decode to linear light, go to XYZ, divide
// by the white, then apply the cube root.
std::array<double, 3> Lab(const Rgb& c) {
  const std::array<double, 3> xyz =
      Times(kSrgbToXyzD50, {SrgbDecode(c.r / 255), SrgbDecode(c.g / 255), SrgbDecode(c.b / 255)});
  auto f = [](double t) {
    // Below 216/24389 a straight line replaces the cube root, whose slope grows without limit
    // towards zero. The two meet at the threshold, where both give 6/29.
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  const double fx = f(xyz[0] / kWhiteD50[0]);
  const double fy = f(xyz[1] / kWhiteD50[1]);
  const double fz = f(xyz[2] / kWhiteD50[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// ICC numbers are big-endian whatever the machine. None of these three readers checks the length,
// so the caller must know that the bytes from `at` on exist.
quint32 U32(const QByteArray& d, qsizetype at) {
  return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(d.constData()) + at);
}
quint16 U16(const QByteArray& d, qsizetype at) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(d.constData()) + at);
}
// Signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF0000 gives -1. The cast to qint32
// matters because colorants and curve parameters may be negative.
double S15(const QByteArray& d, qsizetype at) { return qint32(U32(d, at)) / 65536.0; }

}  // namespace

// Turns an encoded channel of 0..1 into linear light. Read fills either `table` (type -1) or
// `type` and `p`, and this picks the form by the sign of `type`.
double MatrixProfile::Curve::Apply(double v) const {
  if (type < 0) {
    // A "curv" tag with no entries means identity, and Read leaves the table empty for it.
    // Returning here also keeps size() - 1 below from wrapping round.
    if (table.empty()) return v;
    const double at = v * double(table.size() - 1);
    // Both indices stop at the last entry, so v = 1 reads the end of the table. With entries 0,
    // 0.2 and 1, v = 0.75 falls at 1.5 and gives 0.2 + 0.8 * 0.5 = 0.6.
    const size_t i = std::min(size_t(at), table.size() - 1);
    const size_t j = std::min(i + 1, table.size() - 1);
    return table[i] + (table[j] - table[i]) * (at - double(i));
  }
  // The order in which the ICC parametric types store their parameters; a type that has fewer
  // leaves the rest at zero.
  const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
  switch (type) {
    case 0:
      return std::pow(v, g);
    case 1:
      return v >= -b / a ? std::pow(a * v + b, g) : 0;
    case 2:
      return v >= -b / a ? std::pow(a * v + b, g) + c : c;
    case 3:
      return v >= d ? std::pow(a * v + b, g) : c * v;
    default:
      return v >= d ? std::pow(a * v + b, g) + e : c * v + f;
  }
}

std::optional<MatrixProfile> MatrixProfile::Read(const QByteArray& icc) {
  // A 128-byte header and the four-byte tag count come before the tag table, so anything shorter
  // cannot be read.
  if (icc.size() < 132) return std::nullopt;
  const quint32 count = U32(icc, 128);
  MatrixProfile profile;
  int found = 0;
  for (quint32 t = 0; t < count; ++t) {
    const qsizetype entry = 132 + qsizetype(t) * 12;
    if (entry + 12 > icc.size()) return std::nullopt;
    const QByteArray sig = icc.mid(entry, 4);
    const qsizetype at = U32(icc, entry + 4);
    // Twelve bytes cover the type signature, the reserved word and the count or function type that
    // follows, so the reads up to at + 12 below need no check of their own.
    if (at + 12 > icc.size()) return std::nullopt;
    const QByteArray type = icc.mid(at, 4);
    const int colorant = sig == "rXYZ" ? 0 : sig == "gXYZ" ? 1 : sig == "bXYZ" ? 2 : -1;
    const int curve = sig == "rTRC" ? 0 : sig == "gTRC" ? 1 : sig == "bTRC" ? 2 : -1;
    // Three numbers of four bytes after the eight-byte head need 20 bytes in all. Each tag fills
    // one column of the matrix, so that Times(m_toXyz, linear) adds up the three colorants.
    if (colorant >= 0 && type == "XYZ " && at + 20 <= icc.size()) {
      for (size_t k = 0; k < 3; ++k)
        profile.m_toXyz[k][size_t(colorant)] = S15(icc, at + 8 + qsizetype(k) * 4);
      ++found;
    } else if (curve >= 0 && type == "curv") {
      Curve& c = profile.m_curves[size_t(curve)];
      const quint32 n = U32(icc, at + 8);
      if (at + 12 + qsizetype(n) * 2 > icc.size()) return std::nullopt;
      // A single entry is a gamma in 8.8 fixed point, not a table value: 0x0233 is 563 / 256,
      // about 2.199. It is kept as parametric type 0.
      if (n == 1) {
        c.type = 0;
        c.p[0] = U16(icc, at + 12) / 256.0;
      } else {
        for (quint32 k = 0; k < n; ++k) c.table.push_back(U16(icc, at + 12 + k * 2) / 65535.0);
      }
      ++found;
    } else if (curve >= 0 && type == "para") {
      Curve& c = profile.m_curves[size_t(curve)];
      c.type = U16(icc, at + 8);
      // Number of parameters for function types 0 to 4. The type is checked against 4 before it
      // indexes this array.
      static constexpr int kParams[] = {1, 3, 4, 5, 7};
      if (c.type > 4 || at + 12 + kParams[c.type] * 4 > icc.size()) return std::nullopt;
      for (int k = 0; k < kParams[c.type]; ++k) c.p[size_t(k)] = S15(icc, at + 12 + k * 4);
      ++found;
    }
  }
  // Three colorants and three curves make six. A profile built from lookup tables, or a grey one,
  // stops here with nothing.
  if (found != 6) return std::nullopt;
  return profile;
}

Rgb MatrixProfile::ToSrgb(const Rgb& encoded) const {
  const std::array<double, 3> linear{m_curves[0].Apply(encoded.r / 255),
                                     m_curves[1].Apply(encoded.g / 255),
                                     m_curves[2].Apply(encoded.b / 255)};
  // Both matrices are relative to D50, so the two can be chained with no white point adaptation
  // between them.
  const std::array<double, 3> srgb = Times(Inverse(kSrgbToXyzD50), Times(m_toXyz, linear));
  return {255 * SrgbEncode(srgb[0]), 255 * SrgbEncode(srgb[1]), 255 * SrgbEncode(srgb[2])};
}

double DeltaE00(const Rgb& x, const Rgb& y) {
  const auto [l1, a1, b1] = Lab(x);
  const auto [l2, a2, b2] = Lab(y);
  constexpr double kPi = std::numbers::pi;
  auto deg = [](double r) { return r * 180 / kPi; };
  auto rad = [](double d) { return d * kPi / 180; };
  const double cBar = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  // CIEDE2000 stretches the a axis for colours of low chroma: g is 0.5 at neutral grey and nears 0
  // for vivid colours. Chroma and hue below use the stretched a, while b stays as it is.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25, 7))));
  const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
  auto hue = [&](double b, double ap) {
    if (b == 0 && ap == 0) return 0.0;
    const double h = deg(std::atan2(b, ap));
    return h < 0 ? h + 360 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dLp = l2 - l1;
  const double dCp = c2p - c1p;
  double dhp = 0;
  // The hue of a grey means nothing, so a pair with zero chroma on either side gets no hue
  // difference. Otherwise the shorter way round the circle is taken: from 350 to 10 degrees is
  // -340, which becomes 20.
  if (c1p * c2p != 0) {
    dhp = h2p - h1p;
    if (dhp > 180) dhp -= 360;
    if (dhp < -180) dhp += 360;
  }
  const double dHp = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dhp / 2));
  const double lBarP = (l1 + l2) / 2;
  const double cBarP = (c1p + c2p) / 2;
  // The mean hue must lie on the shorter arc too: 350 and 10 average to 0, not 180. When one side
  // has no chroma, the plain sum stands, as the formula defines it.
  double hBarP = h1p + h2p;
  if (c1p * c2p != 0) {
    if (std::abs(h1p - h2p) <= 180)
      hBarP /= 2;
    else
      hBarP = h1p + h2p < 360 ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(rad(hBarP - 30)) + 0.24 * std::cos(rad(2 * hBarP)) +
                   0.32 * std::cos(rad(3 * hBarP + 6)) - 0.20 * std::cos(rad(4 * hBarP - 63));
  const double dTheta = 30 * std::exp(-std::pow((hBarP - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cBarP, 7) / (std::pow(cBarP, 7) + std::pow(25, 7)));
  const double sl = 1 + 0.015 * std::pow(lBarP - 50, 2) / std::sqrt(20 + std::pow(lBarP - 50, 2));
  const double sc = 1 + 0.045 * cBarP;
  const double sh = 1 + 0.015 * cBarP * t;
  // Links the chroma and hue terms, mostly for blues: dTheta peaks at a mean hue of 275 degrees
  // and fades quickly away from it.
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dLp / sl, 2) + std::pow(dCp / sc, 2) + std::pow(dHp / sh, 2) +
                   rt * (dCp / sc) * (dHp / sh));
}

// Patches are numbered along the rows: patch 5 is column 1, row 1, so its window starts at 0.3375,
// 0.675 and measures 0.075 by 0.15.
QRectF PatchWindow(int i) {
  const double w = 1.0 / kPatchColumns, h = 1.0 / kPatchRows;
  const int col = i % kPatchColumns, row = i / kPatchColumns;
  // Patches leave a ground border of a quarter of their cell; the window is the middle.
  return QRectF((col + 0.35) * w, (row + 0.35) * h, 0.3 * w, 0.3 * h);
}

bool SaveProfiledPhoto(const QString& path, QSize size, const QColorSpace& space,
                       const std::vector<QRgb>& patches, bool embed) {
  QImage img(size, QImage::Format_RGB32);
  // A fixed seed gives the same grain on every run, and identical pixels for two pictures of the
  // same size and patches.
  quint32 noise = 12345;
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The top four bits give 0..15, so the grain runs from -8 to 7.
      const int grain = int(noise >> 28) - 8;
      line[x] = qRgb(std::clamp(60 + x * 150 / size.width() + grain, 0, 255),
                     std::clamp(90 + y * 120 / size.height() + grain, 0, 255),
                     std::clamp(200 - x * 100 / size.width() - grain, 0, 255));
    }
  }
  const double cw = double(size.width()) / kPatchColumns;
  const double ch = double(size.height()) / kPatchRows;
  // The grid has eight cells; a ninth patch would fall in row 2, below the picture.
  for (size_t i = 0; i < patches.size(); ++i) {
    const QRgb encoded = patches[i];
    const int col = int(i) % kPatchColumns, row = int(i) / kPatchColumns;
    // A patch fills 0.15 to 0.85 of its cell, while PatchWindow reads 0.35 to 0.65. At 1200 x 800
    // that leaves 60 pixels at each side and 80 above and below, so edges blurred by JPEG or
    // scaling stay out of the average.
    const QRect cell(int((col + 0.15) * cw), int((row + 0.15) * ch), int(0.7 * cw), int(0.7 * ch));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) img.setPixel(x, y, encoded);
  }
  // Attaches the profile without converting the pixels, so the files with and without it hold the
  // same numbers.
  if (embed) img.setColorSpace(space);
  return img.save(path, "JPEG", 95);
}

Rgb Average(const QImage& image, const QRectF& frame, const QRectF& window) {
  // The start is rounded up and the size cut down, so the box passes the window's far edge by less
  // than a pixel. The window has to lie inside the image.
  const QRect px(int(std::ceil(frame.left() + window.left() * frame.width())),
                 int(std::ceil(frame.top() + window.top() * frame.height())),
                 int(window.width() * frame.width()), int(window.height() * frame.height()));
  Rgb sum;
  qint64 n = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum.r += qRed(p);
      sum.g += qGreen(p);
      sum.b += qBlue(p);
      ++n;
    }
  // A window smaller than a pixel has nothing to average and gives black.
  if (n == 0) return {};
  return {sum.r / double(n), sum.g / double(n), sum.b / double(n)};
}

bool ProfiledPair::Make(const QString& folder, const QColorSpace& space,
                        const std::vector<QRgb>& patches) {
  const QString profiled = QDir(folder).filePath(QStringLiteral("profiled.jpg"));
  const QString bare = QDir(folder).filePath(QStringLiteral("bare.jpg"));
  if (!SaveProfiledPhoto(profiled, QSize(1200, 800), space, patches, true) ||
      !SaveProfiledPhoto(bare, QSize(1200, 800), space, patches, false))
    return false;
  // Read directly and not through PictureLoader, so `stored` keeps the file's own numbers along
  // with the profile embedded in it.
  QImageReader raw(profiled);
  raw.setAutoTransform(false);
  stored = raw.read();
  profile = MatrixProfile::Read(stored.colorSpace().iccProfile());
  withProfile = PictureLoader::Load(profiled).image;
  without = PictureLoader::Load(bare).image;
  return profile && !withProfile.isNull() && !without.isNull();
}

// The slot numbers are those of Large2, and MeasurePatches looks for the pair in the same two
// slots.
void ProfiledPair::Fill(Sheet& sheet) const {
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Large2);
  sheet.SetSlotPicture(kProfiledSlot, withProfile);
  sheet.SetSlotPicture(kBareSlot, without);
}

// Needs a Make that succeeded, since `profile` is used unchecked. The expected colours start from
// the decoded file, not from the patch values asked for, so what JPEG changed is not counted as a
// conversion error.
ProfiledPair::Figures ProfiledPair::Measure(const QImage& page, int dpi, const Sheet& sheet,
                                            QPointF originMm, int patchCount) const {
  const QRectF whole(QPointF(0, 0), QSizeF(stored.size()));
  std::vector<Rgb> expected;
  for (int i = 0; i < patchCount; ++i)
    expected.push_back(profile->ToSrgb(Average(stored, whole, PatchWindow(i))));
  return MeasurePatches(page, dpi, sheet, originMm, expected);
}

ProfiledPair::Figures MeasurePatches(const QImage& page, int dpi, const Sheet& sheet,
                                     QPointF originMm, const std::vector<Rgb>& expected) {
  const auto geometry = PrintLayout(sheet);
  // With no geometry the figures are all zero, the same as for a perfect match.
  if (!geometry) return {};
  auto slotPx = [&](int slot) {
    // Slot rectangles are in twips, 1440 to the inch, and the origin in millimetres, 25.4 to the
    // inch. At 300 dpi, 720 twips and 12.7 mm are both 150 pixels.
    const Rect16& r = geometry->rects[size_t(slot)];
    auto px = [dpi](double twips) { return twips / 1440.0 * dpi; };
    return QRectF(originMm.x() / 25.4 * dpi + px(r.x), originMm.y() / 25.4 * dpi + px(r.y),
                  px(r.width), px(r.height));
  };
  const int patchCount = int(expected.size());
  ProfiledPair::Figures f;
  for (int i = 0; i < patchCount; ++i) {
    const QRectF window = PatchWindow(i);
    const Rgb converted = Average(page, slotPx(ProfiledPair::kProfiledSlot), window);
    const Rgb unconverted = Average(page, slotPx(ProfiledPair::kBareSlot), window);
    const Rgb& want = expected[size_t(i)];
    const double de = DeltaE00(converted, want);
    const double deBare = DeltaE00(unconverted, want);
    qInfo(
        "patch %d: expected %.1f %.1f %.1f, printed %.1f %.1f %.1f (dE00 %.2f), "
        "unconverted %.1f %.1f %.1f (dE00 %.2f)",
        i, want.r, want.g, want.b, converted.r, converted.g, converted.b, de, unconverted.r,
        unconverted.g, unconverted.b, deBare);
    f.worstConverted = std::max(f.worstConverted, de);
    f.worstUnconverted = std::max(f.worstUnconverted, deBare);
    // Dividing as it adds gives the mean without a last step, and an empty list never reaches the
    // division.
    f.meanUnconverted += deBare / patchCount;
  }
  return f;
}

}  // namespace colour_measure
