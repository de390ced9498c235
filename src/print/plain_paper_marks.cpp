// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/plain_paper_marks.h"

#include "core/twips.h"
#include "print/print_target.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace plain_paper {

namespace {

// Draws black-line marks and small labels on a print target, with positions in twips. Lines are
// filled rectangles, and a cross is one horizontal and one vertical line. Positions are worked out
// as int and brought back to 16 bits here, so 40000 becomes 32767 instead of wrapping round.
int16_t Clamp16(double v) { return int16_t(std::clamp<double>(std::lround(v), -32768, 32767)); }

}  // namespace

CommentStyle LabelStyle() {
  CommentStyle style;
  style.size = 8;
  style.color = kInk;
  return style;
}

void DrawOutline(PrintTarget& target, const Rect16& r) {
  // The bars lie inside the rectangle and are at most half its smaller side, so opposite ones
  // never overlap. A side of 0 or 1 twip leaves no thickness, and nothing is drawn.
  const int t = std::min<int>({kLineTwips, r.width / 2, r.height / 2});
  if (t <= 0) return;
  target.FillRect({r.x, r.y, r.width, int16_t(t)}, kInk);
  target.FillRect({r.x, Clamp16(r.y + r.height - t), r.width, int16_t(t)}, kInk);
  target.FillRect({r.x, r.y, int16_t(t), r.height}, kInk);
  target.FillRect({Clamp16(r.x + r.width - t), r.y, int16_t(t), r.height}, kInk);
}

void DrawVerticalLine(PrintTarget& target, int x, int top, int bottom) {
  // Half the thickness goes to the left, so the line is centred on x.
  target.FillRect(
      {Clamp16(x - kLineTwips / 2), Clamp16(top), int16_t(kLineTwips), Clamp16(bottom - top)},
      kInk);
}

void DrawHorizontalLine(PrintTarget& target, int y, int left, int right) {
  target.FillRect(
      {Clamp16(left), Clamp16(y - kLineTwips / 2), Clamp16(right - left), int16_t(kLineTwips)},
      kInk);
}

void DrawCross(PrintTarget& target, Point16 c, int arm) {
  DrawHorizontalLine(target, c.y, c.x - arm, c.x + arm);
  DrawVerticalLine(target, c.x, c.y - arm, c.y + arm);
}

void DrawLabel(PrintTarget& target, const QString& text, Point16 at) {
  const CommentStyle style = LabelStyle();
  target.SetFont(style.Font(), style.color);
  target.PrintText(text, at);
}

QSizeF TextCellTwips(const QString& text, const CommentStyle& style) {
  if (text.isEmpty()) return {};
  // A device of 1440 dots per inch measures in twips.
  static const QImage twipsDevice = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter(kTwipsPerInch));
    image.setDotsPerMeterY(DotsPerMeter(kTwipsPerInch));
    return image;
  }();
  // The metrics take their resolution from the image, so an 8-point font measures as 160 twips.
  const QFontMetricsF metrics(style.Font(), &twipsDevice);
  return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace plain_paper
