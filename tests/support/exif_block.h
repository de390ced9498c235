// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

// A camera's EXIF block as a JPEG APP1 segment: the orientation tag in the first
// directory and, when given, a thumbnail JPEG described by the second, stored
// right after it, as cameras write them.
inline QByteArray ExifSegment(quint16 orientation, const QByteArray& thumbnail = {},
                              bool bigEndian = false) {
  QByteArray tiff;
  QDataStream s(&tiff, QIODevice::WriteOnly);
  s.setByteOrder(bigEndian ? QDataStream::BigEndian : QDataStream::LittleEndian);
  s.writeRawData(bigEndian ? "MM" : "II", 2);
  s << quint16(42) << quint32(8);  // first directory at 8
  const quint32 ifd1 = 8 + 2 + 12 + 4;
  s << quint16(1) << quint16(0x0112) << quint16(3) << quint32(1) << orientation << quint16(0);
  s << quint32(thumbnail.isEmpty() ? 0 : ifd1);
  if (!thumbnail.isEmpty()) {
    const quint32 data = ifd1 + 2 + 3 * 12 + 4;
    s << quint16(3);
    s << quint16(0x0103) << quint16(3) << quint32(1) << quint16(6) << quint16(0);  // JPEG
    s << quint16(0x0201) << quint16(4) << quint32(1) << data;
    s << quint16(0x0202) << quint16(4) << quint32(1) << quint32(thumbnail.size());
    s << quint32(0);
    s.writeRawData(thumbnail.constData(), int(thumbnail.size()));
  }
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  const int length = int(body.size()) + 2;
  return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + body;
}

// The JPEG with the segment put right after its start marker, where cameras put it.
inline QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment) {
  return jpeg.left(2) + segment + jpeg.mid(2);
}
