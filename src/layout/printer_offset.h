// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class PrinterCaps;

enum class Axis { Horizontal, Vertical };

// The printer's unprintable offset on one axis in whole millimetres: offset pixels
// / (pixels per inch / 2.54) x 10, ties to even. Without a printer, or with a
// resolution of 0, there is no known offset and the answer is 0.
int PrinterOffsetMm(const PrinterCaps* printer, Axis axis);

// The printable corner unrounded, as the printable-limit checks and the calibration
// sheet use it: the printer's exact corner of its current paper, or the quotient.
double PrinterOffsetMmExact(const PrinterCaps* printer, Axis axis);
