// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/paper_detection.h"

#include "core/printer_caps.h"
#include "layout/paper_table.h"

// Names the paper a printer reports by its code: the paper table comes first, then a few fixed
// codes, and an unlisted code is given as its digits.
QString PaperCodeText(int code) {
  for (const PaperFacts& paper : kPaperTable) {
    // A second code of 0 means none, so a reported 0 must not match it.
    if (code == paper.printerCode ||
        (paper.otherPrinterCode != 0 && code == paper.otherPrinterCode))
      return QString::fromUtf8(paper.caption);
  }
  // Papers a sheet is never laid out on, named all the same.
  switch (code) {
    case 8:
      return QStringLiteral("A3");
    case 11:
      return QStringLiteral("A5");
    case 12:
      return QStringLiteral("B4");
    default:
      return QString::number(code);
  }
}

std::optional<QString> DetectPaper(const PrinterCaps* printer) {
  if (printer == nullptr || !printer->Available()) return std::nullopt;
  return PaperCodeText(printer->PaperCode());
}
