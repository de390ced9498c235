// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPageSize>

#include <array>

enum class PaperKind { A4, B5, Hagaki };

inline constexpr std::array<PaperKind, 3> kAllPapers{PaperKind::A4, PaperKind::B5,
                                                     PaperKind::Hagaki};

// Paper reductions. On screen the sheet frame shows each paper reduced by its screen
// reduction (on-screen twips = mm x kTwipsPerMm / SheetScale), so that every paper
// fits the one frame and a slot button's size holds the millimetres typed. Print
// takes a button back to the page by x 4, the A4 reduction, then divides B5 and
// はがき by their print reduction: 4 / SheetScale rounded (1.153, 2.1), not the exact
// ratio, so a picture prints about 0.02 % small on B5 and 0.25 % large on はがき.
inline constexpr double kA4ScreenReduction = 4.0;

// What the program knows of each paper, one row per paper: every part that tells the
// papers apart reads it here.
struct PaperFacts {
  PaperKind kind;
  const char* caption;    // UTF-8: the sheet frame caption and the Label4(0) text
  const char* titleName;  // UTF-8: the paper as the preview window's title names it
  double widthMm;
  double heightMm;
  // The layout commands and the preview's sheet take はがき as 147 mm tall; the paper
  // itself, the paper command and the margin check as 148.
  double layoutHeightMm;
  int printerCode;       // the printer's standard paper code, QPageSize's Windows id
  int otherPrinterCode;  // a second code a printer may report for the same paper; 0: none
  QPageSize::PageSizeId pageSize;
  // Print grid in twips before the shift: the right column's left edge and the four
  // rows' top edges.
  double printColumn;
  std::array<double, 4> printRows;
  // Margin arithmetic and the margin check, twips at full scale: the right column's
  // start, the starts of rows 2 and 3 and, in the comment layout, of row 2 with two
  // comment strips. They only report margins: the print never reads them. A4's
  // column here is 5360, 10 twips (0.18 mm) right of the printed column (5350), so a
  // right-hand picture's right margin is told that much smaller than it prints; each
  // figure is kept as it has always been, so that neither a print nor a margin moves.
  double marginColumn;
  double marginRow2;
  double marginRow3;
  double marginRow2Comment;
  double screenReduction;  // SheetScale
  double printReduction;
  // Printer twips to preview twips: x previewBefore / kPreviewReduction x previewAfter,
  // in that order.
  double previewBefore;
  double previewAfter;
  // The preview's right column lies this many preview twips further right (on A4
  // alone: 20, 50 printer twips).
  double previewColumnExtra;
  // The paper's PWG self-describing name, as a network printer reports what it holds.
  const char* pwgName;
};

inline constexpr std::array<PaperFacts, 3> kPaperTable{{
    {PaperKind::A4,
     "A4",
     "A4用紙",
     210,
     297,
     297,
     9,
     0,
     QPageSize::A4,
     5350,
     {0, 3757, 7514, 11271},
     5360,
     7514,
     11271,
     9782,
     kA4ScreenReduction,
     1,
     1,
     1,
     20,
     "iso_a4_210x297mm"},
    {PaperKind::B5,
     "B5",
     "B5用紙",
     182,
     257,
     257,
     13,
     0,
     QPageSize::JisB5,
     4600,
     {0, 3372, 6744, 10149},
     4600,
     6744,
     10149,
     9012,
     3.47,
     1.153,
     1.153,
     1,
     0,
     "jis_b5_182x257mm"},
    {PaperKind::Hagaki,
     "はがき",
     "はがき",
     100,
     148,
     147,
     43,
     263,
     QPageSize::Postcard,
     2500,
     {0, 1863, 3726, 5588},
     2500,
     3726,
     5588,
     0,
     1.9,
     2.1,
     1,
     2,
     0,
     "jpn_hagaki_100x148mm"},
}};

inline constexpr const PaperFacts& Facts(PaperKind paper) {
  return kPaperTable[static_cast<size_t>(paper)];
}
