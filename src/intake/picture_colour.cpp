// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_colour.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

// LittleCMS's own transform sampled once on a grid, then interpolated here: its
// per-pixel path costs more than the decode itself (10 ns a pixel for an RGB profile,
// 40 for CMYK), a grid lookup a fraction of that. The grid is the one LittleCMS
// uses for 8-bit pixels (33 points for three channels, 17 for four), interpolated as
// it does (tetrahedra, and linearly between the two black slices for CMYK).
struct SrgbConversion::Transform {
  int inputs = 3;  // 1: the table alone
  int points = 33;
  std::vector<quint16> nodes;  // sRGB, three a node; the last channel varies fastest
  // Per channel and value: the grid cell's offset into `nodes` and the fraction
  // across it, in 1/4096.
  std::array<std::array<quint32, 256>, 4> offset{};
  std::array<std::array<quint16, 256>, 4> fraction{};
  std::array<QRgb, 256> grey{};  // one channel: the whole conversion
  // An RGB profile of three curves and a matrix, the camera's usual kind, goes the
  // same way LittleCMS takes it, without the grid: each channel to light by its curve,
  // the matrix into sRGB's primaries, sRGB's curve by a table of light in 1/16383.
  bool matrix = false;
  std::array<std::array<float, 256>, 3> light{};
  std::array<float, 9> toSrgb{};
  std::array<quint8, 16384> encode{};
};

namespace {

// Ghostscript's press profile for CMYK that says nothing of itself: SWOP coated.
constexpr char kUntaggedCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A transform costs from 2 ms (matrices) to 30 ms (a press's tables) to make, and every
// decode of a photo, at any scale, needs the same one.
constexpr size_t kKept = 8;

struct Kept {
  QByteArray key;
  std::shared_ptr<const SrgbConversion> conversion;  // null: nothing to do or unreadable
};

QMutex g_mutex;
std::vector<Kept> g_kept;  // most recently used last

struct Profile {
  cmsHPROFILE handle = nullptr;
  explicit Profile(cmsHPROFILE h) : handle(h) {}
  ~Profile() {
    if (handle != nullptr) cmsCloseProfile(handle);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
};

// The input layout for this profile's colour space, 0 when they do not go together.
cmsUInt32Number InputFormat(cmsColorSpaceSignature space, SrgbConversion::Pixels pixels) {
  using P = SrgbConversion::Pixels;
  switch (pixels) {
    case P::Picture32:
      return space == cmsSigRgbData ? TYPE_BGRA_8 : 0;
    case P::Three:
      if (space == cmsSigRgbData) return TYPE_RGB_8;
      if (space == cmsSigLabData) return TYPE_Lab_8;
      return 0;
    case P::Grey:
      return space == cmsSigGrayData ? TYPE_GRAY_8 : 0;
    case P::Cmyk:
      return space == cmsSigCmykData ? TYPE_CMYK_8 : 0;
    case P::InvertedCmyk:
      return space == cmsSigCmykData ? TYPE_CMYK_8_REV : 0;
  }
  return 0;
}

constexpr int kFractionBits = 12;
constexpr int kOne = 1 << kFractionBits;

// The input layout LittleCMS samples the grid in: 16 bits a channel, CMYK as ink.
cmsUInt32Number GridFormat(cmsUInt32Number format) {
  switch (T_COLORSPACE(format)) {
    case PT_Lab:
      return TYPE_Lab_16;
    case PT_CMYK:
      return TYPE_CMYK_16;
    case PT_GRAY:
      return TYPE_GRAY_16;
    default:
      return TYPE_RGB_16;
  }
}

void Sample(cmsHTRANSFORM transform, SrgbConversion::Transform& t, bool inverted) {
  const int n = t.points;
  const int total = t.inputs == 4 ? n * n * n * n : n * n * n;
  std::vector<quint16> in;
  in.reserve(size_t(total) * size_t(t.inputs));
  const auto level = [n](int i) { return quint16((i * 65535 + (n - 1) / 2) / (n - 1)); };
  // Node order: black (for CMYK) slowest, then channels 0, 1, 2.
  for (int k = 0; k < (t.inputs == 4 ? n : 1); ++k)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        for (int c = 0; c < n; ++c) {
          in.insert(in.end(), {level(a), level(b), level(c)});
          if (t.inputs == 4) in.push_back(level(k));
        }
  t.nodes.resize(size_t(total) * 3);
  cmsDoTransform(transform, in.data(), t.nodes.data(), cmsUInt32Number(total));
  const std::array<quint32, 4> strides{quint32(n * n * 3), quint32(n * 3), 3,
                                       quint32(n * n * n * 3)};
  for (int ch = 0; ch < t.inputs; ++ch)
    for (int v = 0; v < 256; ++v) {
      const int value = inverted ? 255 - v : v;
      const double at = value * double(n - 1) / 255.0;
      const int cell = std::min(int(at), n - 2);
      t.offset[size_t(ch)][size_t(v)] = quint32(cell) * strides[size_t(ch)];
      t.fraction[size_t(ch)][size_t(v)] = quint16(std::lround((at - cell) * kOne));
    }
}

// True when the grid leaves every number within one step of where it was: an sRGB
// profile, whose pass over the pixels would only cost time.
bool NearlyIdentity(const SrgbConversion::Transform& t) {
  const int n = t.points;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < n; ++c) {
        const quint16* node = &t.nodes[size_t((a * n + b) * n + c) * 3];
        const int want[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
          if (std::abs(int(node[i]) - want[i] * 65535 / (n - 1)) > 257) return false;
      }
  return true;
}

using Matrix = std::array<double, 9>;

Matrix Colorants(cmsHPROFILE profile) {
  Matrix m{};
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                   cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
    if (xyz == nullptr) return {};
    m[size_t(c)] = xyz->X, m[size_t(3 + c)] = xyz->Y, m[size_t(6 + c)] = xyz->Z;
  }
  return m;
}

bool Invert(const Matrix& m, Matrix& inverse) {
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (std::abs(det) < 1e-12) return false;
  inverse = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
             (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
             (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
             (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
             (m[0] * m[4] - m[1] * m[3]) / det};
  return true;
}

// The curves and matrix of an RGB profile that has nothing else to say for the
// perceptual intent; false for one of tables.
bool MatrixShaper(cmsHPROFILE input, cmsHPROFILE srgb, SrgbConversion::Transform& t) {
  if (cmsGetColorSpace(input) != cmsSigRgbData || !cmsIsMatrixShaper(input) ||
      cmsIsTag(input, cmsSigAToB0Tag))
    return false;
  Matrix toSrgb{};
  if (!Invert(Colorants(srgb), toSrgb)) return false;
  const Matrix from = Colorants(input);
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(input, curves[c]));
    if (curve == nullptr) return false;
    for (int v = 0; v < 256; ++v)
      t.light[size_t(c)][size_t(v)] = cmsEvalToneCurveFloat(curve, float(v / 255.0));
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += toSrgb[size_t(r * 3 + k)] * from[size_t(k * 3 + c)];
      t.toSrgb[size_t(r * 3 + c)] = float(sum);
    }
  const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
  if (srgbCurve == nullptr) return false;
  cmsToneCurve* encode = cmsReverseToneCurve(srgbCurve);
  if (encode == nullptr) return false;
  for (size_t i = 0; i < t.encode.size(); ++i)
    t.encode[i] = quint8(std::lround(
        std::clamp(cmsEvalToneCurveFloat(encode, float(double(i) / (t.encode.size() - 1))), 0.0f,
                   1.0f) *
        255));
  cmsFreeToneCurve(encode);
  t.matrix = true;
  return true;
}

// sRGB itself, or as near as makes no number different.
bool MatrixIsIdentity(const SrgbConversion::Transform& t) {
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; v += 5) {
      float lin[3] = {0, 0, 0};
      lin[c] = t.light[size_t(c)][size_t(v)];
      for (int r = 0; r < 3; ++r) {
        const float out = t.toSrgb[size_t(r * 3)] * lin[0] + t.toSrgb[size_t(r * 3 + 1)] * lin[1] +
                          t.toSrgb[size_t(r * 3 + 2)] * lin[2];
        const int index = int(std::clamp(out, 0.0f, 1.0f) * 16383 + 0.5f);
        if (std::abs(int(t.encode[size_t(index)]) - (r == c ? v : 0)) > 1) return false;
      }
    }
  return true;
}

std::shared_ptr<const SrgbConversion> Make(const QByteArray& icc, SrgbConversion::Pixels pixels) {
  const Profile input(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (input.handle == nullptr) return nullptr;
  const cmsColorSpaceSignature space = cmsGetColorSpace(input.handle);
  const cmsUInt32Number format = InputFormat(space, pixels);
  if (format == 0) return nullptr;
  const Profile srgb(cmsCreate_sRGBProfile());
  cmsUInt32Number flags = 0;
  if (space == cmsSigCmykData) flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
  const bool grey = pixels == SrgbConversion::Pixels::Grey;
  if (!grey && space == cmsSigRgbData) {
    auto t = std::make_unique<SrgbConversion::Transform>();
    if (MatrixShaper(input.handle, srgb.handle, *t)) {
      if (pixels == SrgbConversion::Pixels::Picture32 && MatrixIsIdentity(*t)) return nullptr;
      return std::make_shared<const SrgbConversion>(std::move(t), pixels);
    }
  }
  const cmsHTRANSFORM transform =
      cmsCreateTransform(input.handle, grey ? TYPE_GRAY_8 : GridFormat(format), srgb.handle,
                         grey ? TYPE_BGRA_8 : TYPE_RGB_16, INTENT_PERCEPTUAL, flags);
  if (transform == nullptr) return nullptr;
  auto t = std::make_unique<SrgbConversion::Transform>();
  if (grey) {
    t->inputs = 1;
    std::array<quint8, 256> levels{};
    for (int v = 0; v < 256; ++v) levels[size_t(v)] = quint8(v);
    cmsDoTransform(transform, levels.data(), t->grey.data(), 256);
    for (QRgb& c : t->grey) c |= 0xff000000u;
  } else {
    t->inputs = T_CHANNELS(format) == 4 ? 4 : 3;
    t->points = t->inputs == 4 ? 17 : 33;
    Sample(transform, *t, T_FLAVOR(format) != 0);
  }
  cmsDeleteTransform(transform);
  if (pixels == SrgbConversion::Pixels::Picture32 && NearlyIdentity(*t)) return nullptr;
  return std::make_shared<const SrgbConversion>(std::move(t), pixels);
}

std::shared_ptr<const SrgbConversion> Find(const QByteArray& key, const QByteArray& icc,
                                           SrgbConversion::Pixels pixels) {
  {
    const QMutexLocker lock(&g_mutex);
    const auto it =
        std::find_if(g_kept.begin(), g_kept.end(), [&](const Kept& k) { return k.key == key; });
    if (it != g_kept.end()) {
      std::rotate(it, it + 1, g_kept.end());
      return g_kept.back().conversion;
    }
  }
  // Made without the lock: another photo's decode need not wait for it.
  std::shared_ptr<const SrgbConversion> made = Make(icc, pixels);
  const QMutexLocker lock(&g_mutex);
  if (g_kept.size() >= kKept) g_kept.erase(g_kept.begin());
  g_kept.push_back({key, made});
  return made;
}

// Silences LittleCMS's complaints about broken profiles: they are ignored, not reported.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

SrgbConversion::SrgbConversion(std::unique_ptr<Transform> transform, Pixels pixels)
    : m_transform(std::move(transform)), m_pixels(pixels) {}

SrgbConversion::~SrgbConversion() = default;

std::shared_ptr<const SrgbConversion> SrgbConversion::For(const QByteArray& icc, Pixels pixels) {
  if (icc.isEmpty()) return nullptr;
  static const bool quiet = (cmsSetLogErrorHandler(Quiet), true);
  (void)quiet;
  QByteArray key = QCryptographicHash::hash(icc, QCryptographicHash::Sha1);
  key.append(char(pixels));
  return Find(key, icc, pixels);
}

std::shared_ptr<const SrgbConversion> SrgbConversion::ForUntaggedCmyk(bool inverted) {
  static const QByteArray press = [] {
    QFile file(QString::fromLatin1(kUntaggedCmykProfile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return For(press, inverted ? Pixels::InvertedCmyk : Pixels::Cmyk);
}

namespace {

// The grid's sRGB for one cell corner `base` and fractions f0..f2 along channels
// whose strides are s0..s2, as 16-bit channels scaled by kOne.
inline void Tetrahedron(const quint16* base, quint32 s0, quint32 s1, quint32 s2, quint32 f0,
                        quint32 f1, quint32 f2, quint32 out[3]) {
  // The corners walked from the base, the largest fraction's axis first.
  quint32 a, b, c, sa, sb, sc;
  if (f0 >= f1) {
    if (f1 >= f2) {
      a = f0, b = f1, c = f2, sa = s0, sb = s1, sc = s2;
    } else if (f0 >= f2) {
      a = f0, b = f2, c = f1, sa = s0, sb = s2, sc = s1;
    } else {
      a = f2, b = f0, c = f1, sa = s2, sb = s0, sc = s1;
    }
  } else if (f0 >= f2) {
    a = f1, b = f0, c = f2, sa = s1, sb = s0, sc = s2;
  } else if (f1 >= f2) {
    a = f1, b = f2, c = f0, sa = s1, sb = s2, sc = s0;
  } else {
    a = f2, b = f1, c = f0, sa = s2, sb = s1, sc = s0;
  }
  const quint16* v1 = base + sa;
  const quint16* v2 = v1 + sb;
  const quint16* v3 = v2 + sc;
  const quint32 w0 = kOne - a, w1 = a - b, w2 = b - c, w3 = c;
  for (int i = 0; i < 3; ++i) out[i] = w0 * base[i] + w1 * v1[i] + w2 * v2[i] + w3 * v3[i];
}

inline quint32 To8(quint32 scaled) {
  const quint32 v16 = (scaled + kOne / 2) >> kFractionBits;
  return (v16 * 255 + 32768) >> 16;
}

}  // namespace

void SrgbConversion::Convert(const void* in, QRgb* out, int count) const {
  const Transform& t = *m_transform;
  const auto* bytes = static_cast<const quint8*>(in);
  if (t.inputs == 1) {
    for (int i = 0; i < count; ++i) out[i] = t.grey[bytes[i]];
    return;
  }
  if (t.matrix) {
    const float* m = t.toSrgb.data();
    const auto encode = [&t](float v) {
      return quint32(t.encode[size_t(std::clamp(v, 0.0f, 1.0f) * 16383.0f + 0.5f)]);
    };
    for (int i = 0; i < count; ++i) {
      quint32 c0, c1, c2, alpha = 0xff000000u;
      if (m_pixels == Pixels::Picture32) {
        const QRgb p = static_cast<const QRgb*>(in)[i];
        c0 = qRed(p), c1 = qGreen(p), c2 = qBlue(p), alpha = p & 0xff000000u;
      } else {
        const quint8* p = bytes + size_t(i) * 3;
        c0 = p[0], c1 = p[1], c2 = p[2];
      }
      const float r = t.light[0][c0], g = t.light[1][c1], b = t.light[2][c2];
      out[i] = alpha | encode(m[0] * r + m[1] * g + m[2] * b) << 16 |
               encode(m[3] * r + m[4] * g + m[5] * b) << 8 | encode(m[6] * r + m[7] * g + m[8] * b);
    }
    return;
  }
  const quint32 s0 = quint32(t.points * t.points * 3), s1 = quint32(t.points * 3), s2 = 3;
  const quint16* nodes = t.nodes.data();
  for (int i = 0; i < count; ++i) {
    quint32 c0, c1, c2, alpha = 0xff000000u;
    if (m_pixels == Pixels::Picture32) {
      const QRgb p = static_cast<const QRgb*>(in)[i];
      c0 = qRed(p), c1 = qGreen(p), c2 = qBlue(p), alpha = p & 0xff000000u;
    } else {
      const quint8* p = bytes + size_t(i) * size_t(t.inputs);
      c0 = p[0], c1 = p[1], c2 = p[2];
    }
    const quint16* base = nodes + t.offset[0][c0] + t.offset[1][c1] + t.offset[2][c2];
    quint32 rgb[3];
    if (t.inputs == 3) {
      Tetrahedron(base, s0, s1, s2, t.fraction[0][c0], t.fraction[1][c1], t.fraction[2][c2], rgb);
    } else {
      // Between the two black slices that hold the pixel's black.
      const quint8 k = bytes[size_t(i) * 4 + 3];
      const quint32 fk = t.fraction[3][k];
      quint32 upper[3];
      Tetrahedron(base + t.offset[3][k], s0, s1, s2, t.fraction[0][c0], t.fraction[1][c1],
                  t.fraction[2][c2], rgb);
      const quint32 slice = quint32(t.points * t.points * t.points * 3);
      Tetrahedron(base + t.offset[3][k] + slice, s0, s1, s2, t.fraction[0][c0], t.fraction[1][c1],
                  t.fraction[2][c2], upper);
      for (int j = 0; j < 3; ++j)
        rgb[j] = quint32((quint64(rgb[j]) * (kOne - fk) + quint64(upper[j]) * fk) >> kFractionBits);
    }
    out[i] = alpha | (To8(rgb[0]) << 16) | (To8(rgb[1]) << 8) | To8(rgb[2]);
  }
}

namespace {

bool ConvertDeepToSrgb(QImage& image, const QByteArray& icc) {
  if (image.format() == QImage::Format_RGBA64_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGBA64);
  if (image.format() != QImage::Format_RGBA64 && image.format() != QImage::Format_RGBX64)
    return false;
  const Profile input(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (input.handle == nullptr || cmsGetColorSpace(input.handle) != cmsSigRgbData) return false;
  const Profile srgb(cmsCreate_sRGBProfile());
  const cmsHTRANSFORM transform =
      cmsCreateTransform(input.handle, TYPE_RGBA_16, srgb.handle, TYPE_RGBA_16, INTENT_PERCEPTUAL,
                         cmsFLAGS_COPY_ALPHA);
  if (transform == nullptr) return false;
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = image.scanLine(y);
    cmsDoTransform(transform, line, line, cmsUInt32Number(image.width()));
  }
  cmsDeleteTransform(transform);
  return true;
}

}  // namespace

void ConvertToSrgb(QImage& image, const QByteArray& icc) {
  if (image.isNull()) return;
  const QByteArray profile = icc.isEmpty() ? image.colorSpace().iccProfile() : icc;
  if (profile.isEmpty()) return;
  const auto conversion = SrgbConversion::For(profile, SrgbConversion::Pixels::Picture32);
  if (!conversion) return;
  // 16-bit channels (PNG, TIFF) keep their precision through the conversion, as
  // LittleCMS's own transform gives it; they are reduced to 8 bits only afterwards.
  if (image.depth() == 64 && ConvertDeepToSrgb(image, profile)) {
    if (image.colorSpace().isValid()) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return;
  }
  ConvertToSrgb(image, *conversion);
  if (image.colorSpace().isValid()) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
}

void ConvertToSrgb(QImage& image, const SrgbConversion& conversion) {
  if (image.isNull()) return;
  if (image.depth() != 32 || image.format() == QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    if (image.isNull()) return;
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    conversion.Convert(line, line, image.width());
  }
}
