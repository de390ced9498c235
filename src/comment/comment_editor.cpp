// SPDX-License-Identifier: GPL-3.0-or-later

#include "comment/comment_editor.h"

#include "layout/numbers.h"
#include "layout/sheet_types.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

constexpr double kMeasureDpi = 96;

// Only its resolution is used, nothing is painted on it: 96 / 0.0254 rounds to 3780 dots per
// metre. Built once, at the first call.
const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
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
  // At 96 dots and 1440 twips to the inch, an advance of 100 dots gives 1500 twips.
  return metrics.horizontalAdvance(text) * kTwipsPerInch / kMeasureDpi;
}

QString CommentEditor::WidthText(double twips) { return numbers::DecimalText(twips / kTwipsPerMm); }

double CommentEditor::PaperLimitTwips() const {
  if (m_paper == QStringLiteral("A4")) return kA4LimitTwips;
  if (m_paper == QStringLiteral("B5")) return kB5LimitTwips;
  return 0;
}

QString CommentEditor::TextChanged(const QString& text) {
  // Only the size follows the text box; the window keeps its own face.
  m_windowFont.setPointSizeF(m_textStyle.size);
  const double w = MeasureTwips(m_windowFont, text);
  const double limit = PaperLimitTwips();
  if (limit > 0 && w > limit) {
    const int length = int(text.size());
    // The limit only falls here: too wide at 20 characters, then with wider letters at 17, leaves
    // 17. A narrower text or another paper does not raise it; ApplyFont starts it over.
    m_maxLength = m_maxLength ? std::min(*m_maxLength, length) : length;
  }
  return WidthText(w);
}

bool CommentEditor::ApplyFont(const CommentStyle& style, const QString& text) {
  m_textStyle = style;
  m_windowFont = style.Font();
  // The limit was the length at which the old font grew too wide: the new font finds its own.
  m_maxLength.reset();
  // Passing here can still set a limit: on B5 a text 4200 twips wide is under 4400 but over 4000,
  // so TextChanged caps it at its present length.
  const bool tooLong = MeasureTwips(m_windowFont, text) > kFontChangeLimitTwips;
  if (!tooLong) TextChanged(text);
  return tooLong;
}
