// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/exif_thumbnail.h"

#include <optional>

namespace {

// The EXIF block's TIFF structure, read in the byte order it declares.
class Tiff {
 public:
  explicit Tiff(QByteArrayView data) : m_data(data) {}

  bool ReadOrder() {
    if (m_data.size() < 8) return false;
    if (m_data.startsWith("II"))
      m_little = true;
    else if (!m_data.startsWith("MM"))
      return false;
    return U16(2) == std::optional<quint32>(42);
  }
  std::optional<quint32> U16(qint64 at) const { return Unsigned(at, 2); }
  std::optional<quint32> U32(qint64 at) const { return Unsigned(at, 4); }
  QByteArrayView Bytes(qint64 at, qint64 count) const {
    return at >= 0 && count > 0 && count <= m_data.size() - at ? m_data.sliced(at, count)
                                                               : QByteArrayView();
  }

 private:
  std::optional<quint32> Unsigned(qint64 at, int bytes) const {
    if (at < 0 || at > m_data.size() - bytes) return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
      const auto byte = quint32(quint8(m_data[at + (m_little ? bytes - 1 - i : i)]));
      value = (value << 8) | byte;
    }
    return value;
  }

  QByteArrayView m_data;
  bool m_little = false;
};

constexpr quint32 kTagOffset = 0x0201;  // JPEGInterchangeFormat
constexpr quint32 kTagLength = 0x0202;  // JPEGInterchangeFormatLength
constexpr qint64 kEntryBytes = 12;

QByteArray FromTiff(QByteArrayView block) {
  Tiff tiff(block);
  if (!tiff.ReadOrder()) return {};
  const auto ifd0 = tiff.U32(4);
  if (!ifd0) return {};
  const auto count0 = tiff.U16(*ifd0);
  if (!count0) return {};
  // The thumbnail is described by the second directory, which follows the first's entries.
  const auto ifd1 = tiff.U32(qint64(*ifd0) + 2 + *count0 * kEntryBytes);
  if (!ifd1 || *ifd1 == 0) return {};
  const auto count1 = tiff.U16(*ifd1);
  if (!count1) return {};
  std::optional<quint32> offset;
  std::optional<quint32> length;
  for (quint32 i = 0; i < *count1; ++i) {
    const qint64 entry = qint64(*ifd1) + 2 + i * kEntryBytes;
    const auto tag = tiff.U16(entry);
    if (!tag) return {};
    if (*tag == kTagOffset) offset = tiff.U32(entry + 8);
    if (*tag == kTagLength) length = tiff.U32(entry + 8);
  }
  if (!offset || !length) return {};
  const QByteArrayView jpeg = tiff.Bytes(*offset, *length);
  // Only a JPEG stream is of use; some files point at nothing or at old pixels.
  if (jpeg.size() < 4 || !jpeg.startsWith("\xff\xd8")) return {};
  return jpeg.toByteArray();
}

}  // namespace

QByteArray ExifThumbnail::Find(QByteArrayView head) {
  if (!head.startsWith("\xff\xd8")) return {};
  qint64 at = 2;
  // Through the segments ahead of the picture data; the EXIF block is one of them.
  while (at + 4 <= head.size()) {
    if (quint8(head[at]) != 0xff) return {};
    const int marker = quint8(head[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xda || marker == 0xd9) return {};  // picture data or the end: no EXIF
    const qint64 length = (qint64(quint8(head[at + 2])) << 8) | quint8(head[at + 3]);
    if (length < 2) return {};
    const qint64 body = at + 4;
    const qint64 end = at + 2 + length;
    if (marker == 0xe1 && end <= head.size() && length >= 8 &&
        head.sliced(body, 6) == QByteArrayView("Exif\0\0", 6)) {
      const QByteArray found = FromTiff(head.sliced(body + 6, end - body - 6));
      if (!found.isEmpty()) return found;
    }
    at = end;
  }
  return {};
}
