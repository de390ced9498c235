// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/whole_file.h"
#include "layout/sheet_types.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class Messenger;
class PrintProgress;
class Sheet;

inline const QString kPdfFailedMessage = QStringLiteral("PDFファイルを保存できませんでした。");

// Writes the sheet as a one-page PDF file of exactly the paper's size: pictures at the
// print resolution, comments as text, the sheet where the sheet's printer puts it on
// that paper (whatever paper it is set to now; the paper's corner when it has no such
// paper). The file asks viewers to print
// at 100 %. The file is replaced only when it was written whole. False after the
// failure message has been shown.
// The printer's fine offset and scale from its calibration correct it as they correct
// the print, so that the file printed there lands where the print does.
bool SaveSheetPdf(const Sheet& sheet, const QString& path, Messenger& messenger,
                  PrintProgress& progress, QPointF fineOffsetMm = {},
                  QPointF printerScale = {1, 1});

// Gives every page of the PDF the exact paper size, keeping the top edge where the
// page content was laid out from, and asks viewers not to scale it when printing.
// Qt writes whole points only. Not written, with a reason, when the file cannot be
// read or written.
WriteOutcome FinishPdf(const QString& source, const QString& target, QSizeF paperMm);
