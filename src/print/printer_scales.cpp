// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_scales.h"

#include "core/whole_file.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace {

// Stores each queue's measured scale as whole parts per million off 100 %, so 0 means true. Scale
// and Set both go through Read, which parses the file afresh; Set then rewrites it whole with the
// one queue changed.
constexpr double kPerMillion = 1e6;

}  // namespace

PrinterScales::PrinterScales(QString path) : m_path(std::move(path)) {}

QMap<QString, QPoint> PrinterScales::Read() const {
  QMap<QString, QPoint> scales;
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly)) return scales;
  const QByteArray text = file.read(64 * 1024);
  const int most = int(kMost * kPerMillion);
  for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(u'\t');
    bool okX = false, okY = false;
    // For a short line value() gives an empty string, whose conversion fails, so the line is
    // skipped.
    const int x = parts.value(1).toInt(&okX);
    const int y = parts.value(2).toInt(&okY);
    // Nothing a calibration could store.
    if (parts.size() != 3 || !okX || !okY || std::abs(x) > most || std::abs(y) > most) continue;
    scales[parts[0]] = QPoint(x, y);
  }
  return scales;
}

QPointF PrinterScales::Scale(const QString& queue) const {
  // An unknown queue yields (0, 0) and so scale 1; a stored 12000 gives 1.012.
  const QPoint ppm = Read().value(queue);
  return QPointF(1 + ppm.x() / kPerMillion, 1 + ppm.y() / kPerMillion);
}

bool PrinterScales::Set(const QString& queue, QPointF scale) {
  QMap<QString, QPoint> scales = Read();
  const auto ppm = [](double s) {
    // 1.0004 becomes 0, while 0.98 becomes -20000.
    return std::abs(s - 1) < kNegligible ? 0 : int(std::lround((s - 1) * kPerMillion));
  };
  const QPoint value(ppm(scale.x()), ppm(scale.y()));
  // Null only when both axes are 0; one axis that is off keeps the entry.
  if (value.isNull()) {
    scales.remove(queue);
  } else {
    scales[queue] = value;
  }
  QByteArray text;
  for (auto it = scales.cbegin(); it != scales.cend(); ++it) {
    QString name = it.key();
    name.remove(u'\t').remove(u'\n');
    text += QStringLiteral("%1\t%2\t%3\n").arg(name).arg(it->x()).arg(it->y()).toUtf8();
  }
  return bool(WriteWholeFile(m_path, {text}));
}
