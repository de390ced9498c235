// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/fill_crop.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace

struct RegionResampler::State {
  QSize source;
  QSize size;
  QImage out;
  std::vector<Taps> columns, rows;
  std::vector<float> columnWeights, rowWeights;
  size_t line = 0;
  std::vector<float> across;  // rows filtered across, from `firstKept` on
  int firstKept = 0, kept = 0;
  int next = 0;      // the output row to make next
  int received = 0;  // source rows taken so far
  std::vector<float> sum;

  void Filter(const QRgb* row, float* into) const {
    for (int x = 0; x < size.width(); ++x) {
      const Taps& t = columns[size_t(x)];
      float b = 0, g = 0, r = 0, a = 0;
      for (int k = 0; k < t.count; ++k) {
        const QRgb p = row[t.first + k];
        const float w = columnWeights[t.at + size_t(k)];
        b += w * float(qBlue(p)), g += w * float(qGreen(p)), r += w * float(qRed(p));
        a += w * float(qAlpha(p));
      }
      float* o = into + size_t(x) * 4;
      o[0] = b, o[1] = g, o[2] = r, o[3] = a;
    }
  }

  void Emit() {
    const Taps& t = rows[size_t(next)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int k = 0; k < t.count; ++k) {
      const float w = rowWeights[t.at + size_t(k)];
      const float* from = across.data() + size_t(t.first + k - firstKept) * line;
      for (size_t i = 0; i < line; ++i) sum[i] += w * from[i];
    }
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(next));
    const bool alpha = out.hasAlphaChannel();
    const auto c = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
    for (int x = 0; x < size.width(); ++x) {
      const float* p = &sum[size_t(x) * 4];
      o[x] = qRgba(c(p[2]), c(p[1]), c(p[0]), alpha ? c(p[3]) : 255);
    }
    ++next;
  }
};

RegionResampler::RegionResampler(QSize source, const QRectF& region, QSize size, bool alpha)
    : m_state(new State) {
  State& s = *m_state;
  if (source.isEmpty() || size.isEmpty() || region.isEmpty()) return;
  s.out = QImage(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (s.out.isNull()) return;
  s.source = source;
  s.size = size;
  AxisTaps(region.left(), region.width(), source.width(), size.width(), s.columns, s.columnWeights);
  AxisTaps(region.top(), region.height(), source.height(), size.height(), s.rows, s.rowWeights);
  s.line = size_t(size.width()) * 4;
  s.sum.resize(s.line);
}

RegionResampler::~RegionResampler() { delete m_state; }

bool RegionResampler::Ready() const { return !m_state->out.isNull(); }

void RegionResampler::AddRow(int y, const QRgb* row) {
  State& s = *m_state;
  if (s.out.isNull() || y != s.received || s.next >= s.size.height()) return;
  ++s.received;
  const Taps& wanted = s.rows[size_t(s.next)];
  if (y < wanted.first) return;  // above every row still to be made
  if (s.kept == 0) s.firstKept = y;
  s.across.resize(size_t(s.kept + 1) * s.line);
  s.Filter(row, s.across.data() + size_t(s.kept) * s.line);
  ++s.kept;
  while (s.next < s.size.height()) {
    const Taps& t = s.rows[size_t(s.next)];
    if (t.first + t.count - 1 > y) break;
    s.Emit();
    if (s.next >= s.size.height()) break;
    // Rows above the next output row's first are done with.
    const int drop = std::min(s.kept, s.rows[size_t(s.next)].first - s.firstKept);
    if (drop > 0) {
      s.across.erase(s.across.begin(), s.across.begin() + ptrdiff_t(size_t(drop) * s.line));
      s.kept -= drop;
      s.firstKept += drop;
    }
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
