// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/layout_extents.h"

#include "layout/paper_table.h"

namespace {

// Supplies the margin arithmetic in Sheet: paper figures from the paper table, where the two
// public lookups differ only in height, and for a layout the terms that reach its outermost
// pictures.
MarginPaper FromTable(PaperKind paper, double heightMm) {
  const PaperFacts& f = Facts(paper);
  return {f.widthMm, heightMm, f.marginColumn, f.marginRow2, f.marginRow3, f.marginRow2Comment};
}

}  // namespace

MarginPaper LayoutMarginPaper(PaperKind paper) {
  return FromTable(paper, Facts(paper).layoutHeightMm);
}

MarginPaper CheckMarginPaper(PaperKind paper) { return FromTable(paper, Facts(paper).heightMm); }

MarginExtents LayoutExtents(LayoutKind layout, const MarginPaper& paper,
                            const std::array<double, kSizeBoxes>& s) {
  const double c = paper.column / kTwipsPerMm;
  // Rows 2 and 3 here are the third and fourth of the table's four print rows: r2 starts the lower
  // half, r3 the last small row.
  const double r2 = paper.row2 / kTwipsPerMm;
  const double r3 = paper.row3 / kTwipsPerMm;
  const double r2c = paper.row2Comment / kTwipsPerMm;
  const double sw = s[0], sh = s[1], mw = s[2], mh = s[3], lw = s[4], lh = s[5];
  // The larger of the large width and the column start plus a width; equal picks Lw.
  auto largeOrColumn = [&](double width) -> QList<double> {
    // With c 80 and width 60, lw 150 gives {150}, but lw 130 gives {80, 60}.
    if (lw >= c + width) return {lw};
    return {c, width};
  };
  switch (layout) {
    case LayoutKind::Small8:
      return {{c, sw}, {r3, sh}};
    case LayoutKind::S4m2:
      return {{c, sw > mw ? sw : mw}, {r2, mh}};
    case LayoutKind::S4l1:
      return {largeOrColumn(sw), {r2, lh}};
    case LayoutKind::L1m1s2:
      return {largeOrColumn(mw), {r2, lh}};
    case LayoutKind::Middle4:
      return {{c, mw}, {r2, mh}};
    case LayoutKind::M2l1:
      return {largeOrColumn(mw), {r2, lh}};
    case LayoutKind::Large2:
      return {{lw}, {r2, lh}};
    case LayoutKind::Small6t:
      // はがき has 0 for r2c, so Sheet asks for this case on A4 and B5 only.
      return {{c, sw}, {r2c, sh, 15}};
  }
  return {};
}
