// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/translated.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class Messenger;
class PrintProgress;
class PrintTarget;
class Sheet;

inline const QString kPrintQuestion =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "印刷を開始します。よろしいですか？"));
inline const QString kNoPrinterMessage = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "プリンタが見つかりません。プリンタを設定してください。"));
inline const QString kPrintFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "印刷できませんでした。"));
inline const QString kOutOfMemoryReason = QStringLiteral(QT_TRANSLATE_NOOP(
    "zunela", "メモリが足りません。ほかのプログラムを終了してから、もう一度印刷してください。"));

// Progress colour after slots 0..6; slot 6 only outside the comment layout.
inline const std::array<QColor, 7> kProgressColours{
    QColor(255, 255, 255), QColor(255, 128, 255), QColor(255, 128, 0), QColor(255, 255, 0),
    QColor(0, 192, 0),     QColor(0, 192, 192),   QColor(0, 0, 255)};

// Asked before anything goes to a printer whose paper is not the sheet's.
inline QString PaperMismatchQuestion(const QString& printerPaper, const QString& sheetPaper) {
  return Translated("zunela",
                    "プリンタの用紙は「%1」ですが、シートの用紙は「%2」です。\n"
                    "このまま印刷しますか？")
      .arg(printerPaper, sheetPaper);
}

inline const QString kDryRunQuestion = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "試し印刷をします。普通紙をセットしてください。よろしいですか？"));

// The question before printing this sheet: `question`, and a line naming the slots that
// would print soft when there are any.
QString PrintQuestion(const Sheet& sheet, const QString& question = kPrintQuestion);

enum class PrintOutcome { Printed, Cancelled, NoPrinter, Failed };

// What became of a job. The job tells nobody: each command decides what the user hears.
struct PrintResult {
  PrintOutcome outcome = PrintOutcome::Failed;
  QString reason;  // why it failed, in words for the user; may be empty
  QString notice;  // what the user must know of a job that printed (a queue holding it)
  // Slots whose photo did not decode: the job was abandoned, the rest may print alone.
  QList<int> undecoded = {};
};

// The question when some slots' photos do not decode for printing: each by its slot
// and file name, then whether to print the others.
QString UndecodedQuestion(const Sheet& sheet, const QList<int>& slots);

// What the print commands tell the user of a job that did not print; empty for one
// that printed or was cancelled.
QString FailureMessage(const PrintResult& result);

// The job's name in the print queue: program, paper and layout, e.g. "Zunela A4 小8枚".
QString PrintJobName(const Sheet& sheet);

// Pictures: the sheet itself. DryRun: on plain paper, each slot's outline at its
// exact rectangle with a centre cross and its size, each comment's text cell as an
// outline; no picture pixels.
enum class PrintMode { Pictures, DryRun };

// One page through the target with the progress window shown: begin, draw, end.
// Running out of memory while drawing abandons the job, not the program.
PrintResult PrintPage(PrintTarget& target, PrintProgress& progress,
                      const std::function<void()>& draw);

// The sheet's page: the slots in slot order, then the comment lines. Runs to its
// end without yielding to the event loop.
// Slots in `leaveOut` print empty.
PrintResult PrintSheetPage(const Sheet& sheet, PrintTarget& target, PrintProgress& progress,
                           PrintMode mode = PrintMode::Pictures, const QList<int>& leaveOut = {});

// The print command: its question, the sheet's page, and what failed. An empty
// question asks nothing (the caller has asked already).
PrintOutcome PrintSheet(const Sheet& sheet, Messenger& messenger, PrintTarget& target,
                        PrintProgress& progress, PrintMode mode = PrintMode::Pictures,
                        const QString& question = kPrintQuestion);
