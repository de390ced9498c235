// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/fine_offsets.h"

#include "core/whole_file.h"

#include <QFile>
#include <QStringList>

// Keeps each queue's offset in a small text file that is read afresh on every lookup and rewritten
// whole on every change, so nothing is cached between calls.
FineOffsets::FineOffsets(QString path) : m_path(std::move(path)) {}

QMap<QString, QPoint> FineOffsets::Read() const {
  QMap<QString, QPoint> offsets;
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly)) return offsets;
  // A few lines at most; anything larger is not ours.
  const QByteArray text = file.read(64 * 1024);
  for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(u'\t');
    bool okX = false, okY = false;
    // For a line with too few fields, value() yields an empty string, so toInt fails and the line
    // is skipped below.
    const int x = parts.value(1).toInt(&okX);
    const int y = parts.value(2).toInt(&okY);
    // Nothing a calibration could store: the crosses stand 20 mm in.
    if (parts.size() != 3 || !okX || !okY || std::abs(x) > 200 || std::abs(y) > 200) continue;
    // If a queue appears twice, its later line wins.
    offsets[parts[0]] = QPoint(x, y);
  }
  return offsets;
}

QPoint FineOffsets::Tenths(const QString& queue) const { return Read().value(queue); }

bool FineOffsets::Set(const QString& queue, QPoint tenths) {
  QMap<QString, QPoint> offsets = Read();
  // A queue without a line already reads as (0, 0), so a zero offset needs no entry.
  if (tenths.isNull()) {
    offsets.remove(queue);
  } else {
    offsets[queue] = tenths;
  }
  QByteArray text;
  for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
    QString name = it.key();
    // Tab and newline separate fields and lines; left in a name, they would break its line on the
    // next read.
    name.remove(u'\t').remove(u'\n');
    // An offset of +0.4 mm right and 1.5 mm up is written as 4 and -15.
    text += QStringLiteral("%1\t%2\t%3\n").arg(name).arg(it->x()).arg(it->y()).toUtf8();
  }
  return bool(WriteWholeFile(m_path, {text}));
}
