// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPalette>

class QWidget;

// A window disabled as a whole (the main window while a preview is open) still ignores
// input, but keeps the look it has when enabled: labels, menu bar and boxes are drawn
// normally. Controls disabled on their own stay grey. Call after the window's enabled
// state changes and after its controls' own enabled states change while it is disabled.
void KeepLegibleWhileDisabled(QWidget& window, const QPalette& designPalette);
