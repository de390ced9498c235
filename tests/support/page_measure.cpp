// SPDX-License-Identifier: GPL-3.0-or-later

#include "page_measure.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace page_measure {

// Builds PPD text for test print queues and turns what they print back into millimetres. Both
// MarginQueuePpd overloads end in MediaQueuePpd, where the PPD text is written. On the measuring
// side Rasterise or ReadPwgRaster yields a 32-bit RGB image, which Find, LineCentreOnRow and
// LineCentreOnColumn then scan. These take the resolution from the caller and not from the image,
// so it must be the one the raster was made with. No state is kept between calls apart from the
// raster file left in the work folder.
QString MarginQueuePpd(double leftPt, double bottomPt, double rightPt, double topPt) {
  const Border b{leftPt, bottomPt, rightPt, topPt};
  return MarginQueuePpd({b, b, b});
}

// Borders are matched to the papers table by index, so the table must keep its three entries in
// the order A4, B5, Postcard.
QString MarginQueuePpd(const std::array<Border, 3>& perPaper) {
  struct Paper {
    const char* key;
    double w, h;
  };
  const Paper papers[] = {
      {"A4", 595.28, 841.89}, {"B5", 515.91, 728.50}, {"Postcard", 283.46, 419.53}};
  QList<QueuePaper> list;
  for (size_t i = 0; i < std::size(papers); ++i) {
    const Paper& p = papers[i];
    const Border& b = perPaper[i];
    // PPD coordinates count up from the bottom-left corner, so this rectangle's top() holds the
    // lower edge and bottom() the upper one. A border of 10 pt all round on A4 gives 10, 10,
    // 585.28, 831.89.
    list.append({QString::fromLatin1(p.key), QSizeF(p.w, p.h),
                 QRectF(QPointF(b.left, b.bottom), QPointF(p.w - b.right, p.h - b.top))});
  }
  return MediaQueuePpd(list);
}

QString MediaQueuePpd(const QList<QueuePaper>& papers) {
  QString sizes, regions, areas, dims;
  for (const QueuePaper& p : papers) {
    const QString dim =
        QStringLiteral("%1 %2").arg(p.size.width(), 0, 'f', 2).arg(p.size.height(), 0, 'f', 2);
    sizes +=
        QStringLiteral("*PageSize %1/%1: \"<</PageSize[%2]>>setpagedevice\"\n").arg(p.key, dim);
    regions +=
        QStringLiteral("*PageRegion %1/%1: \"<</PageSize[%2]>>setpagedevice\"\n").arg(p.key, dim);
    areas += QStringLiteral("*ImageableArea %1/%1: \"%2 %3 %4 %5\"\n")
                 .arg(p.key)
                 .arg(p.printable.left(), 0, 'f', 2)
                 .arg(p.printable.top(), 0, 'f', 2)
                 .arg(p.printable.right(), 0, 'f', 2)
                 .arg(p.printable.bottom(), 0, 'f', 2);
    dims += QStringLiteral("*PaperDimension %1/%1: \"%2\"\n").arg(p.key, dim);
  }
  const QString first = papers.value(0).key;
  // One arg() call inserts all five texts, so a percent sign inside an inserted block is not taken
  // for a placeholder.
  return QStringLiteral(
             "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
             "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: "
             "\"ZMEASURE.PPD\"\n"
             "*Manufacturer: \"Test\"\n*Product: \"(Measure Printer)\"\n*ModelName: \"Measure "
             "Printer\"\n"
             "*ShortNickName: \"Measure Printer\"\n*NickName: \"Measure Printer\"\n"
             "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
             "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
             "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
             "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
             "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
             "*DefaultPageSize: %5\n%1*CloseUI: *PageSize\n"
             "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
             "*DefaultPageRegion: %5\n%2*CloseUI: *PageRegion\n"
             "*DefaultImageableArea: %5\n%3*DefaultPaperDimension: %5\n%4"
             "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
             "*DefaultResolution: 600dpi\n*Resolution 600dpi/600 DPI: \"<</HWResolution[600 "
             "600]>>setpagedevice\"\n"
             "*CloseUI: *Resolution\n*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" "
             "Standard ROM\n")
      .arg(sizes, regions, areas, dims, first);
}

QImage Rasterise(const QString& pdf, int dpi, const QString& tool, const QString& workFolder,
                 QPointF moveMm, QPointF scale, double paperHeightPt) {
  const QString prefix = QDir(workFolder).filePath(QStringLiteral("raster"));
  QProcess p;
  QString out;
  if (tool == u"gs") {
    out = prefix + QStringLiteral(".ppm");
    QStringList args{QStringLiteral("-q"),
                     QStringLiteral("-dSAFER"),
                     QStringLiteral("-r%1").arg(dpi),
                     QStringLiteral("-sDEVICE=ppmraw"),
                     QStringLiteral("-dFirstPage=1"),
                     QStringLiteral("-dLastPage=1"),
                     QStringLiteral("-o"),
                     out};
    if (!moveMm.isNull() || scale != QPointF(1, 1)) {
      // Ghostscript's page offset is in points and moves the image right and down the
      // raster; the install procedure scales every page about its top edge's corner.
      QString device = QStringLiteral("/PageOffset [%1 %2]")
                           .arg(MmToPt(moveMm.x()), 0, 'f', 4)
                           .arg(MmToPt(moveMm.y()), 0, 'f', 4);
      if (scale != QPointF(1, 1)) {
        // A point (x, y) lands at (sx * x, H + sy * (y - H)), which leaves the top-left corner (0,
        // H) in place. With H = 841.89 and sy = 1.01 the bottom edge, y = 0, moves to -8.42.
        // Scaling therefore needs the real paperHeightPt; the default 0 would hold the bottom-left
        // corner instead.
        device += QStringLiteral(" /Install {0 %3 translate %1 %2 scale 0 %3 neg translate}")
                      .arg(scale.x(), 0, 'f', 6)
                      .arg(scale.y(), 0, 'f', 6)
                      .arg(paperHeightPt, 0, 'f', 4);
      }
      // Ghostscript reads PostScript after -c until -f; without the -f it would take the PDF's
      // name for PostScript too.
      args << QStringLiteral("-c") << QStringLiteral("<<%1>> setpagedevice").arg(device)
           << QStringLiteral("-f");
    }
    p.start(QStringLiteral("gs"), args << pdf);
  } else if (tool == u"pdftocairo") {
    out = prefix + QStringLiteral(".png");
    p.start(QStringLiteral("pdftocairo"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, prefix});
  } else {
    out = prefix + QStringLiteral(".ppm");
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, prefix});
  }
  QFile::remove(out);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  QImage image(out);
  // Find reads the rows as 32-bit pixels, so the format must be RGB32 whatever the tool wrote.
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The + 1 keeps right and bottom exclusive: a lone pixel (3, 7) gives left 3, top 7, right 4,
// bottom 8. The extreme starting values let the first pixel set all four sides.
void Box::Add(int x, int y) {
  left = std::min(left, x);
  top = std::min(top, y);
  right = std::max(right, x + 1);
  bottom = std::max(bottom, y + 1);
  ++count;
}

// Converts pixel edges, so 10 to 20 at 254 dpi becomes 1.0 to 2.0 mm. Check Empty() first: an
// empty box still holds its starting extremes, which convert to a meaningless rectangle.
QRectF Box::Mm(int dpi) const {
  return QRectF(QPointF(PxToMm(left, dpi), PxToMm(top, dpi)),
                QPointF(PxToMm(right, dpi), PxToMm(bottom, dpi)));
}

Box Find(const QImage& page, int dpi, const QRectF& windowMm,
         const std::function<bool(QRgb)>& accept) {
  Box box;
  // Rounding outwards takes in pixels the window covers only partly: 10 to 20 mm at 300 dpi is
  // 118.11 to 236.22, so columns 118 to 236 are tested. Clamping keeps the scan on the page; a
  // window wholly outside it gives an empty box.
  const int x0 = std::max(0, int(std::floor(MmToPx(windowMm.left(), dpi))));
  const int x1 = std::min(page.width(), int(std::ceil(MmToPx(windowMm.right(), dpi))));
  const int y0 = std::max(0, int(std::floor(MmToPx(windowMm.top(), dpi))));
  const int y1 = std::min(page.height(), int(std::ceil(MmToPx(windowMm.bottom(), dpi))));
  for (int y = y0; y < y1; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = x0; x < x1; ++x)
      if (accept(row[x])) box.Add(x, y);
  }
  return box;
}

// One dark channel is enough, so pure yellow (255, 255, 0) is ink while a light grey (170, 170,
// 170) is not.
bool Ink(QRgb p) { return qRed(p) < 160 || qGreen(p) < 160 || qBlue(p) < 160; }

namespace {

// Darkness-weighted centre of the ink met along a scan.
double WeightedCentre(const QImage& page, int fixed, int from, int to, bool alongRow) {
  double sum = 0, weight = 0;
  for (int i = std::max(0, from); i < to; ++i) {
    const int x = alongRow ? i : fixed;
    const int y = alongRow ? fixed : i;
    if (x >= page.width() || y >= page.height() || x < 0 || y < 0) continue;
    const QRgb p = page.pixel(x, y);
    const double dark = 255 - qGray(p);
    // Greys above 235 are dropped, so a long stretch of nearly white paper does not pull the
    // centre away from the line.
    if (dark < 20) continue;
    // A pixel's centre lies at i + 0.5. Darkness 255 at pixel 10 and 85 at pixel 11 give (255 *
    // 10.5 + 85 * 11.5) / 340 = 10.75, which places a soft-edged line to a fraction of a pixel.
    sum += dark * (i + 0.5);
    weight += dark;
  }
  return weight > 0 ? sum / weight : -1;
}

}  // namespace

// The result counts from the page's left edge, not from x0Mm. Two lines met by one scan would be
// averaged, so the range should hold a single line.
double LineCentreOnRow(const QImage& page, int dpi, double yMm, double x0Mm, double x1Mm) {
  const double c = WeightedCentre(page, int(MmToPx(yMm, dpi)), int(MmToPx(x0Mm, dpi)),
                                  int(MmToPx(x1Mm, dpi)), true);
  return c < 0 ? -1 : PxToMm(c, dpi);
}

double LineCentreOnColumn(const QImage& page, int dpi, double xMm, double y0Mm, double y1Mm) {
  const double c = WeightedCentre(page, int(MmToPx(xMm, dpi)), int(MmToPx(y0Mm, dpi)),
                                  int(MmToPx(y1Mm, dpi)), false);
  return c < 0 ? -1 : PxToMm(c, dpi);
}

QImage ReadPwgRaster(const QString& path, int* dpi) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  constexpr qsizetype kHeader = 1796;
  if (data.size() < 4 + kHeader || !data.startsWith("RaS2")) return {};
  const auto field = [&](qsizetype offset) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + 4 + offset;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
  };
  const int width = int(field(372));
  const int height = int(field(376));
  const int bitsPerPixel = int(field(388));
  *dpi = int(field(276));
  const int bytes = bitsPerPixel / 8;
  // The limits bound the allocation when the header is damaged. The resolution has been stored by
  // now, so only a non-null image tells the caller that reading worked.
  if ((bytes != 1 && bytes != 3) || width <= 0 || height <= 0 || width > 20000 || height > 30000)
    return {};
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  qsizetype at = 4 + kHeader;
  QByteArray line(qsizetype(width) * bytes, char(0xff));
  for (int y = 0; y < height && at < data.size();) {
    // The count is stored less one: 0 means one row, 4 means five identical rows.
    const int repeat = uchar(data[at++]) + 1;
    line.fill(char(0xff));
    for (int x = 0; x < width && at < data.size();) {
      const int control = uchar(data[at++]);
      if (control == 128) break;  // the rest of the line is blank
      // Below 128 one pixel is repeated control + 1 times, so 2 paints three. Above 128 there
      // follow 257 - control separate pixels, so 254 announces three.
      if (control < 128) {
        const QByteArray pixel = data.mid(at, bytes);
        at += bytes;
        for (int n = 0; n <= control && x < width; ++n, ++x) line.replace(x * bytes, bytes, pixel);
      } else {
        for (int n = 0; n < 257 - control && x < width; ++n, ++x) {
          line.replace(x * bytes, bytes, data.mid(at, bytes));
          at += bytes;
        }
      }
    }
    // This loop advances the outer loop's y, which has no step of its own, and stops at the last
    // row even if the repeat count runs past it.
    for (int r = 0; r < repeat && y < height; ++r, ++y) {
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const auto* p = reinterpret_cast<const uchar*>(line.constData()) + x * bytes;
        out[x] = bytes == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]);
      }
    }
  }
  return image;
}

}  // namespace page_measure
