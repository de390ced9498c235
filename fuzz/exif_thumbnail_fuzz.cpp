// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/exif_thumbnail.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes as the start of a JPEG file: nothing is read outside them (the sanitizer
// build stops on that), and what comes back is a JPEG stream found inside them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView head(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray found = ExifThumbnail::Find(head);
  if (found.isEmpty()) return 0;
  if (!found.startsWith("\xff\xd8") || !head.contains(found)) std::abort();
  return 0;
}
