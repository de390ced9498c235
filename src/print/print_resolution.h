// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

class Sheet;
struct PrintGeometry;

// Below this a photo prints visibly soft at arm's length.
inline constexpr double kSoftPrintDpi = 150;

// The resolution a filled slot's picture prints at: its pixels over its printed size,
// the lower of the two axes (a stretched picture is softer one way). Empty for an empty
// slot, one outside the layout, and a sheet without a print geometry.
std::optional<double> SlotPrintDpi(const Sheet& sheet, int slot);
// The same on the sheet's geometry, computed once by the caller.
std::optional<double> SlotPrintDpi(const Sheet& sheet, const PrintGeometry& geometry, int slot);
// A slot's own note for its tooltip, e.g. "約 101 dpi で印刷されます".
QString PrintDpiNote(double dpi);
// One line naming each slot that prints under kSoftPrintDpi with its resolution;
// empty when none does.
QString SoftPrintLine(const Sheet& sheet);
QString SoftPrintLine(const Sheet& sheet, const PrintGeometry& geometry);
