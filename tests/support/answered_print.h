// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scripted_messenger.h"

#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/progress_window.h"

class DerivedPictures;
class QtPrinter;
class Sheet;

// A progress that shows nothing: for tests that need no window.
class QuietProgress : public PrintProgress {
 public:
  void Show() override {}
  void Step(const QColor&) override {}
  void Close() override {}
};

// The print command without the window: the sheet through the real printer target,
// its question answered OK. What the user was told stays in `messenger.shown`.
template <typename Progress = ProgressWindow>
struct AnsweredPrint {
  explicit AnsweredPrint(QtPrinter& printer, DerivedPictures* pictures = nullptr)
      : target(printer) {
    target.UsePictures(pictures);
    messenger.answers = {Messenger::Answer::Ok};
  }
  PrintOutcome Run(const Sheet& sheet) { return PrintSheet(sheet, messenger, target, progress); }

  PrinterTarget target;
  Progress progress;
  ScriptedMessenger messenger;
};
