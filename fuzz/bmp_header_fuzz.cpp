// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/bmp_header.h"

#include <QByteArrayView>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes as the start of a BMP file: the header must not overflow (the sanitizer
// build stops on that), and the end of the rows it claims is never before their start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const BmpHeader header =
      BmpHeader::Read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (header.runLength && header.pixelEnd != -1) std::abort();
  if (header.pixelEnd >= 0 && header.pixelEnd < qFromLittleEndian<quint32>(data + 10)) std::abort();
  return 0;
}
