// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The small JPEG that a camera writes into its file's EXIF block (160 × 120 or so),
// there to be shown while the photo itself is still being decoded.
struct ExifThumbnail {
  // How much of the file's start to read: markers before the EXIF block and the block
  // itself, whose length field cannot exceed 64 KiB.
  static constexpr qsizetype kHeadBytes = 2 + 18 + 65535 + 1024;

  // The thumbnail's bytes from the first bytes of a JPEG file; empty when it has
  // none. Any bytes at all: every offset is checked against the EXIF block's end.
  static QByteArray Find(QByteArrayView head);
};
