// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/print_commands.h"
#include "core/translated.h"

#include "core/messenger.h"
#include "core/save_file_dialog.h"
#include "core/save_folder.h"
#include "layout/paper_table.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "print/calibration_dialog.h"
#include "print/calibration_sheet.h"
#include "print/cups_spooler.h"
#include "print/fine_offsets.h"
#include "print/paper_detection.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/printer_choice.h"
#include "print/printer_dialog.h"
#include "print/printer_scales.h"
#include "print/printer_setup.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"
#include "widgets/qt_save_file_dialog.h"
#include "widgets/wait_with_window_disabled.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

// Runs the window's print commands on one session printer that it does not own. A print passes
// through JobTarget, which asks about the paper and gives a target or null, then takes the stored
// offset and scale and goes to PrintSheet. Calibrate writes those two values under the printer's
// queue name, and printing, PDF saving and JobPlacement read them back. SetUpPrinter stores the
// chosen queue and paper for RestorePrinterChoice to apply at a later start.
PrintCommands::PrintCommands(Sheet& sheet, Messenger& messenger, QWidget* window,
                             std::function<QString()> fineOffsetFolder,
                             std::function<int(QDialog&)> runDialog)
    : m_sheet(sheet),
      m_messenger(messenger),
      m_window(window),
      m_fineOffsetFolder(std::move(fineOffsetFolder)),
      m_runDialog(std::move(runDialog)),
      m_printerDialog(std::make_unique<SystemPrinterDialog>(window)),
      m_pdfDialog(std::make_unique<QtSaveFileDialog>(messenger)),
      // Not a child: printing from the preview runs while the main window is disabled,
      // and a child window would be disabled with it and drawn greyed out.
      m_progress(std::make_unique<ProgressWindow>()) {}

PrintCommands::~PrintCommands() = default;

void PrintCommands::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog) {
  m_printerDialog = std::move(dialog);
}

void PrintCommands::SetPdfSaveDialog(std::unique_ptr<SaveFileDialog> dialog) {
  m_pdfDialog = std::move(dialog);
}

// The folder is asked for at every call, so the file is looked for where the settings are kept at
// that moment. Nothing is held between calls.
FineOffsets PrintCommands::PrinterFineOffsets() const {
  return FineOffsets(QDir(m_fineOffsetFolder()).filePath(FineOffsets::FileName()));
}

// Offsets and scales are both filed under this name, so a correction stays with the printer it was
// measured on. Without a printer the name is empty.
QString PrintCommands::FineOffsetQueue() const {
  return m_sessionPrinter == nullptr ? QString() : m_sessionPrinter->QueueName();
}

QPointF PrintCommands::FineOffsetMm() const { return PrinterFineOffsets().Mm(FineOffsetQueue()); }

PrinterScales PrintCommands::ScalesFile() const {
  return PrinterScales(QDir(m_fineOffsetFolder()).filePath(PrinterScales::FileName()));
}

QPointF PrintCommands::PrinterScale() const { return ScalesFile().Scale(FineOffsetQueue()); }

// Uses the same offset and scale that Print sets on its target. If the two differed, pictures
// would be prepared for another placement than the one printed.
std::optional<PagePlacement> PrintCommands::JobPlacement() const {
  if (m_sessionPrinter == nullptr) return std::nullopt;
  return ExpectedJobPlacement(*m_sessionPrinter, FineOffsetMm(), PrinterScale());
}

// Null means the command must stop without a further message, as the user has either been told or
// has declined. The checks go from cheap to costly: a printer at all, its paper setting, then the
// paper it reports as loaded.
std::unique_ptr<PrinterTarget> PrintCommands::JobTarget(const QString& documentName) {
  if (m_sessionPrinter == nullptr) {
    m_messenger.Inform(kNoPrinterMessage);
    return nullptr;
  }
  // The paper the job will go out on against the sheet's, as the preview compares
  // them; a printer that is not there is told at the job's start.
  const std::optional<QString> printerPaper = DetectPaper(m_sessionPrinter);
  // Both papers are compared as shown text, so a printer set to "B5" and a sheet captioned "A4"
  // bring up the question. It is skipped when either side has no paper.
  const QString sheetPaper = m_sheet.FrameCaption();
  if (printerPaper && m_sheet.Paper() && *printerPaper != sheetPaper &&
      !m_messenger.AskYesNo(PaperMismatchQuestion(*printerPaper, sheetPaper))) {
    return nullptr;
  }
  // Called only after the null check above, since LoadedPaperAgrees uses m_sessionPrinter without
  // testing it.
  if (!LoadedPaperAgrees()) return nullptr;
  auto target = std::make_unique<PrinterTarget>(*m_sessionPrinter);
  target->SetDocumentName(documentName);
  return target;
}

// A network printer says what paper it holds; a sheet on a paper it does not hold is
// asked about, naming what it does.
namespace {

// The sheet keeps its paper's name in Japanese; the question names it in the user's words.
QString ShownPaper(const QString& paper) {
  // The UTF-8 bytes are the key for the translation and must stay alive while the pointer into
  // them is in use.
  const QByteArray source = paper.toUtf8();
  return Translated("zunela", source.constData());
}

}  // namespace

bool PrintCommands::LoadedPaperAgrees() {
  const auto paper = m_sheet.Paper();
  // A PDF file holds no loaded paper, so the spooler is asked only for a real queue.
  if (!paper || m_sessionPrinter->Device().outputFormat() != QPrinter::NativeFormat) return true;
  const QStringList loaded = CupsSpooler(m_sessionPrinter->Device().printerName()).LoadedMedia();
  const QString wanted = QString::fromLatin1(Facts(*paper).pwgName);
  // An empty list means that nothing is known about the loaded paper, and that must not hold up
  // the print.
  if (loaded.isEmpty() || loaded.contains(wanted)) return true;
  QStringList names;
  for (const QString& name : loaded) {
    // A medium that the paper table does not know keeps its PWG name in the question, so the user
    // still sees that it is there.
    QString text = name;
    for (const PaperFacts& facts : kPaperTable)
      if (name == QLatin1String(facts.pwgName)) text = Translated("zunela", facts.caption);
    names << text;
  }
  return m_messenger.AskYesNo(LoadedPaperQuestion(m_sessionPrinter->Device().printerName(),
                                                  names.join(Translated("zunela", "、")),
                                                  ShownPaper(m_sheet.FrameCaption())));
}

// Pictures still being decoded are waited for with the event loop running, so that
// the window still repaints.
void PrintCommands::WaitForSlotPictures() {
  // m_window is a QPointer and turns null once the window is destroyed. Without prepared pictures
  // there is nothing to wait for.
  if (m_pictures == nullptr || m_window == nullptr) return;
  WaitWithWindowDisabled(*m_window, [this] { return m_pictures->AllFinished(); });
}

void PrintCommands::Print() {
  // Waiting comes before the target is made and before any question, so the job starts with the
  // prepared pictures finished.
  WaitForSlotPictures();
  const std::unique_ptr<PrinterTarget> target = JobTarget(PrintJobName(m_sheet));
  if (!target) return;
  target->UsePictures(m_pictures);
  // Offset and scale are read from their files for this job, so a calibration stored just before
  // already counts.
  target->SetFineOffsetMm(FineOffsetMm());
  target->SetPrinterScale(PrinterScale());
  // PrintSheet has shown its own messages for a failure, so only a finished print is announced
  // here.
  if (PrintSheet(m_sheet, m_messenger, *target, *m_progress) == PrintOutcome::Printed) TellSent();
}

void PrintCommands::TellSent() const {
  if (!m_tellDone || m_sessionPrinter == nullptr) return;
  const QPrinter& device = m_sessionPrinter->Device();
  m_tellDone(
      device.outputFormat() == QPrinter::PdfFormat
          ? PdfSavedLine(device.outputFileName())
          : Translated("zunela", "プリンタ「%1」に印刷を送りました。").arg(device.printerName()));
}

QString PrintCommands::PdfSavedLine(const QString& path) {
  return Translated("zunela", "PDF ファイルに保存しました: %1").arg(QDir::toNativeSeparators(path));
}

// Goes the same way as Print, with the same correction, so the outlines land where the pictures
// would. It needs neither the wait nor the prepared pictures, because a dry run draws no photo.
void PrintCommands::DryRun() {
  const std::unique_ptr<PrinterTarget> target =
      JobTarget(PrintJobName(m_sheet) + Translated("zunela", " 試し印刷"));
  if (!target) return;
  target->SetFineOffsetMm(FineOffsetMm());
  target->SetPrinterScale(PrinterScale());
  if (PrintSheet(m_sheet, m_messenger, *target, *m_progress, PrintMode::DryRun, kDryRunQuestion) ==
      PrintOutcome::Printed)
    TellSent();
}

void PrintCommands::Calibrate() {
  const auto paper = m_sheet.Paper();
  if (!paper) return;
  // Yes prints the calibration sheet and then opens the dialog, No goes straight to the dialog for
  // a sheet already printed, and Cancel leaves everything as it was.
  const Messenger::Answer answer = m_messenger.AskYesNoCancel(kCalibrationQuestion);
  if (answer == Messenger::Answer::Cancel) return;
  if (answer == Messenger::Answer::Yes) {
    const std::unique_ptr<PrinterTarget> target =
        JobTarget(Translated("zunela", "Zunela %1 調整シート").arg(m_sheet.FrameCaption()));
    if (!target) return;
    const PrintResult printed =
        PrintCalibrationSheet(*paper, m_sessionPrinter, *target, *m_progress);
    // Without a printed sheet there is nothing to measure, so the dialog is not opened.
    if (printed.outcome != PrintOutcome::Printed) {
      // The sheet's own reason is left out here, as it always was.
      m_messenger.Inform(printed.outcome == PrintOutcome::NoPrinter ? kNoPrinterMessage
                                                                    : kPrintFailedMessage);
      return;
    }
    if (!printed.notice.isEmpty()) m_messenger.Inform(printed.notice);
  }
  FineOffsets fine = PrinterFineOffsets();
  const QString queue = FineOffsetQueue();
  CalibrationDialog dialog(CalibrationMarksFor(*paper), fine.Tenths(queue), m_window);
  // The result is kept for later, because clearing the stored offset takes effect even when the
  // dialog is then dismissed. Clearing writes a zero offset first and the scale 1 by 1 second, and
  // the scale is not tried when the offset cannot be written.
  const bool accepted = m_runDialog(dialog) == QDialog::Accepted;
  // The scale goes with the offsets it was measured with.
  if (dialog.StoredOffsetCleared() && (!fine.Set(queue, {}) || !ScalesFile().Set(queue, {1, 1})))
    m_messenger.Inform(kFineOffsetUnwritten);
  if (!accepted) return;
  const CalibrationProposal proposal = dialog.Proposal();
  // An accepted dialog may still hold values that cannot be applied. Leaving here keeps both the
  // sheet and the files untouched.
  if (!proposal.CanApply()) return;
  // The correction is split: the coarse shift goes into the sheet's own fields, 0 for x and 1 for
  // y, and the fine rest is stored for the queue. The sheet keeps its new shift even if the files
  // cannot be written.
  m_sheet.SetShiftText(0, QString::number(proposal.shiftX));
  m_sheet.SetShiftText(1, QString::number(proposal.shiftY));
  if (!fine.Set(queue, QPoint(proposal.fineX, proposal.fineY)) ||
      !ScalesFile().Set(queue, QPointF(proposal.correctedScaleX, proposal.correctedScaleY)))
    m_messenger.Inform(kFineOffsetUnwritten);
}

void PrintCommands::SavePdf() {
  const QString folder = FirstWritableFolder(
      {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()});
  const auto name = m_pdfDialog->AskSaveFileName(folder, QStringLiteral("zunela.pdf"),
                                                 Translated("zunela", "PDFファイル (*.pdf)"));
  if (!name || name->isEmpty()) return;
  QString path = *name;
  // "zunela" becomes "zunela.pdf", while "zunela.PDF" stays as typed.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  // Works without a session printer, as SaveSheetPdf sets up a PDF device of its own. The
  // correction is then looked up under the empty queue name.
  if (SaveSheetPdf(m_sheet, path, m_messenger, *m_progress, FineOffsetMm(), PrinterScale()) &&
      m_tellDone)
    m_tellDone(PdfSavedLine(path));
}

void PrintCommands::SetUpPrinter() {
  if (m_sessionPrinter == nullptr) return;
  // The leading :: picks the free function; without it the name would find this member.
  if (!::SetUpPrinter(*m_sessionPrinter, *m_printerDialog, m_sheet)) return;
  const QPrinter& device = m_sessionPrinter->Device();
  // A PDF file is chosen for the one session.
  if (device.outputFormat() != QPrinter::NativeFormat || device.printerName().isEmpty()) return;
  if (!ChoiceFile().Set(device.printerName(), device.pageLayout().pageSize().key()))
    m_messenger.Inform(kPrinterChoiceUnwritten);
}

PrinterChoice PrintCommands::ChoiceFile() const {
  return PrinterChoice(QDir(m_fineOffsetFolder()).filePath(PrinterChoice::FileName()));
}

void PrintCommands::RestorePrinterChoice() {
  if (m_sessionPrinter == nullptr) return;
  const PrinterChoice choice = ChoiceFile();
  const QString queue = choice.Queue();
  // A queue that is no longer installed leaves the device on its present printer, and the stored
  // choice stays in the file.
  if (queue.isEmpty() || QPrinterInfo::printerInfo(queue).isNull()) return;
  QPrinter& device = m_sessionPrinter->Device();
  if (device.printerName() != queue) device.setPrinterName(queue);
  const QString key = choice.Paper(queue);
  // Only a size that the queue offers is set. When the stored key matches none, the device keeps
  // the paper it has.
  for (const QPageSize& size : QPrinterInfo(device).supportedPageSizes()) {
    if (size.key() == key) {
      device.setPageSize(size);
      break;
    }
  }
  // These calls follow the choice of queue and paper, because the smallest margins depend on both.
  m_sessionPrinter->UsePrintResolution();
  m_sessionPrinter->UseMinimumMargins();
  m_sessionPrinter->ForgetQueue();
}
