// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"

#include <QFont>
#include <QString>

#include <optional>

// The rules of the comment window, without the window: how wide the text is in the
// window's own font, when typing is stopped, and what a font change does.
class CommentEditor {
 public:
  static constexpr double kA4LimitTwips = 4400;
  static constexpr double kB5LimitTwips = 4000;
  static constexpr double kFontChangeLimitTwips = 4400;  // on every paper

  // paper: the sheet frame caption; only "A4" and "B5" limit typing.
  explicit CommentEditor(QString paper);
  // The paper can change while the window exists: the limit follows it.
  void SetPaper(const QString& paper) { m_paper = paper; }

  // Width in twips, measured at a fixed 96 dpi so that the result does not depend
  // on the screen the program happens to run on.
  static double MeasureTwips(const QFont& font, const QString& text);
  // Millimetres as decimal text, up to 15 significant digits.
  static QString WidthText(double twips);

  CommentStyle TextStyle() const { return m_textStyle; }
  void SetTextStyle(const CommentStyle& style) { m_textStyle = style; }
  QFont WindowFont() const { return m_windowFont; }

  // The text changed: returns the measured width to store. May lower MaxLength().
  QString TextChanged(const QString& text);
  // The character limit of the text box, once the text has grown too wide.
  std::optional<int> MaxLength() const { return m_maxLength; }

  // A font was chosen: it becomes the text's and the window's font, and the character
  // limit is found again in it, looser or tighter. True when the text no longer fits;
  // the caller then tells the user and empties the text.
  bool ApplyFont(const CommentStyle& style, const QString& text);

 private:
  double PaperLimitTwips() const;  // 0: no limit

  QString m_paper;
  CommentStyle m_textStyle;
  QFont m_windowFont;
  std::optional<int> m_maxLength;
};
