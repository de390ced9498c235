// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"

#include <QString>

#include <optional>

class Messenger;
class Sheet;

// What one margin check found: the message to show, then the margin frame caption,
// which is written only after the message has been closed.
struct MarginVerdict {
  QString message;
  QString frameCaption;
};

// The layout as the visible slots and comment mode show it; empty when no layout
// has exactly this slot set.
std::optional<LayoutKind> RecognizeLayout(const Sheet& sheet);

// The printer's unprintable strips at the right and bottom edge of the paper in
// whole mm. Without a printer or its resolution nothing is known: both are 0.
struct PrinterLimits {
  int right = 0;
  int bottom = 0;
};
PrinterLimits PrinterLimitsMm(const Sheet& sheet);

// Recomputes and enables the margins for the current paper, layout, sizes, shift,
// comments and printer, and judges them. The caption is left to the caller.
MarginVerdict CheckMargins(Sheet& sheet);

// The whole command: check, show the verdict, then caption the margin frame.
void RunMarginCheck(Sheet& sheet, Messenger& messenger);
