// SPDX-License-Identifier: GPL-3.0-or-later

#include "format_photos.h"

#include "exif_block.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <cstring>

namespace format_photos {

// Makes test photos from pictures installed on the machine and writes them as JPEG or HEIF with a
// chosen orientation, thumbnail or bit depth. RealPhoto supplies the pixels, and Jpeg encodes them
// in memory with an optional EXIF block. HEIF files come either from the heif-enc program, fed
// through a temporary file, or from libheif directly when the stored transform has to be set apart
// from the EXIF orientation. HeifLumaBits and MeanDifference then check what was written or read
// back. Failures show as a null image, empty data, false or 0, so callers must test the result.
QImage RealPhoto(int index, QSize size) {
  const QDir folder(QStringLiteral("/usr/share/backgrounds/mate/nature"));
  // Sorting by name keeps an index on the same photo from run to run. The index wraps round the
  // list and must not be negative.
  const QStringList names = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) return {};
  const QImage source(folder.filePath(names[index % names.size()]));
  if (source.isNull()) return {};
  // Scales until both sides cover `size`, then cuts out the middle: for 400 x 400, a 1600 x 1000
  // source becomes 640 x 400 and is cut from x = 120.
  const QImage filled =
      source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return filled
      .copy((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2,
            size.width(), size.height())
      .convertToFormat(QImage::Format_RGB32);
}

QByteArray Jpeg(const QImage& image, quint16 orientation, int quality) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(image)) return {};
  return orientation == 0 ? jpeg : WithSegment(jpeg, ExifSegment(orientation));
}

bool HeifEncAvailable() {
  return !QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty();
}

bool HeifEnc(const QImage& image, const QString& path, quint16 exifOrientation, int thumbnail,
             int quality) {
  if (!HeifEncAvailable()) return false;
  QTemporaryDir work;
  const QString jpeg = work.filePath(QStringLiteral("source.jpg"));
  QFile file(jpeg);
  // Jpeg returns nothing when encoding fails, so a write of zero bytes counts as a failure too.
  // The high quality of 97 keeps this step's loss small.
  if (!file.open(QIODevice::WriteOnly) || file.write(Jpeg(image, exifOrientation, 97)) <= 0)
    return false;
  // Flushes the data to disk before the other process opens the file.
  file.close();
  QStringList arguments{QStringLiteral("-q"), QString::number(quality)};
  if (thumbnail > 0) arguments << QStringLiteral("-t") << QString::number(thumbnail);
  arguments << jpeg << QStringLiteral("-o") << path;
  QProcess encoder;
  encoder.start(QStringLiteral("heif-enc"), arguments);
  // Waiting is needed for more than the exit code: `work` deletes the source file when this
  // function returns. A program that fails to start, or runs past two minutes, also gives false.
  return encoder.waitForFinished(120000) && encoder.exitStatus() == QProcess::NormalExit &&
         encoder.exitCode() == 0 && QFile::exists(path);
}

bool HeifEncTenBits(const QImage& image, const QString& path) {
  if (!HeifEncAvailable()) return false;
  QTemporaryDir work;
  const QString png = work.filePath(QStringLiteral("source.png"));
  // Four channels of 16 bits make Qt write a 16-bit PNG. The JPEG route of HeifEnc would hand over
  // only 8 bits a channel.
  if (!image.convertToFormat(QImage::Format_RGBX64).save(png, "PNG")) return false;
  QProcess encoder;
  encoder.start(QStringLiteral("heif-enc"),
                {QStringLiteral("-b"), QStringLiteral("10"), QStringLiteral("-q"),
                 QStringLiteral("90"), png, QStringLiteral("-o"), path});
  return encoder.waitForFinished(120000) && encoder.exitStatus() == QProcess::NormalExit &&
         encoder.exitCode() == 0 && QFile::exists(path);
}

int HeifLumaBits(const QString& path) {
  heif_context* context = heif_context_alloc();
  int bits = 0;
  heif_image_handle* handle = nullptr;
  // The handle is asked for only after the file was read, and released only when it was obtained;
  // otherwise `bits` stays 0.
  if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
    bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    heif_image_handle_release(handle);
  }
  heif_context_free(context);
  return bits;
}

bool HeifWithTransform(const QImage& stored, const QString& path, int transform,
                       quint16 exifOrientation) {
  const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  // The chain stops at the first failure, and pointers not yet filled stay null, which the
  // clean-up at the end relies on.
  bool ok =
      heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
          heif_error_Ok &&
      heif_encoder_set_lossy_quality(encoder, 90).code == heif_error_Ok &&
      heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                        &image)
              .code == heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code ==
          heif_error_Ok;
  if (ok) {
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the two row lengths can differ: QImage pads rows to four bytes, so
    // 101 pixels take 303 bytes in a row of 304, while libheif reports its own stride.
    for (int y = 0; y < rgb.height(); ++y)
      std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The pixels go in as they are and only the transform is recorded. It is independent of
    // `exifOrientation`, so the two may disagree in the file.
    options->image_orientation = heif_orientation(transform);
    heif_image_handle* handle = nullptr;
    ok = heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok;
    heif_encoding_options_free(options);
    if (ok && exifOrientation != 0) {
      // The EXIF block as a JPEG holds it, without its APP1 marker and "Exif\0\0".
      const QByteArray exif = ExifSegment(exifOrientation).mid(4 + 6);
      ok = heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()))
               .code == heif_error_Ok;
    }
    // Still null when encoding failed. The steps above keep `ok` false from then on, so nothing is
    // written after a failure.
    if (handle != nullptr) heif_image_handle_release(handle);
    ok = ok && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code ==
                   heif_error_Ok;
  }
  if (image != nullptr) heif_image_release(image);
  if (encoder != nullptr) heif_encoder_release(encoder);
  heif_context_free(context);
  return ok;
}

double MeanDifference(const QImage& a, const QImage& b) {
  // 255 is the largest difference possible, so pictures that cannot be compared fail any sensible
  // limit. The null test also covers two null images, whose equal sizes would lead to a division
  // by zero.
  if (a.size() != b.size() || a.isNull()) return 255;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  // Needs 64 bits: 12 million pixels at up to 765 each can pass nine thousand million.
  qint64 sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int i = 0; i < x.width(); ++i) {
      sum += qAbs(qRed(p[i]) - qRed(q[i])) + qAbs(qGreen(p[i]) - qGreen(q[i])) +
             qAbs(qBlue(p[i]) - qBlue(q[i]));
    }
  }
  return double(sum) / (3.0 * x.width() * x.height());
}

}  // namespace format_photos
