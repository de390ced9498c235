// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "main_window_fixture.h"
#include "scripted_save_dialog.h"
#include "window_driving.h"

#include <QTemporaryDir>

#include <memory>

// The shown main window, started up, composing sheets from real JPEG files: printing
// goes to printed.pdf in the program folder, the PDF export asks a scripted save
// dialog, every other dialog is recorded and answered by the test.
struct PrintingWindowFixture : MainWindowFixture {
  QTemporaryDir pictures;
  ScriptedSaveDialog* pdfDialog = nullptr;

  // The window asks withCaps about the printer; null: no printer at all.
  explicit PrintingWindowFixture(const FakePrinter* withCaps = nullptr) {
    if (withCaps) printer = *withCaps;
    QtPrinter& session = PdfPrinter(program.filePath(QStringLiteral("printed.pdf")));
    Build(withCaps ? &printer : nullptr);
    window->SetSessionPrinter(&session);
    auto dialog = std::make_unique<ScriptedSaveDialog>();
    pdfDialog = dialog.get();
    window->SetPdfSaveDialog(std::move(dialog));
    window->SetBeep([] {});
    RecordDialogs();
    Show();
    window->activateWindow();
    window->Form_Load();
  }

  void FillSlots() const { FillSlotsWithColours(*window, pictures.path()); }
};
