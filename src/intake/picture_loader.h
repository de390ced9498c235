// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "intake/jpeg_decode.h"

#include "core/regular_file.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <memory>

// Reads a picture file (BMP, JPEG, HEIC/HEIF, PNG, TIFF's first page, WebP) into
// memory, upright by its own orientation, in sRGB, in 32 bits.
class PictureLoader {
 public:
  enum class Failure { None, TooLarge, Unreadable, Truncated, NotAFile };

  using Turn = QImageIOHandler::Transformations;

  struct Result {
    QImage image;
    Failure failure = Failure::None;
    // Set instead of the image when a compressed picture (any format but BMP) was
    // asked to stay compressed: the opened file, whose bytes are read later, off the
    // window's thread, and the format they are decoded as (see DecodePicture).
    std::shared_ptr<const OpenFile> jpeg;
    qint64 jpegBytes = 0;
    QByteArray format;
    QSize storedSize;  // the pixels as stored, before its orientation
    Turn orientation = QImageIOHandler::TransformationNone;  // from its EXIF tag
    QByteArray thumbnail;         // the camera's own small JPEG of it, when it kept one
    QByteArray thumbnailProfile;  // the photo's colour profile, which the thumbnail shares
    QImage thumbnailImage;        // a HEIF file's own thumbnail, already decoded, upright
  };

  // The formats read besides BMP, as Qt's readers name them, and HEIF.
  static constexpr char kHeif[] = "heif";

  // Twice a 100-megapixel photo: room for any camera, far below what would
  // exhaust memory while the file is decoded and turned.
  static constexpr qint64 kMaxPixels = 200'000'000;
  // The reader's own bound in megabytes; its default refuses 50-megapixel photos.
  static constexpr int kAllocationLimitMb = int(kMaxPixels * 4 / (1024 * 1024)) + 64;
  static constexpr int kMaxScans = kMaxJpegScans;
  // More scans than this and a small photo is not decoded on the window's thread.
  static constexpr int kAtOnceScans = 16;
  // A JPEG's coded data holds at least a bit for every few 8 x 8 blocks of the photo:
  // a header claiming more pixels than that for its file is refused unread.
  static constexpr qint64 kMostPixelsPerByte = 8 * 64 * 8;

  // Refuses a picture whose header claims more than kMaxPixels before decoding it,
  // a BMP shorter than its pixel rows, and anything but a regular file.
  // A JPEG comes out upright by its orientation tag, turned by the program's own turn.
  static Result Load(const QString& path);
  // The same by the file's own bytes, for names that are not valid UTF-8. With
  // keepJpeg a JPEG's header is checked and read, nothing more: the opened file,
  // its stored size and orientation come back instead of its pixels.
  static Result LoadNative(const QByteArray& nativePath, bool keepJpeg = false);

  // Decodes JPEG data at the smallest of libjpeg's eighth scales that gives at least
  // `atLeast` pixels both ways after `turn` (the whole picture for an empty size),
  // in 32 bits, resampled smoothly to `exact` when that is valid (before the turn,
  // so that only the smaller picture is turned), then turns it. Null when it cannot.
  // With `small`, that also receives the decode smoothly reduced to an eighth of the
  // whole picture's size, turned.
  static QImage DecodeJpeg(const QByteArray& data, QSize atLeast, Turn turn, QSize exact = {},
                           QImage* small = nullptr);
  // The same for data of any format Result::format names: a format without reduced
  // decodes is decoded whole, then reduced smoothly to the scale DecodeJpeg would give.
  static QImage DecodePicture(const QByteArray& format, const QByteArray& data, QSize atLeast,
                              Turn turn, QSize exact = {}, QImage* small = nullptr);
  // A picture as it is stored: 32 bits, RGB32 (transparency laid on white paper, as it
  // prints), 16-bit channels rounded to 8; null when memory ran out.
  static QImage StoredPixels(QImage image);
  // The camera's thumbnail of a photo of `stored` pixels, cut to the photo's
  // proportions (cameras pad a 3:2 photo's thumbnail to 4:3) and turned by `turn`;
  // null when it does not decode or cannot be the photo (MatchingThumbnail).
  static constexpr qint64 kMaxThumbnailPixels = 1'000'000;
  // Its numbers are converted to sRGB by the photo's `profile`.
  static QImage DecodeThumbnail(const QByteArray& jpeg, QSize stored, Turn turn,
                                const QByteArray& profile = {});
  // An embedded thumbnail is shown only when it can be the photo: what is left of it
  // once the black bands a camera pads it with are cut (bands of equal height, or
  // width, on both sides) must have the photo's shape within 1 % (or one pixel,
  // whichever is more). A photo cropped or turned by an editor that kept the old
  // thumbnail shows another shape and is refused. Returns that part, or null.
  static QImage MatchingThumbnail(const QImage& thumbnail, QSize stored);
  // The pixels turned as the orientation says: mirrored first, then the quarter turn.
  static QImage Orient(QImage image, Turn turn);
  // `turn` followed by a quarter turn clockwise.
  static Turn ThenQuarterTurn(Turn turn);
  // The size that `stored` pixels have after `turn`.
  static QSize Turned(QSize stored, Turn turn);
};
