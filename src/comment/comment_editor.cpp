// SPDX-License-Identifier: GPL-3.0-or-later

#include "comment/comment_editor.h"

#include "layout/numbers.h"
#include "layout/sheet_types.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

// Measures a comment's width and decides when it is too long for the paper. Text is measured in
// pixels on a fixed 96 dpi image, converted to twips for the limits and to millimetres for
// display. Typing past a limit caps the number of characters, while a font change only reports the
// excess and leaves the reaction to the caller.
constexpr double kMeasureDpi = 96;

const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    // 96 / 0.0254 is 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    return img;
  }();
  return device;
}

}  // namespace

CommentEditor::CommentEditor(QString paper) : m_paper(std::move(paper)) {
  m_windowFont = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
  m_windowFont.setPointSizeF(27.75);
}

double CommentEditor::MeasureTwips(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font, &MeasureDevice());
  // Pixels to twips: 48 pixels are half an inch, or 720 twips.
  return metrics.horizontalAdvance(text) * kTwipsPerInch / kMeasureDpi;
}

QString CommentEditor::WidthText(double twips) { return numbers::DecimalText(twips / kTwipsPerMm); }

QString CommentEditor::TextChanged(const QString& text) {
  // Only the size follows the text box; the window keeps its own face.
  m_windowFont.setPointSizeF(m_textStyle.size);
  const double w = MeasureTwips(m_windowFont, text);
  // Zero means no limit, which holds for any paper other than A4 and B5.
  double limit = 0;
  if (m_paper == QStringLiteral("A4")) limit = kA4LimitTwips;
  if (m_paper == QStringLiteral("B5")) limit = kB5LimitTwips;
  if (limit > 0 && w > limit) {
    const int length = int(text.size());
    // The cap only goes down: if 41 characters were too wide and later 38 wider ones are, it drops
    // to 38 and stays there.
    m_maxLength = m_maxLength ? std::min(*m_maxLength, length) : length;
  }
  return WidthText(w);
}

bool CommentEditor::ApplyFont(const CommentStyle& style, const QString& text) {
  m_textStyle = style;
  m_windowFont = style.Font();
  return MeasureTwips(m_windowFont, text) > kFontChangeLimitTwips;
}
