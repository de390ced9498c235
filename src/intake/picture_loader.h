// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads a BMP or JPEG file into memory, upright by its own orientation tag, in sRGB.
class PictureLoader {
 public:
  enum class Failure { None, TooLarge, Unreadable, Truncated, NotAFile };

  struct Result {
    QImage image;
    Failure failure = Failure::None;
  };

  // Twice a 100-megapixel photo: room for any camera, far below what would
  // exhaust memory while the file is decoded and turned.
  static constexpr qint64 kMaxPixels = 200'000'000;
  // The reader's own bound in megabytes; its default refuses 50-megapixel photos.
  static constexpr int kAllocationLimitMb = int(kMaxPixels * 4 / (1024 * 1024)) + 64;

  // Refuses a picture whose header claims more than kMaxPixels before decoding it,
  // a BMP shorter than its pixel rows, and anything but a regular file.
  static Result Load(const QString& path);
  // The same by the file's own bytes, for names that are not valid UTF-8.
  static Result LoadNative(const QByteArray& nativePath);
};
