// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_loader.h"

#include "core/picture_colour.h"
#include "core/regular_file.h"
#include "intake/bmp_header.h"
#include "intake/quarter_turn.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <iterator>

namespace {

const char* const kFormats[] = {"bmp", "jpeg", "jpg"};

PictureLoader::Result Read(QIODevice& file) {
  using Failure = PictureLoader::Failure;
  QImageReader reader(&file);
  // The content decides, so that a text file named .jpg is refused whatever it is called.
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(PictureLoader::kAllocationLimitMb);

  if (!reader.canRead()) return {{}, Failure::Unreadable};
  const QByteArray format = reader.format();
  if (std::find(std::begin(kFormats), std::end(kFormats), format) == std::end(kFormats)) {
    return {{}, Failure::Unreadable};
  }

  const BmpHeader bmp =
      format == "bmp" ? BmpHeader::Read(file.peek(BmpHeader::kHeadBytes)) : BmpHeader{};
  const QSize size = reader.size().isValid() || format != "bmp" ? reader.size() : bmp.size;
  if (size.isValid()) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > PictureLoader::kMaxPixels || !DibRowBytes(size.width(), 32) ||
        !DibRowBytes(size.height(), 32)) {
      return {{}, Failure::TooLarge};
    }
  }
  if (format == "bmp" && (!bmp.size.isValid() || file.size() < bmp.pixelEnd)) {
    return {{}, bmp.size.isValid() ? Failure::Truncated : Failure::Unreadable};
  }

  QImage image;
  // Run-length rows may end early or skip pixels, which Qt's reader leaves as it
  // found them: it decodes into a cleared picture of its own format instead.
  const uchar* cleared = nullptr;
  if (bmp.runLength) {
    image = QImage(bmp.size, QImage::Format_Indexed8);
    if (image.isNull()) return {{}, Failure::TooLarge};
    image.setColorCount(256);
    image.fill(0);
    cleared = image.constBits();
  }
  // A header that hides its size still meets the reader's own limit here.
  if (!reader.read(&image) || image.isNull()) return {{}, Failure::Unreadable};
  if (cleared != nullptr && image.constBits() != cleared) return {{}, Failure::Unreadable};
  // Once here, so that every view and every print of the picture shares the converted pixels.
  ConvertToSrgb(image);
  return {image, Failure::None};
}

}  // namespace

PictureLoader::Result PictureLoader::Load(const QString& path) {
  return LoadNative(QFile::encodeName(path));
}

PictureLoader::Result PictureLoader::LoadNative(const QByteArray& nativePath) {
  QFile file;
  switch (OpenRegularFile(nativePath, file)) {
    case OpenOutcome::Opened:
      return Read(file);
    case OpenOutcome::NotRegular:
      return {{}, Failure::NotAFile};
    case OpenOutcome::Missing:
    case OpenOutcome::Failed:
      break;
  }
  return {{}, Failure::Unreadable};
}
