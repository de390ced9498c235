// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>

class PrinterCaps;
class Sheet;

// Where everything goes on the printer page and on the preview picture, computed
// afresh at the start of each job. Positions are signed 16-bit twips, rounded ties
// to even; a sheet that leaves that range has no geometry at all (the job stops
// before anything is drawn).

// In comment mode each row moves down by this many printer twips per row above it
// (20 mm, a comment line), and on the preview by its reduction, rounded.
inline constexpr int kCommentStepTwips = 1134;
inline constexpr int kPreviewCommentStepTwips = 454;

struct Rect16 {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  bool operator==(const Rect16&) const = default;
};

struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const Point16&) const = default;
};

// Printer page: twips from the corner of the printable area.
struct PrintGeometry {
  std::array<bool, 8> inLayout{};
  std::array<Rect16, 8> rects{};  // PrintRect
  bool commentMode = false;
  std::array<Point16, 6> commentAnchors{};  // top-left of each comment line
};

// Preview picture: twips inside the drawn paper, moved by the printer's offsets.
struct PreviewGeometry {
  bool hasPaper = false;  // false: nothing but the clearing is drawn
  // Single precision on purpose: the preview box and sheet keep these sizes.
  float boxWidth = 0;
  float boxHeight = 0;
  float sheetWidth = 0;
  float sheetHeight = 0;
  std::array<bool, 8> inLayout{};
  std::array<Rect16, 8> rects{};         // PreviewRect
  bool hasBands = false;                 // comment mode on A4 and B5
  std::array<Point16, 6> bandAnchors{};  // CommentBand
  static constexpr int kBandWidth = 1920;
  static constexpr int kBandHeight = 340;
};

struct LineF {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

// The printer's right and bottom printable limits on the preview, in preview twips.
struct OverflowLineSet {
  LineF vertical;
  LineF horizontal;
};

std::optional<PrintGeometry> PrintLayout(const Sheet& sheet);
std::optional<PreviewGeometry> PreviewLayout(const Sheet& sheet, const PrinterCaps* printer);
// Empty for a sheet without paper and when no printer (or no resolution) is known.
std::optional<OverflowLineSet> OverflowLines(const Sheet& sheet, const PrinterCaps* printer);
