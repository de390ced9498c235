// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/fill_crop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QRectF FillCrop(QSize picture, QSizeF slot) {
  const QRectF whole(QPointF(0, 0), QSizeF(picture));
  if (picture.isEmpty() || slot.isEmpty()) return whole;
  const double slotRatio = slot.width() / slot.height();
  QSizeF part = whole.size();
  if (double(picture.width()) / picture.height() > slotRatio)
    part.setWidth(picture.height() * slotRatio);
  else
    part.setHeight(picture.width() / slotRatio);
  return QRectF(
      QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
}

namespace {

// What one output pixel along an axis takes from the source: `count` weights from
// source pixel `first` on, summing to one.
struct Taps {
  int first = 0;
  int count = 0;
  size_t at = 0;  // into the weights
};

void AxisTaps(double start, double length, int sourcePixels, int outputPixels,
              std::vector<Taps>& taps, std::vector<float>& weights) {
  const double step = length / outputPixels;
  taps.resize(size_t(outputPixels));
  weights.clear();
  for (int i = 0; i < outputPixels; ++i) {
    Taps& t = taps[size_t(i)];
    t.at = weights.size();
    if (step >= 1) {
      // Reducing: the overlap of each source pixel with the output pixel's span.
      const double a = start + i * step, b = a + step;
      t.first = std::clamp(int(std::floor(a)), 0, sourcePixels - 1);
      const int last = std::clamp(int(std::ceil(b)) - 1, t.first, sourcePixels - 1);
      for (int p = t.first; p <= last; ++p)
        weights.push_back(float((std::min(b, p + 1.0) - std::max(a, double(p))) / step));
    } else {
      // Enlarging: between the two source pixels whose centres bracket the output's.
      const double centre = start + (i + 0.5) * step - 0.5;
      const int left = int(std::floor(centre));
      const double f = centre - left;
      t.first = std::clamp(left, 0, sourcePixels - 1);
      const int right = std::clamp(left + 1, 0, sourcePixels - 1);
      if (right == t.first || left < 0) {
        weights.push_back(1);
      } else {
        weights.push_back(float(1 - f));
        weights.push_back(float(f));
      }
    }
    t.count = int(weights.size() - t.at);
    float sum = 0;
    for (int k = 0; k < t.count; ++k) sum += weights[t.at + size_t(k)];
    for (int k = 0; k < t.count && sum > 0; ++k) weights[t.at + size_t(k)] /= sum;
  }
}

// The four channels of a pixel, blue first as a 32-bit pixel lies in memory, worked on
// together: each lane takes the same steps, in the same order, as one channel would.
using Lanes = float __attribute__((vector_size(16)));

Lanes Unpack(QRgb p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(int(p));
  return Lanes(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
#else
  return Lanes{float(qBlue(p)), float(qGreen(p)), float(qRed(p)), float(qAlpha(p))};
#endif
}

// Rounded to the nearest level and held to 0..255, as qRgba would take each channel.
QRgb Pack(Lanes v, bool alpha) {
  const QRgb opaque = alpha ? 0 : 0xff000000u;
#if defined(__SSE2__)
  // The two saturating packs hold every lane to 0..255.
  __m128i i = _mm_cvttps_epi32(__m128(v + 0.5f));
  i = _mm_packs_epi32(i, i);
  return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(i, i))) | opaque;
#else
  const auto c = [](float f) { return std::clamp(int(f + 0.5f), 0, 255); };
  return qRgba(c(v[2]), c(v[1]), c(v[0]), c(v[3])) | opaque;
#endif
}

}  // namespace

struct RegionResampler::State {
  QSize source;
  QSize size;
  QImage out;
  std::vector<Taps> columns, rows;
  std::vector<float> columnWeights, rowWeights;
  // Source rows filtered across, held in turn: row y at y % held. No output row takes
  // more source rows than are held.
  std::vector<Lanes> across;
  int held = 1;
  int next = 0;      // the output row to make next
  int received = 0;  // source rows taken so far

  Lanes* Filtered(int y) { return across.data() + size_t(y % held) * size_t(size.width()); }

  // Every output pixel across takes the same number of source pixels, `taps`, those
  // it does not cover at a weight of nothing: adding nothing changes no sum, and one
  // count for the whole row lets each pixel's sum run unrolled.
  int taps = 1;
  std::vector<int> firstTaken;
  std::vector<Lanes> takenWeights;  // `taps` a pixel, each weight in every lane

  template <int kTaps>
  void FilterTaps(const QRgb* row, Lanes* into) const {
    const int* first = firstTaken.data();
    const Lanes* w = takenWeights.data();
    for (int x = 0; x < size.width(); ++x, w += kTaps) {
      const QRgb* from = row + first[x];
      Lanes sum{};
      for (int k = 0; k < kTaps; ++k) sum += w[k] * Unpack(from[k]);
      into[x] = sum;
    }
  }

  void Filter(const QRgb* row, Lanes* into) const {
    switch (taps) {
      case 1:
        return FilterTaps<1>(row, into);
      case 2:
        return FilterTaps<2>(row, into);
      case 3:
        return FilterTaps<3>(row, into);
      case 4:
        return FilterTaps<4>(row, into);
      case 5:
        return FilterTaps<5>(row, into);
      case 6:
        return FilterTaps<6>(row, into);
      case 7:
        return FilterTaps<7>(row, into);
      case 8:
        return FilterTaps<8>(row, into);
      default:
        break;
    }
    const int* first = firstTaken.data();
    const Lanes* w = takenWeights.data();
    for (int x = 0; x < size.width(); ++x, w += taps) {
      const QRgb* from = row + first[x];
      Lanes sum{};
      for (int k = 0; k < taps; ++k) sum += w[k] * Unpack(from[k]);
      into[x] = sum;
    }
  }

  // Where output row `next` starts in the result, and how far apart its pixels lie.
  QImageIOHandler::Transformations turn;
  QRgb* RowStart(qsizetype& step) {
    const int w = size.width(), h = size.height();
    const bool quarter = turn & QImageIOHandler::TransformationRotate90;
    const bool mirror = turn & QImageIOHandler::TransformationMirror;
    const int y = turn & QImageIOHandler::TransformationFlip ? h - 1 - next : next;
    const int x = mirror ? w - 1 : 0;
    const qsizetype stride = out.bytesPerLine() / qsizetype(sizeof(QRgb));
    step = (quarter ? stride : 1) * (mirror ? -1 : 1);
    auto* bits = reinterpret_cast<QRgb*>(out.bits());
    return quarter ? bits + qsizetype(x) * stride + (h - 1 - y) : bits + qsizetype(y) * stride + x;
  }

  void Emit() {
    const Taps& t = rows[size_t(next)];
    qsizetype step = 1;
    QRgb* o = RowStart(step);
    const bool alpha = out.hasAlphaChannel();
    const float* w = rowWeights.data() + t.at;
    std::array<const Lanes*, 8> from{};
    const int count = std::min<int>(t.count, int(from.size()));
    for (int k = 0; k < count; ++k) from[size_t(k)] = Filtered(t.first + k);
    const int width = size.width();
    if (t.count > count) {
      // More rows than the quick path holds pointers for (a reduction past eight times).
      for (int x = 0; x < width; ++x, o += step) {
        Lanes sum{};
        for (int k = 0; k < t.count; ++k) sum += w[k] * Filtered(t.first + k)[x];
        *o = Pack(sum, alpha);
      }
    } else {
      for (int x = 0; x < width; ++x, o += step) {
        Lanes sum{};
        for (int k = 0; k < count; ++k) sum += w[k] * from[size_t(k)][x];
        *o = Pack(sum, alpha);
      }
    }
    ++next;
  }
};

RegionResampler::RegionResampler(QSize source, const QRectF& region, QSize size, bool alpha,
                                 QImageIOHandler::Transformations turn)
    : m_state(new State) {
  State& s = *m_state;
  if (source.isEmpty() || size.isEmpty() || region.isEmpty()) return;
  s.turn = turn;
  s.out = QImage(turn & QImageIOHandler::TransformationRotate90 ? size.transposed() : size,
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (s.out.isNull()) return;
  s.source = source;
  s.size = size;
  AxisTaps(region.left(), region.width(), source.width(), size.width(), s.columns, s.columnWeights);
  AxisTaps(region.top(), region.height(), source.height(), size.height(), s.rows, s.rowWeights);
  for (const Taps& t : s.columns) s.taps = std::max(s.taps, t.count);
  s.firstTaken.resize(size_t(size.width()));
  s.takenWeights.assign(size_t(size.width()) * size_t(s.taps), Lanes{});
  for (int x = 0; x < size.width(); ++x) {
    const Taps& t = s.columns[size_t(x)];
    // Moved left where the row would end too soon: the pixels before take nothing.
    const int first = std::min(t.first, source.width() - s.taps);
    s.firstTaken[size_t(x)] = first;
    for (int k = 0; k < t.count; ++k)
      s.takenWeights[size_t(x) * size_t(s.taps) + size_t(t.first - first + k)] =
          Lanes{} + s.columnWeights[t.at + size_t(k)];
  }
  for (const Taps& t : s.rows) s.held = std::max(s.held, t.count);
  s.across.resize(size_t(s.held) * size_t(size.width()));
}

RegionResampler::~RegionResampler() { delete m_state; }

bool RegionResampler::Ready() const { return !m_state->out.isNull(); }

void RegionResampler::AddRow(int y, const QRgb* row) {
  State& s = *m_state;
  if (s.out.isNull() || y != s.received || s.next >= s.size.height()) return;
  ++s.received;
  if (y < s.rows[size_t(s.next)].first) return;  // above every row still to be made
  s.Filter(row, s.Filtered(y));
  while (s.next < s.size.height()) {
    const Taps& t = s.rows[size_t(s.next)];
    if (t.first + t.count - 1 > y) break;
    s.Emit();
  }
}

QImage RegionResampler::Take() {
  State& s = *m_state;
  if (s.out.isNull()) return {};
  const std::vector<QRgb> black(size_t(s.source.width()), qRgb(0, 0, 0));
  while (s.next < s.size.height() && s.received < s.source.height())
    AddRow(s.received, black.data());
  return std::move(s.out);
}

QImage ResampleRegion(const QImage& picture, const QRectF& region, QSize size) {
  if (picture.isNull() || size.isEmpty() || region.isEmpty()) return {};
  const QImage source =
      picture.depth() == 32 && picture.format() != QImage::Format_ARGB32_Premultiplied
          ? picture
          : picture.convertToFormat(QImage::Format_RGB32);
  if (source.isNull()) return {};
  RegionResampler resampler(source.size(), region, size, source.hasAlphaChannel());
  if (!resampler.Ready()) return {};
  for (int y = 0; y < source.height(); ++y)
    resampler.AddRow(y, reinterpret_cast<const QRgb*>(source.constScanLine(y)));
  return resampler.Take();
}

QImage FillCropPicture(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return {};
  return ResampleRegion(picture, FillCrop(picture.size(), QSizeF(size)), size);
}
