// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/layout_extents.h"

namespace {

// Works out how far the outermost pictures reach on the paper, for the margin arithmetic. Base
// holds the paper table, with width and height in mm and offsets in twips, which LayoutExtents
// converts to mm. The terms go out separately, and the caller subtracts them from the paper size.
MarginPaper Base(PaperKind paper) {
  switch (paper) {
    case PaperKind::A4:
      return {210, 297, 5360, 7514, 11271, 9782};
    case PaperKind::B5:
      return {182, 257, 4600, 6744, 10149, 9012};
    case PaperKind::Hagaki:
      return {100, 148, 2500, 3726, 5588, 0};
  }
  return {};
}

}  // namespace

MarginPaper LayoutMarginPaper(PaperKind paper) {
  MarginPaper p = Base(paper);
  if (paper == PaperKind::Hagaki) p.h = 147;
  return p;
}

MarginPaper CheckMarginPaper(PaperKind paper) { return Base(paper); }

MarginExtents LayoutExtents(LayoutKind layout, const MarginPaper& paper,
                            const std::array<double, kSizeBoxes>& s) {
  const double c = paper.c / kTwipsPerMm;
  const double r2 = paper.r2 / kTwipsPerMm;
  const double r3 = paper.r3 / kTwipsPerMm;
  const double r2c = paper.r2c / kTwipsPerMm;
  const double sw = s[0], sh = s[1], mw = s[2], mh = s[3], lw = s[4], lh = s[5];
  // The larger of the large width and the column start plus a width; equal picks Lw.
  auto largeOrColumn = [&](double width) -> QList<double> {
    if (lw >= c + width) return {lw};
    return {c, width};
  };
  switch (layout) {
    case LayoutKind::Small8:
      return {{c, sw}, {r3, sh}};
    case LayoutKind::S4m2:
      // Small and middle pictures share the right column here, so the wider of the two decides.
      return {{c, sw > mw ? sw : mw}, {r2, mh}};
    case LayoutKind::S4l1:
      // The large picture starts at the left edge and may reach past the small one in the right
      // column.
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
      // The fixed 15 mm is subtracted after the row start and picture height.
      return {{c, sw}, {r2c, sh, 15}};
  }
  return {};
}
