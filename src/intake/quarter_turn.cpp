#include "intake/quarter_turn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <sys/mman.h>

std::optional<int> DibRowBytes(qint64 width, int bits) {
  const qint64 bitsPerRow = width * bits + 31;
  if (width < 0 || bits < 0 || bitsPerRow > std::numeric_limits<qint32>::max()) return std::nullopt;
  return int(bitsPerRow / 32 * 4);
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

// One source pixel as the 3 destination bytes in the low bytes of a word.
template <bool kFrom32>
inline uint32_t Pixel(const uchar* in) {
  if constexpr (kFrom32) {
    // 0xffRRGGBB to the bytes R, G, B.
    const uint32_t v = Load4(in);
    return ((v >> 16) & 0xffu) | (v & 0xff00u) | ((v & 0xffu) << 16);
  } else {
    return Load4(in);
  }
}

// Destination row x is source column x read from the bottom row upwards, so a
// run of source rows lands as one contiguous run in that destination row.
// Pixels move as whole words: each store spills into the next pixel, which is
// written afterwards because tiles go from the bottom row up. The top
// row ends a destination row, so it moves as an exact 3-byte copy; in 24-bit
// sources the last column ends a source row, so it is read exactly too.
template <bool kFrom32>
void Turn(const uchar* srcBits, qsizetype srcStride, int w, int h, uchar* dstBits,
          qsizetype dstStride) {
  constexpr int kIn = kFrom32 ? 4 : 3;
  const int wordColumns = kFrom32 ? w : w - 1;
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
            const uint64_t first = Pixel<kFrom32>(in) & 0xffffffu;
            const uint64_t second = Pixel<kFrom32>(in - srcStride);
            Store8(out, first | (second << 24));
            out += 6;
            in -= 2 * srcStride;
          }
          if (y >= yWord) {
            Store4(out, Pixel<kFrom32>(in));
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
        if (y0 == 0) {
          if constexpr (kFrom32) {
            const uint32_t last = Pixel<true>(in);
            std::memcpy(out, &last, 3);
          } else {
            std::memcpy(out, in, 3);
          }
        }
      }
    }
  }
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

// A 24-bit picture with DIB rows, zero-filled when it comes from a mapping.
QImage NewPicture(int w, int h, QImage::Format format) {
  const std::optional<int> rowBytes = DibRowBytes(w, 24);
  if (!rowBytes) return {};
  const size_t length = size_t(*rowBytes) * size_t(h);
  if (length < kHugePage) return QImage(w, h, format);
  void* reserved = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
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

}  // namespace

QImage QuarterTurnClockwise(const QImage& source) {
  if (source.isNull()) return {};
  const QImage::Format format = source.format();
  const bool packed = format == QImage::Format_RGB888 || format == QImage::Format_BGR888;
  // Decoders hand out 32-bit pixels; those are narrowed during the turn itself.
  const bool from32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
  const QImage src = packed || from32 ? source : source.convertToFormat(QImage::Format_RGB888);
  if (src.isNull()) return {};
  const int w = src.width();
  const int h = src.height();
  QImage dst = NewPicture(h, w, packed ? format : QImage::Format_RGB888);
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
  if (from32) {
    Turn<true>(src.constBits(), src.bytesPerLine(), w, h, dst.bits(), dstStride);
  } else {
    Turn<false>(src.constBits(), src.bytesPerLine(), w, h, dst.bits(), dstStride);
  }
  return dst;
}
