// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QString>

// What the calibration found beyond the whole-millimetre shift, per printer queue: a
// signed offset in tenths of a millimetre on each axis (+ right, + down), kept in a
// small file of its own beside the settings. Each line: queue, tab, x, tab, y.
class FineOffsets {
 public:
  explicit FineOffsets(QString path);

  QPoint Tenths(const QString& queue) const;
  QPointF Mm(const QString& queue) const { return QPointF(Tenths(queue)) / 10.0; }
  // A zero offset removes the queue. False when the file could not be written.
  bool Set(const QString& queue, QPoint tenths);

  static QString FileName() { return QStringLiteral("zunela-fine.txt"); }

 private:
  QMap<QString, QPoint> Read() const;
  QString m_path;
};
