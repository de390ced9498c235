// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_loader.h"

#include "core/photo.h"
#include "core/regular_file.h"
#include "core/reusable_picture.h"
#include "intake/bmp_header.h"
#include "intake/exif_thumbnail.h"
#include "intake/heif_decode.h"
#include "intake/jpeg_decode.h"
#include "intake/picture_colour.h"
#include "intake/quarter_turn.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>

#include <algorithm>
#include <iterator>

namespace {

PictureLoader::Result Fail(PictureLoader::Failure failure) {
  PictureLoader::Result result;
  result.failure = failure;
  return result;
}

const char* const kFormats[] = {"bmp", "jpeg", "jpg", "png", "tiff", "tif", "webp"};

bool TooLarge(QSize size) {
  return qint64(size.width()) * size.height() > PictureLoader::kMaxPixels ||
         !DibRowBytes(size.width(), 32) || !DibRowBytes(size.height(), 32);
}

// A descriptor of its own: reading a camera's file from a card takes longer than a
// click may, and the file may be gone by the time it is read.
std::shared_ptr<const OpenFile> KeepOpen(QIODevice& file) {
  const auto* opened = qobject_cast<const QFileDevice*>(&file);
  const int fd = opened != nullptr ? ::fcntl(opened->handle(), F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return nullptr;
  return std::make_shared<const OpenFile>(fd);
}

PictureLoader::Result ReadHeif(QIODevice& file, bool keep) {
  using Failure = PictureLoader::Failure;
  const heif_decode::Header header = heif_decode::ReadHeader(file, keep);
  if (!header.readable) return Fail(Failure::Unreadable);
  if (TooLarge(header.size)) return Fail(Failure::TooLarge);
  PictureLoader::Result heif;
  heif.format = PictureLoader::kHeif;
  heif.storedSize = header.size;
  if (keep) {
    heif.jpeg = KeepOpen(file);
    if (!heif.jpeg) return Fail(Failure::Unreadable);
    heif.jpegBytes = file.size();
    heif.thumbnailImage = header.thumbnail;
    return heif;
  }
  if (!file.seek(0)) return Fail(Failure::Unreadable);
  heif.image = PictureLoader::DecodePicture(heif.format, file.readAll(), {}, {});
  if (heif.image.isNull()) return Fail(Failure::Unreadable);
  return heif;
}

PictureLoader::Result Read(QIODevice& file, bool keepJpeg) {
  using Failure = PictureLoader::Failure;
  if (heif_decode::IsHeif(file.peek(64))) return ReadHeif(file, keepJpeg);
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
    if (TooLarge(size)) return Fail(Failure::TooLarge);
  }
  if (format == "bmp" && (!bmp.size.isValid() || file.size() < bmp.pixelEnd)) {
    return Fail(bmp.size.isValid() ? Failure::Truncated : Failure::Unreadable);
  }

  if (format != "bmp") {
    PictureLoader::Result jpeg;
    jpeg.format = format == "jpg" ? QByteArray("jpeg") : format == "tif" ? "tiff" : format;
    jpeg.orientation = reader.transformation();
    jpeg.storedSize = size;
    if (!size.isValid() || file.size() <= 0) return Fail(Failure::Unreadable);
    if (jpeg.format == "jpeg" &&
        qint64(size.width()) * size.height() > file.size() * PictureLoader::kMostPixelsPerByte)
      return Fail(Failure::Unreadable);
    if (keepJpeg) {
      jpeg.jpeg = KeepOpen(file);
      if (!jpeg.jpeg) return Fail(Failure::Unreadable);
      jpeg.jpegBytes = file.size();
      if (jpeg.format == "jpeg" && file.seek(0)) {
        // Room past the EXIF block for a profile's first marker, where cameras put it.
        const QByteArray head = file.read(ExifThumbnail::kHeadBytes + 65536 + 4);
        jpeg.thumbnail = ExifThumbnail::Find(head);
        // The thumbnail's numbers are in the photo's colour space.
        if (!jpeg.thumbnail.isEmpty()) jpeg.thumbnailProfile = JpegColourProfile(head);
      }
      return jpeg;
    }
    if (!file.seek(0)) return Fail(Failure::Unreadable);
    jpeg.image = PictureLoader::DecodePicture(jpeg.format, file.readAll(), {}, jpeg.orientation);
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

QImage AtSize(const QImage& image, QSize size) {
  return image.size() == size ? image
                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture as it is kept, and with `small` an eighth of the whole photo's size,
// both upright. The eighth comes from the picture given, in the photo's own
// proportions: scaling the whole decode down again would cost nearly as much as the
// resampling itself.
QImage Finish(QImage image, QSize stored, PictureLoader::Turn turn, QImage* small) {
  if (small != nullptr) *small = PictureLoader::Orient(AtSize(image, Photo::Eighth(stored)), turn);
  return PictureLoader::Orient(std::move(image), turn);
}

// The same for a picture made upright already.
QImage FinishUpright(QImage image, QSize stored, PictureLoader::Turn turn, QImage* small) {
  if (small != nullptr) *small = AtSize(image, PictureLoader::Turned(Photo::Eighth(stored), turn));
  return image;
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
  return Orient(MatchingThumbnail(image, stored), turn);
}

namespace {

// Black as a camera pads with it, allowing for the JPEG noise next to the photo.
bool Dark(const QImage& image, const QRect& part) {
  for (int y = part.top(); y <= part.bottom(); ++y) {
    for (int x = part.left(); x <= part.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qMax(qMax(qRed(p), qGreen(p)), qBlue(p)) > 40) return false;
    }
  }
  return true;
}

bool SameShape(QSize part, QSize photo) {
  const double idealHeight = double(part.width()) * photo.height() / photo.width();
  const double idealWidth = double(part.height()) * photo.width() / photo.height();
  return qAbs(part.height() - idealHeight) <= qMax(1.0, 0.01 * idealHeight) ||
         qAbs(part.width() - idealWidth) <= qMax(1.0, 0.01 * idealWidth);
}

// Dark rows (or columns) from one edge inwards, at most half of them.
int DarkBand(const QImage& image, bool rows, bool fromEnd) {
  const int count = rows ? image.height() : image.width();
  int band = 0;
  while (band < count / 2) {
    const int at = fromEnd ? count - 1 - band : band;
    const QRect line = rows ? QRect(0, at, image.width(), 1) : QRect(at, 0, 1, image.height());
    if (!Dark(image, line)) break;
    ++band;
  }
  return band;
}

}  // namespace

QImage PictureLoader::MatchingThumbnail(const QImage& thumbnail, QSize stored) {
  if (thumbnail.isNull() || stored.isEmpty()) return {};
  const qint64 w = thumbnail.width();
  const qint64 h = thumbnail.height();
  if (SameShape(thumbnail.size(), stored)) {
    // Of the photo's shape, yet padded as a camera pads another shape: the file was
    // cut to this shape after the thumbnail was made.
    for (const bool rows : {true, false}) {
      const int first = DarkBand(thumbnail, rows, false);
      const int last = DarkBand(thumbnail, rows, true);
      if (first < 2 || last < 2 || qAbs(first - last) > 2) continue;
      const QSize inner =
          rows ? QSize(int(w), int(h) - first - last) : QSize(int(w) - first - last, int(h));
      if (!SameShape(inner, stored)) return {};
    }
    return thumbnail;
  }
  // The centre in the photo's proportions: padding is cut off evenly on both sides.
  QSize cut = thumbnail.size();
  if (w * stored.height() > h * stored.width())
    cut.setWidth(
        int(qMax<qint64>(1, (h * stored.width() + stored.height() / 2) / stored.height())));
  else
    cut.setHeight(
        int(qMax<qint64>(1, (w * stored.height() + stored.width() / 2) / stored.width())));
  // Less than half of it left: the thumbnail is of something else (a photo cut since).
  if (qint64(cut.width()) * cut.height() * 2 < w * h) return {};
  const QRect centre((thumbnail.width() - cut.width()) / 2, (thumbnail.height() - cut.height()) / 2,
                     cut.width(), cut.height());
  // What is cut off must be padding; the line next to the photo may carry its colour.
  const QRect whole = thumbnail.rect();
  const QRect before = cut.width() < whole.width() ? QRect(0, 0, qMax(0, centre.left() - 1), int(h))
                                                   : QRect(0, 0, int(w), qMax(0, centre.top() - 1));
  const QRect after =
      cut.width() < whole.width()
          ? QRect(centre.right() + 2, 0, qMax(0, int(w) - centre.right() - 2), int(h))
          : QRect(0, centre.bottom() + 2, int(w), qMax(0, int(h) - centre.bottom() - 2));
  if ((!before.isEmpty() && !Dark(thumbnail, before)) ||
      (!after.isEmpty() && !Dark(thumbnail, after)))
    return {};
  return thumbnail.copy(centre);
}

QImage PictureLoader::StoredPixels(QImage image) {
  if (image.isNull()) return image;
  if (image.hasAlphaChannel()) {
    // Transparency is the paper: laid on white as it would print.
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return {};
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    flat.setColorSpace(image.colorSpace());
    return flat;
  }
  if (image.format() == QImage::Format_RGB32) return image;
  // Qt reduces 16-bit channels to 8 bits rounding (value / 257 to the nearest).
  return image.convertToFormat(QImage::Format_RGB32);
}

QImage PictureLoader::DecodePicture(const QByteArray& format, const QByteArray& data, QSize atLeast,
                                    Turn turn, QSize exact, QImage* small) {
  if (format == "jpeg") return DecodeJpeg(data, atLeast, turn, exact, small);
  QImage image;
  if (format == kHeif) {
    image = heif_decode::Decode(data);
  } else {
    QByteArray shared = data;
    QBuffer buffer(&shared);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.read(&image)) return {};
  }
  if (image.isNull()) return {};
  // The same conversion as every JPEG's, before the channels are reduced to 8 bits.
  ConvertToSrgb(image);
  image = StoredPixels(std::move(image));
  if (image.isNull()) return {};
  const QSize stored = image.size();
  QSize target;
  if (exact.isValid()) {
    if (exact.isEmpty()) return {};
    target = Turned(exact, turn);
  } else if (!atLeast.isEmpty()) {
    // The smallest eighth that covers what is asked, as a JPEG is decoded.
    const QSize wanted = Turned(atLeast, turn);
    for (int m = 1; m < 8; ++m) {
      const QSize scaled(int(qint64(stored.width()) * m / 8), int(qint64(stored.height()) * m / 8));
      if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height()) {
        target = scaled;
        break;
      }
    }
  }
  if (target.isValid() && target != image.size()) {
    // Qt's smooth scaler does not always come back when an allocation inside it fails.
    if (QImage(target, image.format()).isNull()) return {};
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return Finish(std::move(image), stored, turn, small);
}

QImage PictureLoader::DecodeJpeg(const QByteArray& data, QSize atLeast, Turn turn, QSize exact,
                                 QImage* small) {
  // Before either decoder: Qt's, which takes the files with a colour profile, has no
  // limit of its own.
  if (JpegScanCount(data, kMaxScans) > kMaxScans) return {};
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
  // A picture for printing is resampled from a decode of most or all of the photo
  // strip by strip as libjpeg writes them, so that the decode is never held whole:
  // a 100-megapixel photo takes no more room than the picture made of it.
  const bool reuse = exact.isValid() && !exact.isEmpty();
  if (reuse) {
    std::shared_ptr<const SrgbConversion> later;
    // Laid out upright as it is made: turning a print picture afterwards costs a
    // picture's room again and, fresh, its pages.
    QImage resampled = DecodeJpegResampled(data, eighths, Turned(exact, turn), &later, turn);
    if (!resampled.isNull()) {
      if (later) ConvertToSrgb(resampled, *later);
      return FinishUpright(std::move(resampled), stored, turn, small);
    }
  }
  // Otherwise through Qt's reader: the decode is dropped once resampled, and its buffer
  // goes on to the next such decode.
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
