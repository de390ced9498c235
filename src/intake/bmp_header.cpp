// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/bmp_header.h"

#include <QtEndian>
#include <QtNumeric>

#include <limits>

BmpHeader BmpHeader::Read(QByteArrayView head) {
  // Both layouts below keep their sides within the first 26 bytes.
  if (head.size() < 26) return {};
  const auto* p = reinterpret_cast<const uchar*>(head.data());
  const quint32 pixelOffset = qFromLittleEndian<quint32>(p + 10);
  const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
  BmpHeader header;
  qint64 width = 0;
  qint64 height = 0;
  int bits = 0;
  quint32 compression = 0;
  // The info header's own length picks the layout: 12 means unsigned 16-bit sides, other lengths
  // are read as signed 32-bit ones.
  if (infoSize == 12) {
    width = qFromLittleEndian<quint16>(p + 18);
    height = qFromLittleEndian<quint16>(p + 20);
    bits = qFromLittleEndian<quint16>(p + 24);
  } else {
    const qint32 w = qFromLittleEndian<qint32>(p + 18);
    const qint32 h = qFromLittleEndian<qint32>(p + 22);  // negative for top-down rows
    if (w <= 0 || h == 0 || h == std::numeric_limits<qint32>::min()) return {};
    width = w;
    // Widened before the sign is turned, so the negation is done in 64 bits.
    height = h < 0 ? -qint64(h) : h;
    if (head.size() < kHeadBytes) return {};
    bits = qFromLittleEndian<quint16>(p + 28);
    compression = qFromLittleEndian<quint32>(p + 30);
  }
  if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
    return {};
  }
  header.size = QSize(int(width), int(height));
  // Uncompressed or bit-field rows have a known length; run-length ones do not.
  if (compression == 0 || compression == 3) {
    // Width and bits fit 47 bits; the rows of an absurd height need not fit 63.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    qint64 rows = 0;
    // On overflow the end is pinned to the largest value, so it cannot wrap round to a small,
    // plausible offset.
    if (qMulOverflow(rowBytes, height, &rows) ||
        qAddOverflow(qint64(pixelOffset), rows, &header.pixelEnd)) {
      header.pixelEnd = std::numeric_limits<qint64>::max();
    }
  }
  header.runLength = compression == 1 || compression == 2;
  return header;
}
