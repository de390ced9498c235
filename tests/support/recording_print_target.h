// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/print_target.h"

#include <QStringList>

// Writes every call into a log as one line, so tests compare the whole sequence.
// Pictures are named by the colour of their top-left pixel.
class RecordingPrintTarget : public PrintTarget {
 public:
  explicit RecordingPrintTarget(QStringList& log) : m_log(log) {}

  Result beginResult = Result::Ok;
  Result endResult = Result::Ok;

  Result Begin() override {
    m_log << QStringLiteral("begin");
    return beginResult;
  }
  void DrawPicture(const QImage& picture, const Rect16& r) override {
    m_log << QStringLiteral("draw %1 %2,%3 %4x%5")
                 .arg(picture.pixelColor(0, 0).name())
                 .arg(r.x)
                 .arg(r.y)
                 .arg(r.width)
                 .arg(r.height);
  }
  void SetFont(const QFont& f, const QColor& color) override {
    m_log << QStringLiteral("font %1 %2pt b%3 i%4 u%5 s%6 %7")
                 .arg(f.family())
                 .arg(f.pointSizeF())
                 .arg(int(f.bold()))
                 .arg(int(f.italic()))
                 .arg(int(f.underline()))
                 .arg(int(f.strikeOut()))
                 .arg(color.name());
  }
  void PrintText(const QString& text, const Point16& p) override {
    m_log << QStringLiteral("text '%1' %2,%3").arg(text).arg(p.x).arg(p.y);
  }
  Result End() override {
    m_log << QStringLiteral("end");
    return endResult;
  }

 private:
  QStringList& m_log;
};
