// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/program_place.h"
#include "app/sheet_slot_button.h"
#include "layout/sheet.h"

#include <QMainWindow>
#include <QPalette>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class BrowserWatch;
class Messenger;
class PhotoDrop;
class CommentDialog;
class FileBrowser;
class FileBrowserView;
class PictureIntake;
class PicturePreviewBox;
class QDialog;
class PreviewCommand;
class PrintCommands;
class SlotPicturePreparer;
class SaveFileDialog;
class PrinterCaps;
class PrinterDialog;
class QtPrinter;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
struct ControlDesign;

// The main window form1: every command starts here. It owns the one Sheet and shows
// it; the widgets forward typing and clicks to the sheet and redraw on Changed.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // printer may be null; the messenger outlives the window.
  MainWindow(const QString& programFolder, PrinterCaps* printer, Messenger& messenger,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  Sheet& Page() { return m_sheet; }
  const Sheet& Page() const { return m_sheet; }
  QString ProgramFolder() const { return m_place.programFolder; }
  const ProgramPlace& Place() const { return m_place; }
  // Where settings and help live; by default everything is in the program folder.
  void SetProgramPlace(const ProgramPlace& place) { m_place = place; }
  PrinterCaps* Printer() const { return m_printer; }
  Messenger& Messages() const { return m_messenger; }

  // Replaceable so that tests can count beeps.
  void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
  // Shows a pop-up menu at a screen position and returns when it has closed.
  void SetPopupRunner(std::function<void(QMenu&, QPoint)> run) { m_popup = std::move(run); }
  // The session's one real printer, which printing and the printer set-up work on.
  // Without it the window composes sheets but cannot print.
  void SetSessionPrinter(QtPrinter* printer);
  // The printer set-up dialog; the system's one unless a test puts its own.
  void SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
  // The question for the PDF file's name; the system's file dialog unless a test puts its own.
  void SetPdfSaveDialog(std::unique_ptr<SaveFileDialog> dialog);
  // Shows a modal dialog and returns its result; tests answer the dialog themselves.
  void SetDialogRunner(std::function<int(QDialog&)> run) { m_runDialog = std::move(run); }
  // Opens the help page; tests record the address instead of starting a browser.
  void SetUrlOpener(std::function<bool(const QUrl&)> open) { m_openUrl = std::move(open); }
  // The comment window while it exists (from a slot's mouse-up until it closes).
  CommentDialog* CommentWindow() const { return m_form4.get(); }

  // Drive1, Dir1 and File1 are made by the file browser; this puts one into the
  // rectangle the window keeps for it. False for any other name.
  bool PlaceBrowserWidget(const QString& name, QWidget* widget);

  // Controls and menu items by objectName.
  QWidget* Control(const QString& name) const;
  QAction* Item(const QString& name) const;
  QLineEdit* SizeBox(int box) const { return m_sizeBox[size_t(box)]; }
  SheetSlotButton* SlotButton(int i) const { return m_slot[size_t(i)]; }
  PicturePreviewBox* SampleBox(SizeClass cls) const { return m_sample[size_t(ClassIndex(cls))]; }
  PreviewCommand& Preview() const { return *m_preview; }
  FileBrowser& Browser() const { return *m_browser; }
  PictureIntake& Intake() const { return *m_intake; }

  // Reaching the window from the desktop; in main_window_desktop.cpp.
  // Opens the photo's folder in the browser and loads the photo as a click on it
  // would; false, with a message, when it cannot be shown in the file list.
  bool OpenPhoto(const QString& path);
  // Photos given at start-up or dropped together, by their own bytes: each is loaded and
  // placed in the next empty slot of the layout, from `firstSlot` on (which is taken even
  // when full); the last one placed stays loaded. Those that find no slot or cannot be
  // loaded are told in one message, after the `refused` ones the caller already knows.
  void OpenPhotos(const QList<QByteArray>& photos, const QStringList& refused = {},
                  int firstSlot = -1);
  // Photos a later start of the program handed over: placed as OpenPhotos places them,
  // and the window comes to the front.
  void TakeHandedPhotos(const QList<QByteArray>& photos, const QStringList& refused);
  // The mount table the place list follows, and lists the volumes of; the kernel's
  // table and the system's volumes unless a test gives a table of its own.
  void SetMountTable(const QString& path);
  BrowserWatch& Watch() const { return *m_watch; }
  // Twips per device pixel of the screen the window is on.
  double ScreenTwipsPerPixel() const;

  // The colours the window is drawn in, whatever the desktop's theme.
  static QPalette DesignPalette();

  // The handlers of menu items, buttons and pictograms (docs/commands.md).
  void Form_Load();
  void Command1_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click(int index);
  void Command2_Click(int index);
  void Command2_MouseDown(int index, Qt::MouseButton button);
  void Command2_MouseUp(int index, Qt::MouseButton button, QPoint globalPos);
  void ID_New_Click();
  void ID_Printer_Click();
  void ID_Load_Click();
  void ID_Undo_Click();
  void ID_DryRun_Click();
  void ID_Calibrate_Click();
  void ID_PdfSave_Click();
  void ID_Readme_Click();
  void IDText_Click();
  void IDCrop_Click();
  void IDVersion_Click();
  void IDMExit_Click();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateClientArea();
  void CreateMenus();
  void CreateToolbar();
  void CreateSizeGroup();
  void CreateSheetFrame();
  void CreatePreviewGroup();
  void CreateShiftGroup();
  void CreateMarginGroup();
  void CreatePaperGroup();
  void CreateCommandButtons();
  void CreateHiddenControls();
  void CreateBrowser();
  void CreateCommands();
  void ShowIntake();
  void PrepareCommentWindow(int slot);
  void CreateDesktopLinks();
  void ShowProgramIcon();
  void CreateKeyboard();
  void ShowSlotPictures();
  void ApplyScreen();
  void FollowScreen();
  void TakeDroppedPhotos(QWidget* target, const QList<QByteArray>& photos,
                         const QStringList& refused);
  // Loads a photo as a click on it in the file list would; why not, empty on success.
  QString LoadPhoto(const QByteArray& nativePath);
  bool SlotKey(int index, QEvent* event);
  void CreateAccessibility();
  void DescribeSlots();
  bool StepBox(QObject* watched, QEvent* event);

  bool FilterKey(QObject* watched, QKeyEvent* event);
  static bool InsertsText(QEvent* event);
  QLineEdit* DigitBox(QObject* watched) const;
  void ShowDigitBox(QLineEdit* box);  // the model's text and the box's digit limit
  bool ReadSettingsFile();
  void Form_Unload();
  void ShowSheet();

  Sheet m_sheet;
  QPalette m_designPalette;  // the window's own colours, kept while a preview disables it
  ProgramPlace m_place;
  PrinterCaps* m_printer;
  Messenger& m_messenger;
  std::function<void()> m_beep;
  std::function<void(QMenu&, QPoint)> m_popup;
  std::function<int(QDialog&)> m_runDialog;
  std::function<bool(const QUrl&)> m_openUrl;

  QWidget* m_area = nullptr;  // the client area, below the menu bar
  QMenu* m_mainMenu = nullptr;
  QGroupBox* m_frame1 = nullptr;
  QGroupBox* m_frame5 = nullptr;
  std::array<SheetSlotButton*, kSlots> m_slot{};
  std::array<QLineEdit*, kSizeBoxes> m_sizeBox{};
  std::array<QLabel*, 3> m_ratio{};
  std::array<PicturePreviewBox*, 3> m_sample{};
  std::array<QLineEdit*, 2> m_shiftBox{};
  std::array<QString, kSizeBoxes + 2> m_boxTip;  // the designed tooltips, size then shift
  std::array<QLineEdit*, 4> m_marginBox{};
  QLineEdit* m_text10 = nullptr;
  std::array<QLabel*, 2> m_label4{};
  QLabel* m_label6 = nullptr;
  QLabel* m_label7 = nullptr;
  std::array<QLabel*, kCommentSlots> m_label11{};

  std::unique_ptr<FileBrowser> m_browser;
  std::unique_ptr<PictureIntake> m_intake;
  std::unique_ptr<CommentDialog> m_form4;
  std::unique_ptr<SaveFileDialog> m_saveDialog;
  std::unique_ptr<SlotPicturePreparer> m_prepared;  // refers to the sheet: declared after it
  std::unique_ptr<PreviewCommand> m_preview;        // refers to the sheet: declared after it
  std::unique_ptr<PrintCommands> m_print;           // refers to the sheet: declared after it
  std::unique_ptr<BrowserWatch> m_watch;
  FileBrowserView* m_browserView = nullptr;
  PhotoDrop* m_drop = nullptr;
  bool m_keyPopupShown = false;
  int m_popupSlot = -1;  // the slot whose pop-up is open
  bool m_followingScreen = false;
  int m_wheelRest = 0;  // eighths of a degree not yet stepped
};
