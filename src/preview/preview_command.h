// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

inline const QString kBmpSaveFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "BMPファイルを保存できませんでした。"));

class CancelWindow;
class DerivedPictures;
class Messenger;
class PreviewWindow;
class SaveFileDialog;
class Sheet;

// The preview command and the commands of its window: checks the sheet, draws it
// slot by slot under a cancel window and keeps the main window disabled while a
// finished preview is open.
class PreviewCommand : public QObject {
  Q_OBJECT

 public:
  // What the preview calls on in other parts of the program; any may be empty.
  struct Actions {
    std::function<void()> printSheet;               // 印刷開始: the print job with its question
    std::function<void()> printerSetup;             // the printer set-up command
    std::function<void()> enableCommentFileButton;  // the comment window's ファイル名 button
  };

  PreviewCommand(Sheet& sheet, Messenger& messenger, SaveFileDialog& saveDialog,
                 QWidget* mainWindow, QString programFolder, Actions actions,
                 QObject* parent = nullptr);
  ~PreviewCommand() override;

  // Slots are then drawn from the pictures prepared at their preview size.
  void UsePictures(DerivedPictures* pictures) { m_pictures = pictures; }

  void ShowPreview();
  void SaveBmp();            // BMP保存
  void ShowOverflowLines();  // はみだしCheck

  // Created on the first preview; null before.
  PreviewWindow* Window() const { return m_window.get(); }
  CancelWindow* Cancel() const { return m_cancel.get(); }

 Q_SIGNALS:
  // A slot has been drawn (or skipped, when not in the layout).
  void SlotDrawn(int slot);

 private:
  void EnsureWindows();
  void OnWindowClosed();
  void SyncBmpSave();

  Sheet& m_sheet;
  Messenger& m_messenger;
  SaveFileDialog& m_saveDialog;
  QPointer<QWidget> m_mainWindow;
  QString m_programFolder;
  Actions m_actions;

  // Neither window is a child of the main window, which is disabled while they work.
  std::unique_ptr<PreviewWindow> m_window;
  std::unique_ptr<CancelWindow> m_cancel;
  DerivedPictures* m_pictures = nullptr;
  bool m_cancelFlag = false;
  bool m_drawing = false;
};
