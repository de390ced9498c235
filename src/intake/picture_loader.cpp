// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_loader.h"

#include "core/regular_file.h"
#include "core/reusable_picture.h"
#include "intake/bmp_header.h"
#include "intake/exif_thumbnail.h"
#include "intake/jpeg_decode.h"
#include "intake/picture_colour.h"
#include "intake/quarter_turn.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>

#include <algorithm>
#include <iterator>

namespace {

PictureLoader::Result Fail(PictureLoader::Failure failure) {
  PictureLoader::Result result;
  result.failure = failure;
  return result;
}

const char* const kFormats[] = {"bmp", "jpeg", "jpg"};

PictureLoader::Result Read(QIODevice& file, bool keepJpeg) {
  using Failure = PictureLoader::Failure;
  QImageReader reader(&file);
  // The content decides, so that a text file named .jpg is refused whatever it is called.
  reader.setDecideFormatFromContent(true);
  // The orientation tag goes through the program's own turn, faster than Qt's.
  reader.setAutoTransform(false);
  reader.setAllocationLimit(PictureLoader::kAllocationLimitMb);

  if (!reader.canRead()) return Fail(Failure::Unreadable);
  const QByteArray format = reader.format();
  if (std::find(std::begin(kFormats), std::end(kFormats), format) == std::end(kFormats)) {
    return Fail(Failure::Unreadable);
  }

  const BmpHeader bmp =
      format == "bmp" ? BmpHeader::Read(file.peek(BmpHeader::kHeadBytes)) : BmpHeader{};
  const QSize size = reader.size().isValid() || format != "bmp" ? reader.size() : bmp.size;
  if (size.isValid()) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > PictureLoader::kMaxPixels || !DibRowBytes(size.width(), 32) ||
        !DibRowBytes(size.height(), 32)) {
      return Fail(Failure::TooLarge);
    }
  }
  if (format == "bmp" && (!bmp.size.isValid() || file.size() < bmp.pixelEnd)) {
    return Fail(bmp.size.isValid() ? Failure::Truncated : Failure::Unreadable);
  }

  if (format != "bmp") {
    PictureLoader::Result jpeg;
    jpeg.orientation = reader.transformation();
    jpeg.storedSize = size;
    if (!size.isValid() || file.size() <= 0) return Fail(Failure::Unreadable);
    if (keepJpeg) {
      // A descriptor of its own: reading a camera's file from a card takes longer
      // than a click may, and the file may be gone by the time it is read.
      const auto* opened = qobject_cast<const QFileDevice*>(&file);
      const int fd = opened != nullptr ? ::fcntl(opened->handle(), F_DUPFD_CLOEXEC, 0) : -1;
      if (fd < 0) return Fail(Failure::Unreadable);
      jpeg.jpeg = std::make_shared<const OpenFile>(fd);
      jpeg.jpegBytes = file.size();
      if (file.seek(0)) {
        // Room past the EXIF block for a profile's first marker, where cameras put it.
        const QByteArray head = file.read(ExifThumbnail::kHeadBytes + 65536 + 4);
        jpeg.thumbnail = ExifThumbnail::Find(head);
        // The thumbnail's numbers are in the photo's colour space.
        if (!jpeg.thumbnail.isEmpty()) jpeg.thumbnailProfile = JpegColourProfile(head);
      }
      return jpeg;
    }
    if (!file.seek(0)) return Fail(Failure::Unreadable);
    jpeg.image = PictureLoader::DecodeJpeg(file.readAll(), {}, jpeg.orientation);
    if (jpeg.image.isNull()) return Fail(Failure::Unreadable);
    return jpeg;
  }

  QImage image;
  // Run-length rows may end early or skip pixels, which Qt's reader leaves as it
  // found them: it decodes into a cleared picture of its own format instead.
  const uchar* cleared = nullptr;
  if (bmp.runLength) {
    image = QImage(bmp.size, QImage::Format_Indexed8);
    if (image.isNull()) return Fail(Failure::TooLarge);
    image.setColorCount(256);
    image.fill(0);
    cleared = image.constBits();
  }
  // A header that hides its size still meets the reader's own limit here.
  if (!reader.read(&image) || image.isNull()) return Fail(Failure::Unreadable);
  if (cleared != nullptr && image.constBits() != cleared) return Fail(Failure::Unreadable);
  // Once here, so that every view and every print of the picture shares the converted pixels.
  ConvertToSrgb(image);
  PictureLoader::Result loaded;
  loaded.image = image;
  return loaded;
}

// The picture as it is kept, and with `small` an eighth of the whole photo's size,
// both upright. The eighth comes from the picture given, in the photo's own
// proportions: scaling the whole decode down again would cost nearly as much as the
// resampling itself.
QImage Finish(QImage image, QSize stored, PictureLoader::Turn turn, QImage* small) {
  if (small != nullptr) {
    const QSize eighth((stored.width() + 7) / 8, (stored.height() + 7) / 8);
    *small = PictureLoader::Orient(
        image.size() == eighth
            ? image
            : image.scaled(eighth, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        turn);
  }
  return PictureLoader::Orient(std::move(image), turn);
}

}  // namespace

PictureLoader::Result PictureLoader::Load(const QString& path) {
  return LoadNative(QFile::encodeName(path));
}

PictureLoader::Result PictureLoader::LoadNative(const QByteArray& nativePath, bool keepJpeg) {
  QFile file;
  switch (OpenRegularFile(nativePath, file)) {
    case OpenOutcome::Opened:
      return Read(file, keepJpeg);
    case OpenOutcome::NotRegular:
      return Fail(Failure::NotAFile);
    case OpenOutcome::Missing:
    case OpenOutcome::Failed:
      break;
  }
  return Fail(Failure::Unreadable);
}

PictureLoader::Turn PictureLoader::ThenQuarterTurn(Turn turn) {
  // Two quarter turns make a half turn, which is both mirrors.
  if (turn & QImageIOHandler::TransformationRotate90) {
    // Rotate270 is the quarter turn and both mirrors.
    return Turn::fromInt(turn.toInt() ^ QImageIOHandler::TransformationRotate270);
  }
  return Turn::fromInt(turn.toInt() | QImageIOHandler::TransformationRotate90);
}

QSize PictureLoader::Turned(QSize stored, Turn turn) {
  return turn & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

QImage PictureLoader::Orient(QImage image, Turn turn) {
  if (image.isNull()) return image;
  const bool mirror = turn & QImageIOHandler::TransformationMirror;
  const bool flip = turn & QImageIOHandler::TransformationFlip;
  // In place, as the picture is not shared yet.
  if (mirror || flip) image = std::move(image).mirrored(mirror, flip);
  if (turn & QImageIOHandler::TransformationRotate90) image = QuarterTurnClockwise(image);
  return image;
}

QImage PictureLoader::DecodeThumbnail(const QByteArray& jpeg, QSize stored, Turn turn,
                                      const QByteArray& profile) {
  // The size it claims is checked before any room is made for it: the block holds
  // at most 64 KiB, never the pixels of a large picture.
  QByteArray shared = jpeg;
  QBuffer buffer(&shared);
  if (stored.isEmpty() || !buffer.open(QIODevice::ReadOnly)) return {};
  const QSize claimed = QImageReader(&buffer, "jpeg").size();
  if (!claimed.isValid() || qint64(claimed.width()) * claimed.height() > kMaxThumbnailPixels)
    return {};
  QImage image;
  if (!DecodeJpegInto(jpeg, 8, image) || image.isNull()) return {};
  ConvertToSrgb(image, profile);
  const qint64 w = image.width();
  const qint64 h = image.height();
  // The centre in the photo's proportions: padding is cut off evenly on both sides.
  QSize cut = image.size();
  if (w * stored.height() > h * stored.width())
    cut.setWidth(
        int(qMax<qint64>(1, (h * stored.width() + stored.height() / 2) / stored.height())));
  else
    cut.setHeight(
        int(qMax<qint64>(1, (w * stored.height() + stored.width() / 2) / stored.width())));
  // Less than half of it left: the thumbnail is of something else (a photo cut since).
  if (qint64(cut.width()) * cut.height() * 2 < w * h) return {};
  if (cut != image.size())
    image = image.copy((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2,
                       cut.width(), cut.height());
  return Orient(std::move(image), turn);
}

QImage PictureLoader::DecodeJpeg(const QByteArray& data, QSize atLeast, Turn turn, QSize exact,
                                 QImage* small) {
  QByteArray shared = data;
  QBuffer buffer(&shared);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "jpeg");
  reader.setAutoTransform(false);
  reader.setAllocationLimit(kAllocationLimitMb);
  const QSize stored = reader.size();
  if (!stored.isValid()) return {};
  const QSize wanted = Turned(atLeast, turn);
  int eighths = 8;
  if (!wanted.isEmpty()) {
    // Qt picks libjpeg's M/8 scale from the size asked for, and then resamples to
    // exactly that size: rounding down asks for M/8 itself and seldom resamples.
    for (int m = 1; m < 8; ++m) {
      const QSize scaled(int(qint64(stored.width()) * m / 8), int(qint64(stored.height()) * m / 8));
      if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height()) {
        reader.setScaledSize(scaled);
        eighths = m;
        break;
      }
    }
  }
  // A picture for printing is resampled from a decode of most or all of the photo,
  // which is then dropped: its buffer goes on to the next such decode.
  const bool reuse = exact.isValid() && !exact.isEmpty();
  QImage image = reuse ? reusable_picture::Take() : QImage();
  // A picture resampled to a print size converts only the pixels it keeps: the
  // resampling comes first, and the conversion touches a fraction of the decode.
  std::shared_ptr<const SrgbConversion> later;
  if (!DecodeJpegInto(data, eighths, image, reuse ? &later : nullptr)) {
    // One of another size would be replaced only once the new one is made.
    if (image.size() != (reader.scaledSize().isValid() ? reader.scaledSize() : stored))
      image = QImage();
    if (!reader.read(&image) || image.isNull()) return {};
  }
  // Each decode once, at whatever scale: the profile comes with every decode.
  ConvertToSrgb(image);
  // Every stored picture is 32-bit, the format Qt scales and paints fastest.
  if (image.depth() != 32) {
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    if (image.isNull()) return {};
  }
  if (exact.isValid()) {
    const QSize target = Turned(exact, turn);
    // Qt's smooth scaler does not always come back when an allocation inside it
    // fails: the result's room is made sure of first.
    if (exact.isEmpty() || QImage(target, image.format()).isNull()) return {};
    if (image.size() != target) {
      QImage resampled = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      reusable_picture::Give(std::move(image));
      if (later) ConvertToSrgb(resampled, *later);
      return Finish(std::move(resampled), stored, turn, small);
    }
  }
  if (later) ConvertToSrgb(image, *later);
  return Finish(image, stored, turn, small);
}
