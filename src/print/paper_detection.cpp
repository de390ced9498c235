// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/paper_detection.h"

#include "core/printer_caps.h"

// Turns the printer's current paper code into display text; codes 43 and 263 share one name, so
// the text cannot be turned back into a code.
QString PaperCodeText(int code) {
  switch (code) {
    case 8:
      return QStringLiteral("A3");
    case 9:
      return QStringLiteral("A4");
    case 11:
      return QStringLiteral("A5");
    case 12:
      return QStringLiteral("B4");
    case 13:
      return QStringLiteral("B5");
    case 43:
    case 263:
      return QStringLiteral("はがき");
    default:
      return QString::number(code);
  }
}

std::optional<QString> DetectPaper(const PrinterCaps* printer) {
  // Without an available printer its paper code is not read.
  if (printer == nullptr || !printer->Available()) return std::nullopt;
  return PaperCodeText(printer->PaperCode());
}
