// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"
#include "page/sheet_geometry.h"

#include <QColor>
#include <QSizeF>
#include <QString>

class PrintTarget;

// Thin lines, crosses and small labels drawn through a print target in printer
// twips: what the dry run and the calibration sheet are made of.
namespace plain_paper {

inline constexpr int kLineTwips = 6;  // about 0.1 mm
inline const QColor kInk(0, 0, 0);

// The small black font of the labels.
CommentStyle LabelStyle();

// The rectangle's outline, drawn inside it so that its outer edges are the rectangle's.
void DrawOutline(PrintTarget& target, const Rect16& rect);
// A cross of two thin lines centred on the point, each arm this long.
void DrawCross(PrintTarget& target, Point16 centre, int armTwips);
// A vertical or horizontal thin line centred on the given coordinate.
void DrawVerticalLine(PrintTarget& target, int x, int top, int bottom);
void DrawHorizontalLine(PrintTarget& target, int y, int left, int right);
// One line of label text in the label font, top-left corner at the point.
void DrawLabel(PrintTarget& target, const QString& text, Point16 at);

// The cell a one-line text takes in the style, in twips: its advance and line height.
QSizeF TextCellTwips(const QString& text, const CommentStyle& style);

}  // namespace plain_paper
