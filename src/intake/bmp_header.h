// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

// What a BMP file's header claims, read before Qt's reader sees the file: Qt's
// reader gives no size for a header it finds implausible, and leaves rows missing
// from the file as whatever memory held.
struct BmpHeader {
  QSize size;            // invalid when the header hides it
  qint64 pixelEnd = -1;  // where the uncompressed rows end; -1 when they are compressed
  bool runLength = false;

  // The first bytes of the file (34 are enough). Any bytes at all: every size is
  // computed checked, and a claim too large for any file ends past every file's end.
  static BmpHeader Read(QByteArrayView head);
  static constexpr qsizetype kHeadBytes = 34;
};
