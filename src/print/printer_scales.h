// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QPointF>
#include <QString>

// The printer's own scale, as the calibration measured it, per printer queue: what a
// job for that queue is scaled back by. Kept beside the fine offsets in a file of the
// same form; each line: queue, tab, x, tab, y, in parts per million off 100 %.
class PrinterScales {
 public:
  explicit PrinterScales(QString path);

  // 1 on an axis the printer prints true (or that was never measured).
  QPointF Scale(const QString& queue) const;
  // A scale within kNegligible of 100 % on both axes removes the queue. False when the
  // file could not be written.
  bool Set(const QString& queue, QPointF scale);

  static QString FileName() { return QStringLiteral("zunela-scale.txt"); }
  // Off by less than this, a printer is taken as true: the readings' own error.
  static constexpr double kNegligible = 0.0005;
  // Off by more, the readings are refused rather than corrected.
  static constexpr double kMost = 0.03;

 private:
  QMap<QString, QPoint> Read() const;
  QString m_path;
};
