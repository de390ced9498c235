// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

class QIODevice;

// HEIC and HEIF files, as phones save them, through libheif: the primary image with
// its own transforms (irot, imir, clap) applied as the format asks, and its colour
// profile attached to the pixels (not yet converted). The EXIF orientation such a file
// carries is only a copy of those transforms for other readers, never applied on top.
namespace heif_decode {

// Whether the first bytes of a file (its file type box) name a HEIF brand.
bool IsHeif(QByteArrayView head);
// Whether libheif could be loaded (it is opened on first use).
bool Available();

struct Header {
  bool readable = false;
  QSize size;        // the primary image's, its transforms applied
  QImage thumbnail;  // the file's own thumbnail, upright as the photo; null when none
};

// Reads the file's structure through `file`, and its thumbnail when asked: the
// compressed photo itself is not read.
Header ReadHeader(QIODevice& file, bool withThumbnail);

// The whole primary image in 32 bits (RGB32, or ARGB32 when it has alpha) with its
// colour profile attached; null when the data does not decode completely.
QImage Decode(const QByteArray& data);

}  // namespace heif_decode
