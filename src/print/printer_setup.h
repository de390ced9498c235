// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class PrinterDialog;
class QtPrinter;
class Sheet;

// The printer set-up command: the dialog on the session's printer, then paper
// detection into the sheet. Cancel and a printer that cannot be read end silently.
// True when the paper text was detected anew.
bool SetUpPrinter(QtPrinter& printer, PrinterDialog& dialog, Sheet& sheet);

// Paper detection alone, as start-up runs it; the text is left as it was without a printer.
bool DetectPrinterPaper(const QtPrinter& printer, Sheet& sheet);
