#include "intake/picture_loader.h"

#include "core/picture_colour.h"
#include "core/regular_file.h"
#include "intake/quarter_turn.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

struct BmpHeader {
  QSize size;            // invalid when the header hides it
  qint64 pixelEnd = -1;  // where the uncompressed rows end; -1 when they are compressed
  bool runLength = false;
};

// Qt's BMP reader gives no size for a header it finds implausible; the header's
// own claim still tells a picture too large from a damaged file. Its rows must be
// in the file: Qt leaves missing rows as whatever memory held.
BmpHeader ReadBmpHeader(QIODevice& file) {
  const QByteArray head = file.peek(34);
  if (head.size() < 26) return {};
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const quint32 pixelOffset = qFromLittleEndian<quint32>(p + 10);
  const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
  BmpHeader header;
  qint64 width = 0;
  qint64 height = 0;
  int bits = 0;
  quint32 compression = 0;
  if (infoSize == 12) {
    width = qFromLittleEndian<quint16>(p + 18);
    height = qFromLittleEndian<quint16>(p + 20);
    bits = qFromLittleEndian<quint16>(p + 24);
  } else {
    const qint32 w = qFromLittleEndian<qint32>(p + 18);
    const qint32 h = qFromLittleEndian<qint32>(p + 22);  // negative for top-down rows
    if (w <= 0 || h == 0 || h == std::numeric_limits<qint32>::min()) return {};
    width = w;
    height = h < 0 ? -qint64(h) : h;
    if (head.size() < 34) return {};
    bits = qFromLittleEndian<quint16>(p + 28);
    compression = qFromLittleEndian<quint32>(p + 30);
  }
  if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
    return {};
  }
  header.size = QSize(int(width), int(height));
  // Uncompressed or bit-field rows have a known length; run-length ones do not.
  if (compression == 0 || compression == 3) {
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    header.pixelEnd = qint64(pixelOffset) + rowBytes * height;
  }
  header.runLength = compression == 1 || compression == 2;
  return header;
}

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

  const BmpHeader bmp = format == "bmp" ? ReadBmpHeader(file) : BmpHeader{};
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
