#include "intake/quarter_turn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

std::optional<int> DibRowBytes(qint64 width, int bits) {
  const qint64 bitsPerRow = width * bits + 31;
  if (width < 0 || bits < 0 || bitsPerRow > std::numeric_limits<qint32>::max()) return std::nullopt;
  return int(bitsPerRow / 32 * 4);
}

namespace {

// Square tiles small enough that the source rows of a tile stay in L1 while its
// columns are written out as destination rows.
constexpr int kTile = 64;

inline void Copy3(uchar* dst, const uchar* src) { std::memcpy(dst, src, 3); }

}  // namespace

QImage QuarterTurnClockwise(const QImage& source) {
  if (source.isNull()) return {};
  const QImage src =
      (source.format() == QImage::Format_RGB888 || source.format() == QImage::Format_BGR888)
          ? source
          : source.convertToFormat(QImage::Format_RGB888);
  if (src.isNull()) return {};
  const int w = src.width();
  const int h = src.height();
  QImage dst(h, w, src.format());
  if (dst.isNull()) return {};
  // Padding bytes stay zero, as in a freshly filled bitmap.
  const qsizetype dstStride = dst.bytesPerLine();
  const int dstRowBytes = 3 * h;
  if (dstStride > dstRowBytes) {
    for (int y = 0; y < w; ++y) {
      std::memset(dst.scanLine(y) + dstRowBytes, 0, size_t(dstStride - dstRowBytes));
    }
  }
  dst.setDotsPerMeterX(src.dotsPerMeterY());
  dst.setDotsPerMeterY(src.dotsPerMeterX());

  const uchar* srcBits = src.constBits();
  const qsizetype srcStride = src.bytesPerLine();
  uchar* dstBits = dst.bits();

  // Destination row x is source column x read from the bottom row upwards, so a
  // run of source rows y0..y1 lands as one contiguous run in that destination row.
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(y0 + kTile, h);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, w);
      for (int x = x0; x < x1; ++x) {
        uchar* out = dstBits + qsizetype(x) * dstStride + qsizetype(h - y1) * 3;
        const uchar* in = srcBits + qsizetype(y1 - 1) * srcStride + qsizetype(x) * 3;
        for (int y = y1 - 1; y >= y0; --y) {
          Copy3(out, in);
          out += 3;
          in -= srcStride;
        }
      }
    }
  }
  return dst;
}
