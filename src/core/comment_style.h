// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The look of a comment line: what the font dialog edits and each comment keeps.
struct CommentStyle {
  QString fontName = QStringLiteral("ＭＳ Ｐゴシック");
  double size = 28.0;  // points
  bool bold = false;
  bool italic = false;
  bool strikeout = false;
  bool underline = false;
  QColor color = QColor(0, 0, 0);

  bool operator==(const CommentStyle&) const = default;

  // The font with every attribute set, so nothing carries over from a previous one.
  QFont Font() const {
    QFont f(fontName);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStrikeOut(strikeout);
    f.setUnderline(underline);
    return f;
  }
};

// Colours are stored as red + 256 x green + 65536 x blue.
inline qint64 ColorCode(const QColor& c) {
  return c.red() + 256LL * c.green() + 65536LL * c.blue();
}
inline QColor ColorFromCode(qint64 code) {
  return QColor(int(code & 0xff), int((code >> 8) & 0xff), int((code >> 16) & 0xff));
}
