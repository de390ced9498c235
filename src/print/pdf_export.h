// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class Messenger;
class PrintProgress;
class Sheet;

inline const QString kPdfFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "PDFファイルを保存できませんでした。"));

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
