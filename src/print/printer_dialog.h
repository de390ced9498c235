// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QPrinter;
class QWidget;

// The printer set-up dialog on the session's printer; tests answer it.
class PrinterDialog {
 public:
  virtual ~PrinterDialog() = default;
  // True when the user closed it with OK; the printer then holds the choice.
  virtual bool Run(QPrinter& printer) = 0;
};

// The system's print dialog.
class SystemPrinterDialog : public PrinterDialog {
 public:
  explicit SystemPrinterDialog(QWidget* parent = nullptr) : m_parent(parent) {}
  bool Run(QPrinter& printer) override;

 private:
  QWidget* m_parent;
};
