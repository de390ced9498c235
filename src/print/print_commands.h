// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/translated.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DerivedPictures;
class PagePlacement;
class FineOffsets;
class Messenger;
class PrinterChoice;
class PrinterDialog;
class PrinterScales;
class PrinterTarget;
class ProgressWindow;
class QDialog;
class QtPrinter;
class SaveFileDialog;
class Sheet;

inline const QString kPrinterChoiceUnwritten =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "選んだプリンタと用紙を保存できませんでした。"));

// The question of a job for a paper the printer says it does not hold.
inline QString LoadedPaperQuestion(const QString& queue, const QString& loaded,
                                   const QString& sheetPaper) {
  return Translated("zunela",
                    "プリンタ「%1」には %2 の用紙が入っています。%3 の用紙に合わせたこのシートを"
                    "印刷しますか？")
      .arg(queue, loaded, sheetPaper);
}

// The print commands of the main window and the windows they show: 印刷開始, 試し印刷,
// the calibration sheet, PDF保存 and the printer set-up. Each asks its questions, takes
// the session printer's target and runs the job; the main window only wires them.
class PrintCommands {
 public:
  // fineOffsetFolder: where the calibration's fine offsets are kept now (beside the
  // settings file); runDialog shows a modal dialog and returns its result. The sheet,
  // the messenger and the window outlive the commands.
  PrintCommands(Sheet& sheet, Messenger& messenger, QWidget* window,
                std::function<QString()> fineOffsetFolder, std::function<int(QDialog&)> runDialog);
  ~PrintCommands();

  // The session's one real printer; without it the commands say there is none.
  void SetSessionPrinter(QtPrinter* printer) { m_sessionPrinter = printer; }
  void SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
  void SetPdfSaveDialog(std::unique_ptr<SaveFileDialog> dialog);
  // Says, in one line, where a print or a PDF went once it is there.
  void SetDoneLine(std::function<void(const QString&)> tell) { m_tellDone = std::move(tell); }
  // Pictures are then printed from those prepared at their print size.
  void UsePictures(DerivedPictures* pictures) { m_pictures = pictures; }

  // Where the session printer's next job would place its page, with its fine offset and
  // scale: what pictures are prepared for. Empty without a printer.
  std::optional<PagePlacement> JobPlacement() const;

  void Print();         // 印刷開始
  void DryRun();        // 試し印刷
  void Calibrate();     // 調整シート
  void SavePdf();       // PDF保存
  void SetUpPrinter();  // プリンタを設定
  // At start-up: the printer and paper the last set-up chose, where that queue is
  // still there.
  void RestorePrinterChoice();

 private:
  // The calibration's fine offsets, and the session printer's queue among them.
  FineOffsets PrinterFineOffsets() const;
  QString FineOffsetQueue() const;
  QPointF FineOffsetMm() const;  // the session printer's, as every job is moved by it
  // The session printer's measured scale, kept beside the fine offsets.
  PrinterScales ScalesFile() const;
  PrinterChoice ChoiceFile() const;
  QPointF PrinterScale() const;
  // The session printer's target for a job of this name; null, once the user has
  // been told, without a printer, and when the user will not print on a paper
  // other than the sheet's.
  std::unique_ptr<PrinterTarget> JobTarget(const QString& documentName);
  void WaitForSlotPictures();
  void TellSent() const;  // the job went to its queue or its file
  static QString PdfSavedLine(const QString& path);
  // False when the printer holds another paper and the user will not print on it.
  bool LoadedPaperAgrees();

  Sheet& m_sheet;
  Messenger& m_messenger;
  QPointer<QWidget> m_window;
  std::function<QString()> m_fineOffsetFolder;
  std::function<int(QDialog&)> m_runDialog;
  std::function<void(const QString&)> m_tellDone;
  QtPrinter* m_sessionPrinter = nullptr;
  DerivedPictures* m_pictures = nullptr;
  std::unique_ptr<PrinterDialog> m_printerDialog;
  std::unique_ptr<SaveFileDialog> m_pdfDialog;
  std::unique_ptr<ProgressWindow> m_progress;
};
