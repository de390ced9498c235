// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/quarter_turn.h"

#include <QtNumeric>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::optional<int> DibRowBytes(qint64 width, int bits) {
  qint64 bitsPerRow = 0;
  if (width < 0 || bits < 0 || qMulOverflow(width, qint64(bits), &bitsPerRow) ||
      bitsPerRow > std::numeric_limits<qint32>::max() - 31)
    return std::nullopt;
  return int((bitsPerRow + 31) / 32 * 4);
}

namespace {

// Tall, narrow tiles: 256 source rows by 16 columns keeps the source lines of a
// tile in L1 while each of its 16 destination rows receives one long run.
constexpr int kTileRows = 256;
constexpr int kTileColumns = 16;

inline uint32_t Load4(const uchar* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store4(uchar* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline void Store8(uchar* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Destination row x is source column x read from the bottom row upwards, so a
// run of source rows lands as one contiguous run in that destination row.
// Pixels move as whole words: each store spills into the next pixel, which is
// written afterwards because tiles go from the bottom row up. The top
// row ends a destination row, so it moves as an exact 3-byte copy; the last
// column ends a source row, so it is read exactly too.
void Turn24(const uchar* srcBits, qsizetype srcStride, int w, int h, uchar* dstBits,
            qsizetype dstStride) {
  constexpr int kIn = 3;
  const int wordColumns = w - 1;
  for (int y1 = h; y1 > 0; y1 -= kTileRows) {
    const int y0 = std::max(y1 - kTileRows, 0);
    const int yWord = std::max(y0, 1);  // rows moved as words: yWord..y1-1
    for (int x0 = 0; x0 < w; x0 += kTileColumns) {
      const int x1 = std::min(x0 + kTileColumns, w);
      for (int x = x0; x < x1; ++x) {
        uchar* out = dstBits + qsizetype(x) * dstStride + qsizetype(h - y1) * 3;
        const uchar* in = srcBits + qsizetype(y1 - 1) * srcStride + qsizetype(x) * kIn;
        if (x < wordColumns) {
          int y = y1 - 1;
          // Two pixels a store: 6 bytes, with a 2-byte spill.
          for (; y - 1 >= yWord; y -= 2) {
            const uint64_t first = Load4(in) & 0xffffffu;
            const uint64_t second = Load4(in - srcStride);
            Store8(out, first | (second << 24));
            out += 6;
            in -= 2 * srcStride;
          }
          if (y >= yWord) {
            Store4(out, Load4(in));
            out += 3;
            in -= srcStride;
          }
        } else {
          for (int y = y1 - 1; y >= yWord; --y) {
            std::memcpy(out, in, 3);
            out += 3;
            in -= srcStride;
          }
        }
        if (y0 == 0) std::memcpy(out, in, 3);
      }
    }
  }
}

// 32-bit pixels move as whole words in 4 x 4 blocks inside tiles of 64 x 64, so
// each tile's source and destination lines stay in L1. Source rows are taken
// bottom first, so that a transposed block is already in destination order.
constexpr int kTile32 = 64;

void TurnScalar32(const uchar* srcBits, qsizetype srcStride, int h, uchar* dstBits,
                  qsizetype dstStride, int x0, int x1, int y0, int y1) {
  for (int x = x0; x < x1; ++x) {
    auto* out = reinterpret_cast<uint32_t*>(dstBits + qsizetype(x) * dstStride);
    for (int y = y0; y < y1; ++y) {
      out[h - 1 - y] = reinterpret_cast<const uint32_t*>(srcBits + qsizetype(y) * srcStride)[x];
    }
  }
}

void Turn32(const uchar* srcBits, qsizetype srcStride, int w, int h, uchar* dstBits,
            qsizetype dstStride) {
#if defined(__SSE2__)
  const int w4 = w & ~3;
  const int h4 = h & ~3;
  for (int ty = 0; ty < h4; ty += kTile32) {
    const int ty1 = std::min(ty + kTile32, h4);
    for (int tx = 0; tx < w4; tx += kTile32) {
      const int tx1 = std::min(tx + kTile32, w4);
      for (int y = ty; y < ty1; y += 4) {
        const uchar* r3 = srcBits + qsizetype(y) * srcStride;
        const uchar* r2 = r3 + srcStride;
        const uchar* r1 = r2 + srcStride;
        const uchar* r0 = r1 + srcStride;
        uchar* out = dstBits + qsizetype(h - 4 - y) * 4;
        for (int x = tx; x < tx1; x += 4) {
          const qsizetype at = qsizetype(x) * 4;
          const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + at));
          const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + at));
          const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + at));
          const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r3 + at));
          const __m128i lo01 = _mm_unpacklo_epi32(a0, a1);
          const __m128i hi01 = _mm_unpackhi_epi32(a0, a1);
          const __m128i lo23 = _mm_unpacklo_epi32(a2, a3);
          const __m128i hi23 = _mm_unpackhi_epi32(a2, a3);
          uchar* o = out + qsizetype(x) * dstStride;
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi64(lo01, lo23));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + dstStride),
                           _mm_unpackhi_epi64(lo01, lo23));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * dstStride),
                           _mm_unpacklo_epi64(hi01, hi23));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * dstStride),
                           _mm_unpackhi_epi64(hi01, hi23));
        }
      }
    }
  }
  // The strips the blocks leave: the last columns and the last rows.
  TurnScalar32(srcBits, srcStride, h, dstBits, dstStride, w4, w, 0, h);
  TurnScalar32(srcBits, srcStride, h, dstBits, dstStride, 0, w4, h4, h);
#else
  for (int ty = 0; ty < h; ty += kTile32) {
    for (int tx = 0; tx < w; tx += kTile32) {
      TurnScalar32(srcBits, srcStride, h, dstBits, dstStride, tx, std::min(tx + kTile32, w), ty,
                   std::min(ty + kTile32, h));
    }
  }
#endif
}

// Faulting in a fresh result of tens of megabytes page by page costs more than
// the turn itself. Large results therefore get their own mapping, aligned so
// the kernel can back it with huge pages, and populated in one call.
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping {
  void* start;
  size_t length;
};

void Unmap(void* info) {
  auto* mapping = static_cast<Mapping*>(info);
  munmap(mapping->start, mapping->length);
  delete mapping;
}

// A picture with DIB rows, zero-filled when it comes from a mapping.
QImage NewPicture(int w, int h, QImage::Format format) {
  const std::optional<int> rowBytes = DibRowBytes(w, QImage::toPixelFormat(format).bitsPerPixel());
  if (!rowBytes) return {};
  const size_t length = size_t(*rowBytes) * size_t(h);
  if (length < kHugePage) return QImage(w, h, format);
  void* reserved =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) return QImage(w, h, format);
  // Keep the huge-page-aligned part of the reservation and give back the rest.
  const auto base = reinterpret_cast<uintptr_t>(reserved);
  const uintptr_t aligned = (base + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  if (aligned > base) munmap(reserved, aligned - base);
  const size_t tail = base + length + kHugePage - (aligned + length);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* start = reinterpret_cast<void*>(aligned);
  // Both are hints: without them the pages simply fault in on first write.
  madvise(start, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(start, length, MADV_POPULATE_WRITE);
#endif
  auto* mapping = new Mapping{start, length};
  QImage img(static_cast<uchar*>(start), w, h, *rowBytes, format, Unmap, mapping);
  if (img.isNull()) Unmap(mapping);
  return img;
}

bool Is32Bit(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

QImage Turned32(const QImage& src) {
  const int w = src.width();
  const int h = src.height();
  QImage dst = NewPicture(h, w, src.format());
  if (dst.isNull()) return {};
  dst.setDotsPerMeterX(src.dotsPerMeterY());
  dst.setDotsPerMeterY(src.dotsPerMeterX());
  Turn32(src.constBits(), src.bytesPerLine(), w, h, dst.bits(), dst.bytesPerLine());
  return dst;
}

}  // namespace

QImage QuarterTurnClockwise(const QImage& source) {
  if (source.isNull()) return {};
  const QImage::Format format = source.format();
  if (Is32Bit(format)) return Turned32(source);
  const bool packed = format == QImage::Format_RGB888 || format == QImage::Format_BGR888;
  if (!packed) {
    const QImage wide = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    return wide.isNull() ? QImage() : Turned32(wide);
  }
  const QImage& src = source;
  const int w = src.width();
  const int h = src.height();
  QImage dst = NewPicture(h, w, format);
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
  Turn24(src.constBits(), src.bytesPerLine(), w, h, dst.bits(), dstStride);
  return dst;
}
