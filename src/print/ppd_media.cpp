// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/ppd_media.h"

#include <QList>

namespace {

// The numbers quoted on the line "*<keyword> <key>[/<text>]: "<numbers>"".
QList<double> Numbers(const QByteArray& ppd, const QByteArray& keyword, const QByteArray& key) {
  // The head is only a prefix, so each hit is checked at both ends. It must start a line, and the
  // next character must be "/" or ":". Looking for "A4" thus passes over an entry for "A4Rotated".
  const QByteArray head = '*' + keyword + ' ' + key;
  for (qsizetype at = ppd.indexOf(head); at >= 0; at = ppd.indexOf(head, at + 1)) {
    if (at > 0 && ppd[at - 1] != '\n' && ppd[at - 1] != '\r') continue;
    const qsizetype after = at + head.size();
    if (after >= ppd.size() || (ppd[after] != '/' && ppd[after] != ':')) continue;
    const qsizetype colon = ppd.indexOf(':', after);
    const qsizetype open = ppd.indexOf('"', colon);
    const qsizetype close = open < 0 ? -1 : ppd.indexOf('"', open + 1);
    if (colon < 0 || close < 0) return {};
    QList<double> values;
    for (const QByteArray& part : ppd.mid(open + 1, close - open - 1).simplified().split(' ')) {
      bool ok = false;
      const double v = part.toDouble(&ok);
      // One part that is not a number voids the whole entry, so the caller sees a wrong count and
      // not a shortened list.
      if (!ok) return {};
      values.append(v);
    }
    return values;
  }
  return {};
}

}  // namespace

// PDF and PPD heights run upwards while PpdMedia measures from the top, so the corner's y is the
// paper height less ury. A paper of 595 by 842 with the area "18 36 577 806" gives the corner (18,
// 36) and the area 559 by 770.
std::optional<PpdMedia> PpdMediaFor(const QByteArray& ppd, const QString& key) {
  const QByteArray name = key.toLatin1();
  if (name.isEmpty()) return std::nullopt;
  const QList<double> size = Numbers(ppd, "PaperDimension", name);
  const QList<double> area = Numbers(ppd, "ImageableArea", name);
  if (size.size() != 2 || area.size() != 4 || size[0] <= 0 || size[1] <= 0) return std::nullopt;
  // The printable area is given from the bottom-left corner: llx lly urx ury.
  return PpdMedia{QSizeF(size[0], size[1]), QPointF(area[0], size[1] - area[3]),
                  QSizeF(area[2] - area[0], area[3] - area[1])};
}

// One PDF or PostScript filter settles the answer as false at once, whatever raster filters came
// before it. Types of neither kind are passed over, and a PPD without any filter line gives false.
bool RasterOnlyQueue(const QByteArray& ppd) {
  bool raster = false;
  for (const QByteArray& line : ppd.split('\n')) {
    if (!line.startsWith("*cupsFilter2:") && !line.startsWith("*cupsFilter:")) continue;
    const qsizetype open = line.indexOf('"');
    const QList<QByteArray> parts = line.mid(open + 1).simplified().split(' ');
    // cupsFilter2 names the source and the printer's type; cupsFilter the source alone.
    const QByteArray type = line.startsWith("*cupsFilter2:") ? parts.value(1) : parts.value(0);
    if (type.startsWith("image/pwg-raster") || type.startsWith("image/urf")) {
      raster = true;
    } else if (type.startsWith("application/pdf") || type.startsWith("application/vnd.cups-pdf") ||
               type.contains("postscript")) {
      return false;
    }
  }
  return raster;
}
