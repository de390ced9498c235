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

QImage ResampleRegion(const QImage& picture, const QRectF& region, QSize size) {
  if (picture.isNull() || size.isEmpty() || region.isEmpty()) return {};
  const QImage source =
      picture.depth() == 32 && picture.format() != QImage::Format_ARGB32_Premultiplied
          ? picture
          : picture.convertToFormat(QImage::Format_RGB32);
  QImage out(size, source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull() || source.isNull()) return {};
  std::vector<Taps> columns, rows;
  std::vector<float> columnWeights, rowWeights;
  AxisTaps(region.left(), region.width(), source.width(), size.width(), columns, columnWeights);
  AxisTaps(region.top(), region.height(), source.height(), size.height(), rows, rowWeights);
  // Each source row is filtered across once, when first needed, and kept while the
  // rows below still take from it.
  const size_t line = size_t(size.width()) * 4;
  std::vector<float> across;  // filtered rows from `firstKept` on
  int firstKept = 0, kept = 0;
  std::vector<float> sum(line);
  const auto filter = [&](int y, float* into) {
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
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
  };
  for (int y = 0; y < size.height(); ++y) {
    const Taps& t = rows[size_t(y)];
    if (t.first > firstKept) {
      // Rows above this output row's first are done with.
      const int drop = std::min(kept, t.first - firstKept);
      across.erase(across.begin(), across.begin() + ptrdiff_t(size_t(drop) * line));
      kept -= drop;
      firstKept = t.first;
    }
    while (firstKept + kept < t.first + t.count) {
      across.resize(size_t(kept + 1) * line);
      filter(firstKept + kept, across.data() + size_t(kept) * line);
      ++kept;
    }
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int k = 0; k < t.count; ++k) {
      const float w = rowWeights[t.at + size_t(k)];
      const float* from = across.data() + size_t(t.first + k - firstKept) * line;
      for (size_t i = 0; i < line; ++i) sum[i] += w * from[i];
    }
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    const bool alpha = out.hasAlphaChannel();
    for (int x = 0; x < size.width(); ++x) {
      const float* s = &sum[size_t(x) * 4];
      const auto c = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
      o[x] = qRgba(c(s[2]), c(s[1]), c(s[0]), alpha ? c(s[3]) : 255);
    }
  }
  return out;
}

QImage FillCropPicture(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return {};
  return ResampleRegion(picture, FillCrop(picture.size(), QSizeF(size)), size);
}
