// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"

#include <QList>

#include <array>

// Paper size and grid offsets that the margin arithmetic uses (offsets in twips).
struct MarginPaper {
  double widthMm = 0;
  double heightMm = 0;
  double column = 0;       // start of the right column
  double row2 = 0;         // start of row 2
  double row3 = 0;         // start of row 3
  double row2Comment = 0;  // comment layout: start of row 2 with two comment strips
};

// Layout commands take はがき as 147 mm tall; the paper command and the margin
// check take 148.
MarginPaper LayoutMarginPaper(PaperKind paper);
MarginPaper CheckMarginPaper(PaperKind paper);

// Distances in mm from the left and top margin to the outermost pictures, as
// lists of terms that are subtracted left to right.
struct MarginExtents {
  QList<double> right;
  QList<double> bottom;
};

// sizes: the leading-number values of Text1..Text6.
MarginExtents LayoutExtents(LayoutKind layout, const MarginPaper& paper,
                            const std::array<double, kSizeBoxes>& sizes);
