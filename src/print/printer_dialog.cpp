// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_dialog.h"

#include <QPrintDialog>

bool SystemPrinterDialog::Run(QPrinter& printer) {
  QPrintDialog dialog(&printer, m_parent);
  // Set-up only: one page is always printed, so ranges and copies are not offered.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  return dialog.exec() == QDialog::Accepted;
}
