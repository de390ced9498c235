// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_colour.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <lcms2.h>

#if defined(__x86_64__)
// GCC 12's AVX-512 header warns of the placeholder operand of its own masked forms.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Fixed points of the curves-and-matrix loops: light, matrix factors, encoding table.
constexpr int kLightBits = 15;
constexpr int kMatrixBits = 12;
constexpr int kEncodeBits = 14;
constexpr size_t kEncodeSize = (size_t(1) << kEncodeBits) + 1;
}  // namespace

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
  // same way LittleCMS takes it, without the grid: each channel to light by its curve
  // (in 1/32768), the matrix into sRGB's primaries (in 1/4096), sRGB's curve by a table
  // of light in 1/16384. All in integers, so that the vector and the plain loops give
  // the same numbers.
  bool matrix = false;
  std::array<std::array<qint32, 256>, 3> light{};
  std::array<qint32, 9> toSrgb{};
  // Three more than the table: the vector loop reads four bytes at a time.
  std::array<quint8, kEncodeSize + 3> encode{};
  // The encoding table is itself a curve of pieces: on each half octave of the light
  // (in 1/16384) a parabola, found by the light's float exponent, so that vector loops
  // without table look-ups compute the very same numbers. The light's low bytes and
  // high bytes by channel, for byte permutes.
  alignas(64) std::array<float, 32> square{};
  alignas(64) std::array<float, 32> slope{};
  alignas(64) std::array<float, 32> constant{};
  alignas(64) std::array<std::array<quint8, 256>, 3> lightLow{};
  alignas(64) std::array<std::array<quint8, 256>, 3> lightHigh{};
  bool sameCurves = false;
  bool piecesInRange = false;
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

// The piece of the encoding that holds `light` (in 1/16384, a whole number): the float's
// exponent and first bit of mantissa, five bits of them. Zero falls on a piece of the
// straight foot of sRGB's curve, which passes through zero.
inline int EncodingPiece(float light) { return int(std::bit_cast<quint32>(light) >> 22) & 31; }

// The level the parabolas give, rounded as the vector instructions round.
inline long LevelByPieces(const SrgbConversion::Transform& t, float light) {
  const auto piece = size_t(EncodingPiece(light));
  return std::lrint(
      std::fma(std::fma(t.square[piece], light, t.slope[piece]), light, t.constant[piece]));
}

// A parabola through every half octave of the encoding, by least squares over the
// whole numbers it holds, then the table of every light value as the parabolas give it.
void FitEncoding(const cmsToneCurve* encode, SrgbConversion::Transform& t) {
  const auto level = [encode](int i) {
    return 255.0 * double(cmsEvalToneCurveFloat(encode, float(double(i) / (kEncodeSize - 1))));
  };
  std::array<std::vector<int>, 32> members;
  for (int i = 0; i < int(kEncodeSize); ++i) members[size_t(EncodingPiece(float(i)))].push_back(i);
  for (size_t piece = 0; piece < members.size(); ++piece) {
    const std::vector<int>& at = members[piece];
    if (at.empty()) continue;
    // Centred on the piece for the sums; the coefficients are moved back afterwards.
    const double mid = 0.5 * (at.front() + at.back());
    const double width = std::max(1.0, 0.5 * (at.back() - at.front()));
    std::array<double, 5> power{};  // sums of u^0..u^4
    std::array<double, 3> moment{};
    for (const int i : at) {
      const double u = (i - mid) / width, y = level(i);
      double p = 1;
      for (int k = 0; k < 5; ++k, p *= u) {
        power[size_t(k)] += p;
        if (k < 3) moment[size_t(k)] += p * y;
      }
    }
    // Fewer than three points: a line, or the one value.
    const int terms = std::min<int>(3, int(at.size()));
    std::array<double, 3> a{};
    if (terms == 1) {
      a[0] = moment[0] / power[0];
    } else if (terms == 2) {
      const double det = power[0] * power[2] - power[1] * power[1];
      a[0] = (moment[0] * power[2] - moment[1] * power[1]) / det;
      a[1] = (power[0] * moment[1] - power[1] * moment[0]) / det;
    } else {
      // Cramer's rule on the 3×3 normal equations.
      const double m[3][3] = {{power[0], power[1], power[2]},
                              {power[1], power[2], power[3]},
                              {power[2], power[3], power[4]}};
      const auto det3 = [](const double x[3][3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) -
               x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
      };
      const double d = det3(m);
      for (int k = 0; k < 3; ++k) {
        double r[3][3];
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 3; ++col)
            r[row][col] = col == k ? moment[size_t(row)] : m[row][col];
        a[size_t(k)] = det3(r) / d;
      }
    }
    // a0 + a1 u + a2 u², u = (i - mid) / width, as c + b i + q i².
    const double q = a[2] / (width * width);
    const double b = a[1] / width - 2 * a[2] * mid / (width * width);
    const double c = a[0] - a[1] * mid / width + a[2] * mid * mid / (width * width);
    t.square[piece] = float(q), t.slope[piece] = float(b), t.constant[piece] = float(c);
  }
  t.piecesInRange = true;
  for (size_t i = 0; i < kEncodeSize; ++i) {
    const long level = LevelByPieces(t, float(i));
    t.piecesInRange = t.piecesInRange && level >= 0 && level <= 255;
    t.encode[i] = quint8(std::clamp(level, 0l, 255l));
  }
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
      // 1 is taken as 32767/32768: the light must fit 16 bits with a sign.
      t.light[size_t(c)][size_t(v)] = std::min(
          qint32(
              std::lround(std::clamp(cmsEvalToneCurveFloat(curve, float(v / 255.0)), 0.0f, 1.0f) *
                          (1 << kLightBits))),
          (1 << kLightBits) - 1);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += toSrgb[size_t(r * 3 + k)] * from[size_t(k * 3 + c)];
      // Four times a primary is beyond any camera's profile; below it the sums fit 32 bits.
      if (std::abs(sum) >= 4) return false;
      t.toSrgb[size_t(r * 3 + c)] = qint32(std::lround(sum * (1 << kMatrixBits)));
    }
  const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
  if (srgbCurve == nullptr) return false;
  cmsToneCurve* encode = cmsReverseToneCurve(srgbCurve);
  if (encode == nullptr) return false;
  FitEncoding(encode, t);
  cmsFreeToneCurve(encode);
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      t.lightLow[size_t(c)][size_t(v)] = quint8(t.light[size_t(c)][size_t(v)] & 0xff);
      t.lightHigh[size_t(c)][size_t(v)] = quint8(t.light[size_t(c)][size_t(v)] >> 8);
    }
  t.sameCurves = t.light[0] == t.light[1] && t.light[1] == t.light[2];
  t.matrix = true;
  return true;
}

// One pixel's sRGB numbers as 0x00RRGGBB, by the curves and the matrix; the vector
// loops compute exactly this.
inline quint32 MatrixPixel(const SrgbConversion::Transform& t, quint32 c0, quint32 c1, quint32 c2) {
  const qint32 r = t.light[0][c0], g = t.light[1][c1], b = t.light[2][c2];
  const qint32* m = t.toSrgb.data();
  constexpr int shift = kLightBits + kMatrixBits - kEncodeBits;
  const auto encode = [&t](qint32 sum) {
    const qint32 index = std::clamp((sum + (1 << (shift - 1))) >> shift, 0, 1 << kEncodeBits);
    return quint32(t.encode[size_t(index)]);
  };
  return encode(m[0] * r + m[1] * g + m[2] * b) << 16 |
         encode(m[3] * r + m[4] * g + m[5] * b) << 8 | encode(m[6] * r + m[7] * g + m[8] * b);
}

// sRGB itself, or as near as makes no number different.
bool MatrixIsIdentity(const SrgbConversion::Transform& t) {
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; v += 5) {
      quint32 in[3] = {0, 0, 0};
      in[c] = quint32(v);
      const quint32 out = MatrixPixel(t, in[0], in[1], in[2]);
      for (int r = 0; r < 3; ++r)
        if (std::abs(int((out >> (16 - 8 * r)) & 0xff) - (r == c ? v : 0)) > 1) return false;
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

using MatrixLoop = void (*)(const SrgbConversion::Transform& t, const QRgb* in, QRgb* out,
                            int count);

void MatrixPlain(const SrgbConversion::Transform& t, const QRgb* in, QRgb* out, int count) {
  for (int i = 0; i < count; ++i) {
    const QRgb p = in[i];
    out[i] =
        (p & 0xff000000u) | MatrixPixel(t, quint32(qRed(p)), quint32(qGreen(p)), quint32(qBlue(p)));
  }
}

#if defined(__x86_64__)
// The same arithmetic eight pixels at a time with AVX2, the table look-ups by gathers.
constexpr int kShift = kLightBits + kMatrixBits - kEncodeBits;

__attribute__((target("avx2"))) inline __m256i EncodeAvx2(const SrgbConversion::Transform& t,
                                                          __m256i r, __m256i g, __m256i b,
                                                          const qint32* m) {
  __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(m[0])),
                                 _mm256_mullo_epi32(g, _mm256_set1_epi32(m[1])));
  sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(b, _mm256_set1_epi32(m[2])));
  sum = _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << (kShift - 1))), kShift);
  sum = _mm256_min_epi32(_mm256_max_epi32(sum, _mm256_setzero_si256()),
                         _mm256_set1_epi32(1 << kEncodeBits));
  const __m256i e = _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.encode.data()), sum, 1);
  return _mm256_and_si256(e, _mm256_set1_epi32(0xff));
}

__attribute__((target("avx2"))) void MatrixAvx2(const SrgbConversion::Transform& t, const QRgb* in,
                                                QRgb* out, int count) {
  const __m256i low = _mm256_set1_epi32(0xff);
  const auto* light0 = reinterpret_cast<const int*>(t.light[0].data());
  const auto* light1 = reinterpret_cast<const int*>(t.light[1].data());
  const auto* light2 = reinterpret_cast<const int*>(t.light[2].data());
  const qint32* m = t.toSrgb.data();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i r =
        _mm256_i32gather_epi32(light0, _mm256_and_si256(_mm256_srli_epi32(p, 16), low), 4);
    const __m256i g =
        _mm256_i32gather_epi32(light1, _mm256_and_si256(_mm256_srli_epi32(p, 8), low), 4);
    const __m256i b = _mm256_i32gather_epi32(light2, _mm256_and_si256(p, low), 4);
    __m256i q = _mm256_and_si256(p, _mm256_set1_epi32(int(0xff000000u)));
    q = _mm256_or_si256(q, _mm256_slli_epi32(EncodeAvx2(t, r, g, b, m), 16));
    q = _mm256_or_si256(q, _mm256_slli_epi32(EncodeAvx2(t, r, g, b, m + 3), 8));
    q = _mm256_or_si256(q, EncodeAvx2(t, r, g, b, m + 6));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), q);
  }
  MatrixPlain(t, in + i, out + i, count - i);
}

// With byte permutes (AVX-512 VBMI) sixteen pixels need no gather: each 256-byte table
// is four registers, the encoding the parabolas of the table's pieces.
#define ZUNELA_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))

ZUNELA_VBMI inline __m512i Lookup(const quint8* table, __m512i index, __mmask64 upper) {
  const auto* v = reinterpret_cast<const __m512i*>(table);
  const __m512i below =
      _mm512_permutex2var_epi8(_mm512_load_si512(v), index, _mm512_load_si512(v + 1));
  const __m512i above =
      _mm512_permutex2var_epi8(_mm512_load_si512(v + 2), index, _mm512_load_si512(v + 3));
  return _mm512_mask_blend_epi8(upper, below, above);
}

ZUNELA_VBMI inline __m512i Lookup3(const std::array<std::array<quint8, 256>, 3>& tables, bool same,
                                   __m512i pixels, __mmask64 upper) {
  // Channel 0 (red) is byte 2 of a pixel, 1 (green) byte 1, 2 (blue) byte 0.
  const __m512i red = Lookup(tables[0].data(), pixels, upper);
  if (same) return red;
  const __m512i green = Lookup(tables[1].data(), pixels, upper);
  const __m512i blue = Lookup(tables[2].data(), pixels, upper);
  return _mm512_mask_blend_epi8(0x4444444444444444ull,
                                _mm512_mask_blend_epi8(0x2222222222222222ull, blue, green), red);
}

// Two 16-bit factors for _mm512_madd_epi16.
ZUNELA_VBMI inline __m512i Pair(qint32 low, qint32 high) {
  return _mm512_set1_epi32(int(quint32(high) << 16 | (quint32(low) & 0xffff)));
}

template <bool kClamp>
ZUNELA_VBMI inline __m512i EncodeVbmi(const SrgbConversion::Transform& t, __m512i sum) {
  sum = _mm512_srai_epi32(sum, kShift);
  sum = _mm512_min_epi32(_mm512_max_epi32(sum, _mm512_setzero_si512()),
                         _mm512_set1_epi32(1 << kEncodeBits));
  const __m512 light = _mm512_cvtepi32_ps(sum);
  const __m512i piece = _mm512_srli_epi32(_mm512_castps_si512(light), 22);
  const __m512 square = _mm512_permutex2var_ps(_mm512_load_ps(t.square.data()), piece,
                                               _mm512_load_ps(t.square.data() + 16));
  const __m512 slope = _mm512_permutex2var_ps(_mm512_load_ps(t.slope.data()), piece,
                                              _mm512_load_ps(t.slope.data() + 16));
  const __m512 constant = _mm512_permutex2var_ps(_mm512_load_ps(t.constant.data()), piece,
                                                 _mm512_load_ps(t.constant.data() + 16));
  const __m512i level =
      _mm512_cvtps_epi32(_mm512_fmadd_ps(_mm512_fmadd_ps(square, light, slope), light, constant));
  if (!kClamp) return level;
  return _mm512_min_epi32(_mm512_max_epi32(level, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

template <bool kClamp>
ZUNELA_VBMI void MatrixVbmiLoop(const SrgbConversion::Transform& t, const QRgb* in, QRgb* out,
                                int count) {
  // Bytes of the light's low and high halves gathered into words: red and green of each
  // pixel, and blue beside a zero.
  alignas(64) std::array<quint8, 64> redGreen{}, blueZero{};
  for (int k = 0; k < 16; ++k) {
    const auto at = [k](int i) { return size_t(4 * k + i); };
    redGreen[at(0)] = quint8(4 * k + 2), redGreen[at(1)] = quint8(64 + 4 * k + 2);
    redGreen[at(2)] = quint8(4 * k + 1), redGreen[at(3)] = quint8(64 + 4 * k + 1);
    blueZero[at(0)] = quint8(4 * k), blueZero[at(1)] = quint8(64 + 4 * k);
  }
  const __m512i toRedGreen = _mm512_load_si512(redGreen.data());
  const __m512i toBlue = _mm512_load_si512(blueZero.data());
  const qint32* m = t.toSrgb.data();
  const __m512i round = _mm512_set1_epi32(1 << (kShift - 1));
  const __m512i rg0 = Pair(m[0], m[1]), b0 = Pair(m[2], 0);
  const __m512i rg1 = Pair(m[3], m[4]), b1 = Pair(m[5], 0);
  const __m512i rg2 = Pair(m[6], m[7]), b2 = Pair(m[8], 0);
  const __m512i alpha = _mm512_set1_epi32(int(0xff000000u));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i p = _mm512_loadu_si512(in + i);
    const __mmask64 upper = _mm512_movepi8_mask(p);
    const __m512i low = Lookup3(t.lightLow, t.sameCurves, p, upper);
    const __m512i high = Lookup3(t.lightHigh, t.sameCurves, p, upper);
    const __m512i rg = _mm512_permutex2var_epi8(low, toRedGreen, high);
    const __m512i b = _mm512_maskz_permutex2var_epi8(0x3333333333333333ull, low, toBlue, high);
    const __m512i red =
        EncodeVbmi<kClamp>(t, _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(round, rg, rg0), b, b0));
    const __m512i green =
        EncodeVbmi<kClamp>(t, _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(round, rg, rg1), b, b1));
    const __m512i blue =
        EncodeVbmi<kClamp>(t, _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(round, rg, rg2), b, b2));
    const __m512i rgb = _mm512_ternarylogic_epi32(_mm512_slli_epi32(red, 16),
                                                  _mm512_slli_epi32(green, 8), blue, 0xfe);
    _mm512_storeu_si512(out + i, _mm512_ternarylogic_epi32(rgb, p, alpha, 0xf8));
  }
  MatrixPlain(t, in + i, out + i, count - i);
}

// The levels need no clamping where every piece stays within 0..255.
ZUNELA_VBMI void MatrixVbmi(const SrgbConversion::Transform& t, const QRgb* in, QRgb* out,
                            int count) {
  if (t.piecesInRange)
    MatrixVbmiLoop<false>(t, in, out, count);
  else
    MatrixVbmiLoop<true>(t, in, out, count);
}
#endif

MatrixLoop ChooseMatrixLoop() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vnni"))
    return MatrixVbmi;
  if (__builtin_cpu_supports("avx2")) return MatrixAvx2;
#endif
  return MatrixPlain;
}

inline quint32 To8(quint32 scaled) {
  const quint32 v16 = (scaled + kOne / 2) >> kFractionBits;
  return (v16 * 255 + 32768) >> 16;
}

}  // namespace

bool SrgbConversion::Quick() const { return m_transform->inputs == 1; }

void SrgbConversion::ConvertPlainly(const void* in, QRgb* out, int count) const {
  if (m_transform->matrix && m_pixels == Pixels::Picture32)
    MatrixPlain(*m_transform, static_cast<const QRgb*>(in), out, count);
  else
    Convert(in, out, count);
}

void SrgbConversion::Convert(const void* in, QRgb* out, int count) const {
  const Transform& t = *m_transform;
  const auto* bytes = static_cast<const quint8*>(in);
  if (t.inputs == 1) {
    for (int i = 0; i < count; ++i) out[i] = t.grey[bytes[i]];
    return;
  }
  if (t.matrix) {
    if (m_pixels == Pixels::Picture32) {
      static const MatrixLoop loop = ChooseMatrixLoop();
      loop(t, static_cast<const QRgb*>(in), out, count);
      return;
    }
    for (int i = 0; i < count; ++i) {
      const quint8* p = bytes + size_t(i) * 3;
      out[i] = 0xff000000u | MatrixPixel(t, p[0], p[1], p[2]);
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
