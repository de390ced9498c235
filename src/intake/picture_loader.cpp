#include "intake/picture_loader.h"

#include "intake/quarter_turn.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <limits>

namespace {

// Qt's BMP reader gives no size for a header it finds implausible; the header's
// own claim still tells a picture too large from a damaged file.
QSize BmpHeaderSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(26);
  if (head.size() < 26) return {};
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
  if (infoSize == 12) {
    return {qFromLittleEndian<quint16>(p + 18), qFromLittleEndian<quint16>(p + 20)};
  }
  const qint32 w = qFromLittleEndian<qint32>(p + 18);
  const qint32 h = qFromLittleEndian<qint32>(p + 22);  // negative for top-down rows
  if (w <= 0 || h == 0 || h == std::numeric_limits<qint32>::min()) return {};
  return {w, h < 0 ? -h : h};
}

}  // namespace

PictureLoader::Result PictureLoader::Load(const QString& path) {
  QImageReader reader(path);
  // The content decides, so that a text file named .jpg is refused whatever it is called.
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(kAllocationLimitMb);

  if (!reader.canRead()) return {{}, Failure::Unreadable};
  const QByteArray format = reader.format();
  if (format != "bmp" && format != "jpeg" && format != "jpg") return {{}, Failure::Unreadable};

  const QSize size =
      reader.size().isValid() || format != "bmp" ? reader.size() : BmpHeaderSize(path);
  if (size.isValid()) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPixels || !DibRowBytes(size.width(), 32) || !DibRowBytes(size.height(), 32)) {
      return {{}, Failure::TooLarge};
    }
  }

  QImage image;
  // A header that hides its size still meets the reader's own limit here.
  if (!reader.read(&image) || image.isNull()) return {{}, Failure::Unreadable};
  return {image, Failure::None};
}
