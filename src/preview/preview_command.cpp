// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview/preview_command.h"
#include "core/translated.h"

#include "check/margin_check.h"
#include "core/messenger.h"
#include "core/save_file_dialog.h"
#include "core/save_folder.h"
#include "core/twips.h"
#include "layout/paper_table.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "preview/cancel_window.h"
#include "preview/preview_renderer.h"
#include "preview/preview_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>

namespace {

QString WindowCaption(PaperKind paper) {
  return Translated("zunela", "印刷プレビュー　") + QString::fromUtf8(Facts(paper).titleName);
}

constexpr double kWindowExtraWidth = 2200;   // twips right of the picture for the buttons
constexpr double kWindowExtraHeight = 1000;  // twips

}  // namespace

PreviewCommand::PreviewCommand(Sheet& sheet, Messenger& messenger, SaveFileDialog& saveDialog,
                               QWidget* mainWindow, QString programFolder, Actions actions,
                               QObject* parent)
    : QObject(parent),
      m_sheet(sheet),
      m_messenger(messenger),
      m_saveDialog(saveDialog),
      m_mainWindow(mainWindow),
      m_programFolder(std::move(programFolder)),
      m_actions(std::move(actions)) {
  connect(&m_sheet, &Sheet::Changed, this, &PreviewCommand::SyncBmpSave);
}

PreviewCommand::~PreviewCommand() = default;

void PreviewCommand::EnsureWindows() {
  if (!m_window) {
    m_window = std::make_unique<PreviewWindow>(QApplication::palette().color(QPalette::Button));
    connect(m_window.get(), &PreviewWindow::PrintClicked, this, [this] {
      if (m_actions.printSheet) m_actions.printSheet();
    });
    connect(m_window.get(), &PreviewWindow::SaveClicked, this, &PreviewCommand::SaveBmp);
    connect(m_window.get(), &PreviewWindow::OverflowClicked, this,
            &PreviewCommand::ShowOverflowLines);
    connect(m_window.get(), &PreviewWindow::Closed, this, &PreviewCommand::OnWindowClosed);
    SyncBmpSave();
  }
  if (!m_cancel) {
    m_cancel = std::make_unique<CancelWindow>();
    connect(m_cancel.get(), &CancelWindow::CancelRequested, this, [this] { m_cancelFlag = true; });
  }
}

void PreviewCommand::ShowPreview() {
  // Drawing yields to the event queue; a second preview started then would draw
  // into the same picture from inside the first.
  if (m_drawing) return;
  m_cancelFlag = false;
  if (m_actions.enableCommentFileButton) m_actions.enableCommentFileButton();

  RunMarginCheck(m_sheet, m_messenger);
  if (m_sheet.PrinterPaperText() != m_sheet.FrameCaption()) {
    const auto answer =
        m_messenger.AskYesNoCancel(Translated("zunela", "プリンタを設定しますか？"));
    if (answer == Messenger::Answer::Cancel) return;
    if (answer == Messenger::Answer::Yes && m_actions.printerSetup) m_actions.printerSetup();
  }

  // Computed after the printer set-up, so a newly chosen printer's offsets count.
  const auto geometry = PreviewLayout(m_sheet, m_sheet.Printer());
  if (!geometry) return;

  EnsureWindows();
  m_window->Canvas().SetPixelRatio(m_window->devicePixelRatioF());
  PreviewRenderer renderer(m_window->Canvas(), m_sheet, *geometry, m_pictures);
  renderer.DrawSheet();
  if (const auto paper = m_sheet.Paper()) m_window->setWindowTitle(WindowCaption(*paper));
  const QSizeF picture = m_window->Canvas().Image().deviceIndependentSize();
  m_window->SetClientSizeTwips(picture.width() * kTwipsPerPixel + kWindowExtraWidth,
                               picture.height() * kTwipsPerPixel + kWindowExtraHeight);
  m_window->Refresh();
  m_window->show();
  m_cancel->show();

  m_drawing = true;
  const bool complete = renderer.DrawSlots({[this](int) {
                                              QCoreApplication::processEvents();
                                              return !m_cancelFlag;
                                            },
                                            [this](int slot) {
                                              if (slot < kSlots - 1) m_window->Refresh();
                                              Q_EMIT SlotDrawn(slot);
                                            }});
  m_drawing = false;
  if (complete) renderer.DrawComments();
  m_window->Refresh();
  m_cancel->hide();
  if (complete && m_mainWindow) m_mainWindow->setEnabled(false);
}

void PreviewCommand::SaveBmp() {
  if (!m_window) return;
  // An installed program's folder is read-only: the dialog opens where the user can write.
  const auto name =
      m_saveDialog.AskSaveFileName(BmpSaveFolder(m_programFolder), QStringLiteral("preview"),
                                   Translated("zunela", "*.bmp(ビットマップ) (*.bmp)"));
  if (!name || name->isEmpty()) return;
  // The user must not take a failed write for a saved file; a file that was there stays as it was.
  const WriteOutcome saved = m_window->Canvas().SaveBmp(*name);
  if (!saved)
    m_messenger.Inform(saved.refused ? kBmpSaveFailedMessage + u'\n' + saved.why
                                     : kBmpSaveFailedMessage);
}

void PreviewCommand::ShowOverflowLines() {
  m_sheet.SetBmpSaveEnabled(false);
  if (!m_window) return;
  if (const auto lines = OverflowLines(m_sheet, m_sheet.Printer())) {
    const QColor red(255, 0, 0);
    m_window->Canvas().DrawLine(lines->vertical, red);
    m_window->Canvas().DrawLine(lines->horizontal, red);
    m_window->Refresh();
  }
}

void PreviewCommand::OnWindowClosed() {
  // Closed while drawing: stop before the next slot rather than draw into a hidden window.
  if (m_drawing) m_cancelFlag = true;
  // A closed window is gone with its state; the next one starts with BMP保存 enabled.
  m_sheet.SetBmpSaveEnabled(true);
  if (m_mainWindow) m_mainWindow->setEnabled(true);
}

void PreviewCommand::SyncBmpSave() {
  if (m_window) m_window->SetBmpSaveEnabled(m_sheet.BmpSaveEnabled());
}
