// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

class PrinterCaps;

// The text Text10 shows for a printer paper code: "A4", "B5", "はがき", ... or the
// code itself in decimal digits for any paper without a name here.
QString PaperCodeText(int code);

// The printer's current paper as Text10 shows it; empty without a printer.
std::optional<QString> DetectPaper(const PrinterCaps* printer);
