// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How the program reads and writes the numbers it keeps as texts.
namespace numbers {

// The number at the start of a text: blanks skipped, optional sign, digits and
// an optional fraction; anything else ends it. "12mm" is 12, "" is 0.
double LeadingNumber(const QString& text);

// Nearest whole number, ties to even (2.5 -> 2, 3.5 -> 4).
double RoundEven(double value);

// Two decimals, ties to even, as used by the ratio labels.
double RoundEven2(double value);

// Nearest signed 16-bit value, ties to even; empty when out of range.
std::optional<int16_t> Round16(double value);

// 16-bit sum; empty on overflow.
std::optional<int16_t> Add16(int a, int b);

// Shortest decimal text with up to 15 significant digits ("0.75", "1.4", "1", "-4").
QString DecimalText(double value);

// A value rounded to 15 significant decimal digits.
double Significant15(double value);

}  // namespace numbers
