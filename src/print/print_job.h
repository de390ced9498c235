#pragma once

#include <QColor>
#include <QString>

#include <array>

class Messenger;
class PrintProgress;
class PrintTarget;
class Sheet;

inline const QString kPrintQuestion = QStringLiteral("印刷を開始します。よろしいですか？");
inline const QString kNoPrinterMessage =
    QStringLiteral("プリンタが見つかりません。プリンタを設定してください。");
inline const QString kPrintFailedMessage = QStringLiteral("印刷できませんでした。");
inline const QString kOutOfMemoryReason = QStringLiteral(
    "メモリが足りません。ほかのプログラムを終了してから、もう一度印刷してください。");

// Progress colour after slots 0..6; slot 6 only outside the comment layout.
inline const std::array<QColor, 7> kProgressColours{
    QColor(255, 255, 255), QColor(255, 128, 255), QColor(255, 128, 0), QColor(255, 255, 0),
    QColor(0, 192, 0),     QColor(0, 192, 192),   QColor(0, 0, 255)};

enum class PrintOutcome { Printed, Cancelled, NoPrinter, Failed };

// The print job: question, progress, the pictures in slot order, the comment lines,
// end of document. Runs to its end without yielding to the event loop.
PrintOutcome PrintSheet(const Sheet& sheet, Messenger& messenger, PrintTarget& target,
                        PrintProgress& progress);
