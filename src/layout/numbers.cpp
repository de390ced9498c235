// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/numbers.h"

#include <cfenv>
#include <cmath>

namespace numbers {

double LeadingNumber(const QString& text) {
  QString digits;
  int i = 0;
  const int n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\u3000')) ++i;
  };
  skipBlanks();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    digits += text[i];
    ++i;
  }
  bool seenDigit = false;
  bool seenPoint = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits += c;
      seenDigit = true;
    } else if (c == u'.' && !seenPoint) {
      digits += c;
      seenPoint = true;
    } else if (c == u' ' || c == u'\t') {
      continue;  // "1 2" reads as 12: a blank typed inside a number ends nothing
    } else {
      break;
    }
  }
  if (!seenDigit) return 0.0;
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (ok) return v;
  // Too many digits for a double: the value is beyond every limit, not 0.
  return digits.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
}

double RoundEven(double value) {
  // nearbyint follows the rounding mode, which is to-nearest-even unless changed.
  return std::nearbyint(value);
}

double RoundEven2(double value) { return std::nearbyint(value * 100.0) / 100.0; }

std::optional<int16_t> Round16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::nearbyint(value);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int16_t> Add16(int a, int b) {
  const int s = a + b;
  if (s < -32768 || s > 32767) return std::nullopt;
  return static_cast<int16_t>(s);
}

QString DecimalText(double value) {
  if (value == 0.0) return QStringLiteral("0");  // no "-0"
  return QString::number(value, 'g', 15);
}

double Significant15(double value) { return QString::number(value, 'g', 15).toDouble(); }

}  // namespace numbers
