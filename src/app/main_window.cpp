// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/main_window.h"
#include "core/translated.h"

#include "app/help.h"
#include "app/main_window_design.h"
#include "app/new_sheet_dialog.h"
#include "app/settings_file.h"
#include "app/settings_sheet_target.h"
#include "app/sheet_slot_button.h"
#include "check/margin_check.h"
#include "comment/comment_dialog.h"
#include "core/messenger.h"
#include "core/twips.h"
#include "intake/browser_watch.h"
#include "intake/file_browser.h"
#include "intake/file_browser_view.h"
#include "intake/picture_intake.h"
#include "intake/picture_preview_box.h"
#include "intake/slot_assignment.h"
#include "page/slot_picture_preparer.h"
#include "preview/preview_command.h"
#include "print/paper_detection.h"
#include "print/print_commands.h"
#include "print/printer_dialog.h"
#include "widgets/accessible_controls.h"
#include "widgets/legible_while_disabled.h"
#include "widgets/qt_save_file_dialog.h"
#include "widgets/up_down.h"
#include "widgets/wait_with_window_disabled.h"
#include "widgets/window_design.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <span>
#include <string_view>

using namespace design;

namespace {

constexpr int kShiftDigits = 2;
constexpr int kStatusLineMs = 30000;  // long enough to be read after a long print
constexpr int kMaxShift = 99;         // what two digits hold, as the spinner keeps to
// What each menu item and command button runs; docs/commands.md lists them by caption.
// The toolbar's pictograms carry their own handler in their design row.
struct CommandItem {
  // Must equal the object name that the design tables give the menu action or button, since
  // CreateMenus and CreateCommandButtons look the control up by it.
  const char* name;
  void (MainWindow::*run)();
};
// A handler may stand in two rows, once for the menu item and once for the button: ID_Printstart
// and Command1 both run Command1_Click.
constexpr CommandItem kCommandItems[] = {
    {"ID_New", &MainWindow::ID_New_Click},
    {"ID_Undo", &MainWindow::ID_Undo_Click},
    {"IDText", &MainWindow::IDText_Click},
    {"ID_Printer", &MainWindow::ID_Printer_Click},
    {"ID_Yohaku", &MainWindow::Command4_Click},
    {"ID_Preview", &MainWindow::Command5_Click},
    {"ID_Printstart", &MainWindow::Command1_Click},
    {"ID_DryRun", &MainWindow::ID_DryRun_Click},
    {"ID_Calibrate", &MainWindow::ID_Calibrate_Click},
    {"ID_PdfSave", &MainWindow::ID_PdfSave_Click},
    {"ID_Save", &MainWindow::Command6_Click},
    {"ID_Load", &MainWindow::ID_Load_Click},
    {"IDVersion", &MainWindow::IDVersion_Click},
    {"IDMExit", &MainWindow::IDMExit_Click},
    {"ID_Readme", &MainWindow::ID_Readme_Click},
    {"IDCrop", &MainWindow::IDCrop_Click},
    {"Command1", &MainWindow::Command1_Click},
    {"Command4", &MainWindow::Command4_Click},
    {"Command5", &MainWindow::Command5_Click},
    {"Command6", &MainWindow::Command6_Click},
};

// Command buttons are named CommandN; every other row is a menu item.
bool IsButton(const CommandItem& item) {
  return std::string_view(item.name).starts_with("Command");
}

template <typename T>
T* Child(const QWidget* root, const QString& name) {
  // Searches the whole tree below `root`; null when no object has both this type and this name.
  return root->findChild<T*>(name);
}

// Shows the model's text without fighting the user's cursor. The digit limit only
// bounds typing: a longer text written by the program is shown in full, so the limit
// is widened for it.
void ShowBoxText(QLineEdit* box, const QString& text, int limit) {
  // Without the blocker setText would emit textChanged and re-enter the handlers that call this
  // function.
  const QSignalBlocker block(box);
  // Setting the limit rewrites the text, which would cost the box its own undo.
  const int length = std::max<int>(limit, int(text.size()));
  // The limit goes first because a QLineEdit cuts any text beyond it: with a limit of 2 and a text
  // of 4 characters, the box gets the limit 4 before the text.
  if (box->maxLength() != length) box->setMaxLength(length);
  // setText clears the box's undo history and moves the cursor to the end, so an equal text is
  // left alone.
  if (box->text() != text) box->setText(text);
}

// The box's range for a screen reader, and its maximum in its tooltip, where the user
// looks when a digit is refused.
void ShowBoxRange(QLineEdit* box, const QString& tip, SpinRange range) {
  SayAsSpinBox(*box, range.minimum, range.maximum);
  const QString full = tip + u'\n' + Translated("zunela", "最大 %1 mm").arg(range.maximum);
  if (box->toolTip() != full) box->setToolTip(full);
}

// The sheet keeps its paper and class marks in Japanese, as the settings file and the
// menus' dispatch read them; they are put in the user's language only where shown.
QString ShownPaper(const QString& paper) {
  const QByteArray source = paper.toUtf8();
  return paper.isEmpty() ? paper : Translated("zunela", source.constData());
}

QString ShownSlotCaption(const QString& caption) {
  for (const char* mark : {QT_TRANSLATE_NOOP("zunela", "小"), QT_TRANSLATE_NOOP("zunela", "中"),
                           QT_TRANSLATE_NOOP("zunela", "大")}) {
    const QString japanese = QString::fromUtf8(mark);
    if (caption.startsWith(japanese))
      return Translated("zunela", mark) + caption.mid(japanese.size());
  }
  return caption;
}

}  // namespace

MainWindow::MainWindow(const QString& programFolder, PrinterCaps* printer, Messenger& messenger,
                       QWidget* parent)
    : QMainWindow(parent),
      m_sheet(printer),
      m_place(ProgramPlace::InFolder(programFolder)),
      m_printer(printer),
      m_messenger(messenger),
      m_beep([] { QApplication::beep(); }),
      m_popup([](QMenu& menu, QPoint at) { menu.exec(at); }),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); }) {
  CreateClientArea();
  CreateMenus();
  CreateToolbar();
  CreateSizeGroup();
  CreateSheetFrame();
  CreatePreviewGroup();
  CreateShiftGroup();
  CreateMarginGroup();
  CreatePaperGroup();
  CreateCommandButtons();
  CreateHiddenControls();
  CreateBrowser();
  CreateCommands();
  CreateDesktopLinks();
  CreateKeyboard();
  CreateAccessibility();
  // Connected only once the controls exist, because ShowSheet writes to them without checking for
  // null. The direct call after it shows the sheet's first state.
  connect(&m_sheet, &Sheet::Changed, this, &MainWindow::ShowSheet);
  ShowSheet();
}

void MainWindow::CreateBrowser() {
  m_browser = std::make_unique<FileBrowser>(m_messenger);
  // The watch gives the browser its place list as it starts: the mounts are read once.
  m_watch = std::make_unique<BrowserWatch>(*m_browser, BrowserWatch::kSystemMountTable,
                                           &FileBrowser::MountedVolumes, nullptr,
                                           BrowserWatch::Start::Later);
  m_browser->OpenFolder(QDir::currentPath());
  connect(m_browser.get(), &FileBrowser::FatalError, qApp, &QCoreApplication::quit);
  m_intake = std::make_unique<PictureIntake>(m_sheet, m_messenger);
  m_browserView = new FileBrowserView(*m_browser, *m_intake, m_area);
  PlaceBrowserWidget(QStringLiteral("Drive1"), m_browserView->Drive1());
  PlaceBrowserWidget(QStringLiteral("Dir1"), m_browserView->Dir1());
  PlaceBrowserWidget(QStringLiteral("File1"), m_browserView->File1());

  auto* check2 = qobject_cast<QCheckBox*>(Control(QStringLiteral("Check2")));
  connect(check2, &QCheckBox::toggled, m_intake.get(),
          [this](bool on) { m_intake->Check2_Click(on); });
  connect(m_intake.get(), &PictureIntake::Changed, this, &MainWindow::ShowIntake);
  // A photo whose decode takes long (or never ends) is given up with Esc.
  auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(cancel, &QShortcut::activated, m_intake.get(), [this] { m_intake->CancelDecode(); });
  // Only then: Esc keeps its meaning in the boxes otherwise.
  cancel->setEnabled(false);
  connect(m_intake.get(), &PictureIntake::Changed, cancel,
          [this, cancel] { cancel->setEnabled(!m_intake->Decoded()); });
  connect(m_intake.get(), &PictureIntake::PictureDecoded, this, &MainWindow::ShowSlotPictures);
}

void MainWindow::ShowIntake() {
  qobject_cast<QLabel*>(Control(QStringLiteral("Label3")))->setText(m_intake->Label3Text());
  qobject_cast<QLabel*>(Control(QStringLiteral("Label8")))->setText(m_intake->Label8Text());
  // The same index 0 to 2 selects a size class here, in ShowSheet and in the Label10_ and
  // Command7_ names.
  for (int cls = 0; cls < 3; ++cls) {
    m_sample[size_t(cls)]->SetImage(m_intake->PreviewImage(ClassFromIndex(cls)));
  }
}

void MainWindow::CreateCommands() {
  m_saveDialog = std::make_unique<QtSaveFileDialog>(m_messenger);
  m_prepared =
      std::make_unique<SlotPicturePreparer>(m_sheet, 0, nullptr, SlotPicturePreparer::Start::Later);
  connect(m_prepared.get(), &SlotPicturePreparer::PictureDecoded, this,
          &MainWindow::ShowSlotPictures);
  m_preview = std::make_unique<PreviewCommand>(
      m_sheet, m_messenger, *m_saveDialog, this, m_place.programFolder,
      // ファイル名 of the comment window is never disabled, so there is nothing to enable.
      PreviewCommand::Actions{[this] { Command1_Click(); }, [this] { ID_Printer_Click(); }, [] {}});
  m_preview->UsePictures(&m_prepared->Pictures());
  // The fine offsets live beside the settings file, wherever that is now.
  m_print = std::make_unique<PrintCommands>(
      m_sheet, m_messenger, this,
      [this] { return QFileInfo(SettingsFile::Where(m_place).save).path(); },
      [this](QDialog& dialog) { return m_runDialog(dialog); });
  m_print->UsePictures(&m_prepared->Pictures());
  m_prepared->SetJobPlacement([this] { return m_print->JobPlacement(); });
  m_print->SetDoneLine(
      [this](const QString& line) { statusBar()->showMessage(line, kStatusLineMs); });
}

// Defaulted here, where the classes held by unique_ptr are complete, as deleting them requires.
MainWindow::~MainWindow() = default;

void MainWindow::CreateClientArea() {
  SetUpWindow(*this, {"form1", "Zunela Ver2.0", 0, 0, 9.75, "ＭＳ ゴシック"});
  m_designPalette = DesignPalette();
  setPalette(m_designPalette);

  m_area = new QWidget(this);
  m_area->setObjectName(QStringLiteral("ClientArea"));
  m_area->setFixedSize(TwipsRect(0, 0, 9180, 7065).size());
  setCentralWidget(m_area);
  // One line below the form says what became of a print or an export; the form itself
  // has no place for it.
  statusBar()->setObjectName(QStringLiteral("StatusLine"));
  statusBar()->setSizeGripEnabled(false);
  statusBar()->setAccessibleName(Translated("zunela", "状態"));
  // Every control has a designed place: the window does not stretch.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::CreateMenus() {
  std::array<QMenu*, 3> open{};  // the menu at each depth being filled
  for (const MenuEntry& row : kMenuTree) {
    const QString name = Utf8(row.name);
    QAction* action = nullptr;
    if (row.kind == MenuRow::Menu) {
      QMenu* menu = row.depth == 0 ? menuBar()->addMenu(Text(row.caption))
                                   : open[size_t(row.depth - 1)]->addMenu(Text(row.caption));
      menu->setObjectName(name);
      open[size_t(row.depth)] = menu;
      action = menu->menuAction();
    } else if (row.kind == MenuRow::Separator) {
      action = open[size_t(row.depth - 1)]->addSeparator();
    } else {
      action = open[size_t(row.depth - 1)]->addAction(Text(row.caption));
    }
    action->setObjectName(name);
    action->setVisible(row.shown);
  }
  m_mainMenu = Child<QMenu>(this, QStringLiteral("IDMenu"));

  for (const PaperItem& item : kPaperItems) {
    QAction* action = Item(Utf8(item.name));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this,
            [this, paper = item.paper] { m_sheet.ApplyPaper(paper); });
  }
  for (LayoutKind layout : kAllLayouts) {
    QAction* action = Item(Utf8(Spelling(layout).menuItem));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, layout] { m_sheet.ApplyLayout(layout); });
  }
  for (const CommandItem& item : kCommandItems) {
    if (IsButton(item)) continue;
    connect(Item(Utf8(item.name)), &QAction::triggered, this,
            [this, run = item.run] { (this->*run)(); });
  }
  Item(QStringLiteral("ID_Undo"))->setShortcut(QKeySequence::Undo);
  Item(QStringLiteral("IDCrop"))->setCheckable(true);
}

void MainWindow::CreateToolbar() {
  auto* toolbar = new QToolBar(m_area);
  toolbar->setObjectName(Utf8(kToolbar.name));
  toolbar->setGeometry(kToolbar.Rect());
  toolbar->setMovable(false);
  toolbar->setIconSize(QSize(16, 15));
  for (const ToolEntry& tool : kToolButtons) {
    const QString key = Utf8(tool.key);
    // The toolbar is disabled only with the whole window, which keeps its look then.
    QAction* action = toolbar->addAction(ToolIcon(key), QString());
    action->setObjectName(key);
    action->setToolTip(Text(tool.tooltip));
    connect(action, &QAction::triggered, this, [this, run = tool.run] { (this->*run)(); });
  }
}

void MainWindow::CreateSizeGroup() {
  QGroupBox* frame = MakeGroup(kSizeGroup, m_area);
  for (int box = 0; box < kSizeBoxes; ++box) {
    QLineEdit* edit = Child<QLineEdit>(frame, Indexed("Text", box + 1));
    edit->setAlignment(Qt::AlignCenter);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);  // digits are typed, not composed
    edit->installEventFilter(this);
    m_boxTip[size_t(box)] = edit->toolTip();
    connect(edit, &QLineEdit::textChanged, this, [this, box, edit](const QString& text) {
      const Sheet::EditVerdict kept =
          Sheet::KeepInsertedDigits(m_sheet.SizeText(box), text, m_sheet.SizeMaxLength(box));
      if (kept.removed && box == 0 && m_beep) m_beep();  // Text1 beeps, as for a typed letter
      m_sheet.SetSizeText(box, kept.text);
      // Also when the model kept its text: the box must not go on showing the paste.
      ShowBoxText(edit, m_sheet.SizeText(box), m_sheet.SizeMaxLength(box));
    });
    m_sizeBox[size_t(box)] = edit;

    auto* spinner = Child<UpDown>(frame, Indexed("UpDown1_", box));
    connect(spinner, &UpDown::Stepped, this,
            [this, box](int delta) { m_sheet.SpinSize(box, delta); });
  }
  for (int cls = 0; cls < 3; ++cls) {
    m_ratio[size_t(cls)] = Child<QLabel>(frame, Indexed("Label10_", cls));
    connect(Child<QPushButton>(frame, Indexed("Command7_", cls)), &QPushButton::clicked, this,
            [this, cls] { Command7_Click(cls); });
  }
}

void MainWindow::CreateSheetFrame() {
  m_frame1 = MakeGroup(kSheetFrame, m_area);
  for (int i = 0; i < kSlots; ++i) {
    auto* button = new SheetSlotButton(m_frame1);
    button->setObjectName(Indexed("Command2_", i));
    button->setToolTip(Text(kSheetTip));
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    m_slot[size_t(i)] = button;
  }
}

void MainWindow::CreatePreviewGroup() {
  QGroupBox* frame = MakeGroup(kPreviewGroup, m_area, [](QWidget* parent) -> QWidget* {
    return new PicturePreviewBox(parent);
  });
  // The position in this list is the size class, not the digit in the name: Picture3 is class 1.
  // Reordering the names would show samples in the wrong boxes.
  const char* names[3] = {"Picture1", "Picture3", "Picture4"};
  for (int cls = 0; cls < 3; ++cls)
    m_sample[size_t(cls)] = Child<PicturePreviewBox>(frame, Utf8(names[cls]));
}

void MainWindow::CreateShiftGroup() {
  QGroupBox* frame = MakeGroup(kShiftGroup, m_area);
  for (int axis = 0; axis < 2; ++axis) {
    QLineEdit* edit = Child<QLineEdit>(frame, Indexed("Text", 7 + axis));
    edit->setMaxLength(kShiftDigits);
    m_boxTip[size_t(kSizeBoxes + axis)] = edit->toolTip();
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, axis, edit](const QString& text) {
      m_sheet.SetShiftText(
          axis, Sheet::KeepInsertedDigits(m_sheet.ShiftText(axis), text, kShiftDigits).text);
      ShowBoxText(edit, m_sheet.ShiftText(axis), kShiftDigits);
    });
    m_shiftBox[size_t(axis)] = edit;
    connect(Child<UpDown>(frame, Indexed("UpDown2_", axis)), &UpDown::Stepped, this,
            [this, axis](int delta) { m_sheet.SpinShift(axis, delta); });
  }
}

void MainWindow::CreateMarginGroup() {
  m_frame5 = MakeGroup(kMarginGroup, m_area);
  for (int i = 0; i < 4; ++i) {
    QLineEdit* edit = Child<QLineEdit>(m_frame5, Indexed("Text9_", i));
    edit->setReadOnly(true);
    m_marginBox[size_t(i)] = edit;
  }
}

void MainWindow::CreatePaperGroup() {
  QGroupBox* frame = MakeGroup(kPaperGroup, m_area);
  m_text10 = Child<QLineEdit>(frame, QStringLiteral("Text10"));
  m_text10->setReadOnly(true);
}

void MainWindow::CreateCommandButtons() {
  for (const ControlDesign& design : kCommandButtons) MakeControl(design, m_area);
  for (const CommandItem& item : kCommandItems) {
    if (!IsButton(item)) continue;
    QPushButton* button = Child<QPushButton>(m_area, Utf8(item.name));
    // Command4, Command5 and Command6 stay hidden but connected; menu items run the same handlers.
    if (button->objectName() != u"Command1") button->hide();
    connect(button, &QPushButton::clicked, this, [this, run = item.run] { (this->*run)(); });
  }
}

void MainWindow::CreateHiddenControls() {
  // Hidden, yet not idle: ShowSheet goes on writing the paper, layout, ratio and file labels into
  // them.
  for (const ControlDesign& design : kHiddenControls) MakeControl(design, m_area)->hide();
  m_label4 = {Child<QLabel>(m_area, QStringLiteral("Label4_0")),
              Child<QLabel>(m_area, QStringLiteral("Label4_1"))};
  m_label6 = Child<QLabel>(m_area, QStringLiteral("Label6"));
  m_label7 = Child<QLabel>(m_area, QStringLiteral("Label7"));
  for (int i = 0; i < kCommentSlots; ++i) {
    m_label11[size_t(i)] = Child<QLabel>(m_area, Indexed("Label11_", i));
  }
}

// Moves a ready-made widget into the client area and gives it the geometry and look of its design
// row. setParent hides a widget, hence the show() at the end. Returns false and leaves the widget
// as it was when no row has the name.
bool MainWindow::PlaceBrowserWidget(const QString& name, QWidget* widget) {
  for (const ControlDesign& design : kBrowserControls) {
    if (name != Utf8(design.name)) continue;
    widget->setParent(m_area);
    ApplyDesign(*widget, design);
    widget->show();
    return true;
  }
  return false;
}

// Searched anew on each call, and null for an unknown name. The callers use the result unchecked,
// so renaming a control in the design tables means changing the names passed here too.
QWidget* MainWindow::Control(const QString& name) const { return findChild<QWidget*>(name); }

QAction* MainWindow::Item(const QString& name) const { return findChild<QAction*>(name); }

void MainWindow::ShowSheet() {
  const Sheet& s = m_sheet;
  m_frame1->setTitle(ShownPaper(s.FrameCaption()));
  m_frame1->resize(TwipsToPixels(s.FrameWidth()), TwipsToPixels(s.FrameHeight()));
  for (int i = 0; i < kSlots; ++i) {
    const Slot& slot = s.SlotAt(i);
    SheetSlotButton* button = m_slot[size_t(i)];
    button->setGeometry(TwipsRect(slot.left, slot.top, slot.width, slot.height));
    button->SetCaption(ShownSlotCaption(slot.caption));
    button->setVisible(slot.visible);
  }
  ShowSlotPictures();
  DescribeSlots();

  for (int box = 0; box < kSizeBoxes; ++box) {
    ShowBoxText(m_sizeBox[size_t(box)], s.SizeText(box), s.SizeMaxLength(box));
    ShowBoxRange(m_sizeBox[size_t(box)], m_boxTip[size_t(box)], s.SizeSpinRange(box));
  }
  for (int cls = 0; cls < 3; ++cls) {
    m_ratio[size_t(cls)]->setText(s.RatioText(ClassFromIndex(cls)));
    const QSizeF sample = s.SampleBox(ClassFromIndex(cls));
    m_sample[size_t(cls)]->resize(TwipsToPixels(sample.width()), TwipsToPixels(sample.height()));
  }
  for (int axis = 0; axis < 2; ++axis) {
    ShowBoxText(m_shiftBox[size_t(axis)], s.ShiftText(axis), kShiftDigits);
    ShowBoxRange(m_shiftBox[size_t(axis)], m_boxTip[size_t(kSizeBoxes + axis)], {0, kMaxShift});
  }
  m_frame5->setTitle(s.MarginFrameCaption());
  for (int i = 0; i < 4; ++i) {
    QLineEdit* box = m_marginBox[size_t(i)];
    if (box->text() != s.MarginText(i)) box->setText(s.MarginText(i));
    box->setEnabled(s.MarginsEnabled());
  }
  if (const QString paper = ShownPaper(s.PrinterPaperText()); m_text10->text() != paper)
    m_text10->setText(paper);

  m_label4[0]->setText(s.PaperLabel());
  m_label4[1]->setText(s.LayoutLabel());
  m_label6->setText(s.FitRatioText());
  m_label7->setText(s.CommentModeCaption());
  for (int i = 0; i < kCommentSlots; ++i) m_label11[size_t(i)]->setText(s.SlotAt(i).fileLabel);

  for (const PaperItem& item : kPaperItems)
    Item(Utf8(item.name))->setChecked(s.PaperChecked(item.paper));
  for (LayoutKind layout : kAllLayouts) {
    Item(Utf8(Spelling(layout).menuItem))->setChecked(s.LayoutChecked(layout));
  }
  QAction* idText = Item(QStringLiteral("IDText"));
  idText->setVisible(s.CommentItemVisible());
  idText->setEnabled(s.CommentItemEnabled());
  Item(QStringLiteral("IDSmall6t"))->setEnabled(s.CommentLayoutItemEnabled());
  QAction* undo = Item(QStringLiteral("ID_Undo"));
  undo->setEnabled(s.CanUndo());
  // The item says what it would undo: a step is dropped by any later edit.
  undo->setText(s.CanUndo() ? Translated("zunela", "元に戻す（%1）(&U)").arg(s.UndoName())
                            : Translated("zunela", "元に戻す(&U)"));
  if (!isEnabled()) KeepLegibleWhileDisabled(*this, m_designPalette);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees input before a control drops it for being disabled: while the
  // preview disables the window, slots and boxes must stay dead here too.
  if (const auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->isEnabled()) {
    return QMainWindow::eventFilter(watched, event);
  }
  if (StepBox(watched, event)) return true;
  if (const auto slot = std::find(m_slot.begin(), m_slot.end(), watched); slot != m_slot.end()) {
    if (SlotKey(int(slot - m_slot.begin()), event)) return true;
  }
  if (event->type() == QEvent::KeyPress && FilterKey(watched, static_cast<QKeyEvent*>(event))) {
    return true;
  }
  // Ctrl+Z is a digit box's own undo while it has something to undo, else the sheet's.
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
    if (QLineEdit* box = DigitBox(watched); box && !box->isUndoAvailable()) {
      event->ignore();
      return true;
    }
  }
  if (InsertsText(event)) {
    if (QLineEdit* box = DigitBox(watched)) {
      // A paste or a drop inserts a whole text, which the box would cut to its digit
      // limit before the change handling takes the letters out: "a12" would leave 1.
      // The box takes it all for the moment; the change handling keeps the digits
      // that fit, and the limit is put back.
      // Widening the limit rewrites the text: the selection the paste replaces is kept.
      const int start = box->selectionStart();
      const int length = int(box->selectedText().size());
      const int cursor = box->cursorPosition();
      box->setMaxLength(32767);
      if (start >= 0) {
        box->setSelection(start, length);
      } else {
        box->setCursorPosition(cursor);
      }
      const bool menu = event->type() == QEvent::ContextMenu;
      static_cast<QObject*>(box)->event(event);
      // The box's menu pastes after this returns, once the user chooses: the menu
      // hides and then runs its action, so the limit comes back just after that.
      if (auto* popup = menu ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : nullptr) {
        connect(popup, &QMenu::aboutToHide, box,
                [this, box] { QTimer::singleShot(0, box, [this, box] { ShowDigitBox(box); }); });
      } else {
        ShowDigitBox(box);
      }
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    const auto it = std::find(m_slot.begin(), m_slot.end(), watched);
    if (it != m_slot.end()) {
      const int index = int(it - m_slot.begin());
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (event->type() == QEvent::MouseButtonPress) {
        Command2_MouseDown(index, mouse->button());
      } else {
        Command2_MouseUp(index, mouse->button(), mouse->globalPosition().toPoint());
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::InsertsText(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // Ctrl+V carries a character and is judged by FilterKey before this; Shift+Insert carries
      // none and arrives here.
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);  // Shift+Insert
    case QEvent::ContextMenu:                                               // its 貼り付け
    case QEvent::Drop:
      return true;
    case QEvent::MouseButtonRelease:  // the X11 selection
      return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
      return false;
  }
}

QLineEdit* MainWindow::DigitBox(QObject* watched) const {
  for (QLineEdit* box : m_sizeBox) {
    if (box == watched) return box;
  }
  for (QLineEdit* box : m_shiftBox) {
    if (box == watched) return box;
  }
  return nullptr;
}

// Restores both the model's text and the digit limit. The textChanged handlers do the same, but a
// paste from an empty clipboard changes no text, and without this call the box would keep the
// limit of 32767.
void MainWindow::ShowDigitBox(QLineEdit* box) {
  for (int i = 0; i < kSizeBoxes; ++i) {
    if (m_sizeBox[size_t(i)] == box)
      ShowBoxText(box, m_sheet.SizeText(i), m_sheet.SizeMaxLength(i));
  }
  for (int axis = 0; axis < 2; ++axis) {
    if (m_shiftBox[size_t(axis)] == box) ShowBoxText(box, m_sheet.ShiftText(axis), kShiftDigits);
  }
}

// Every key that carries a character goes through the filter, control characters
// too: under X11 Ctrl+V arrives as character 22 and would paste, Enter as 13. Keys
// without a character (arrows, Home) edit freely; Tab moves the focus and Delete
// deletes, as neither is a typed character.
bool MainWindow::FilterKey(QObject* watched, QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) return false;
  // Ctrl+Z reaches a box only when it has its own edit to undo: the box undoes it.
  // The other editing keys are the box's own too; a paste is filtered as it inserts.
  for (const auto standard : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll,
                              QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste}) {
    if (event->matches(standard)) return false;
  }
  if (QLineEdit* box = DigitBox(watched); box && text.size() == 1 && text[0] >= u'0' &&
                                          text[0] <= u'9' && !box->hasSelectedText() &&
                                          box->text().size() >= box->maxLength()) {
    // Full: the box would drop the digit without a word.
    if (m_beep) m_beep();
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), box->toolTip(), box);
    return true;
  }
  const auto size = std::find(m_sizeBox.begin(), m_sizeBox.end(), watched);
  if (size != m_sizeBox.end()) {
    const int box = int(size - m_sizeBox.begin());
    for (QChar c : text) {
      const Sheet::KeyVerdict verdict = Sheet::FilterSizeKey(box, c);
      if (verdict.accept) continue;
      if (verdict.beep && m_beep) m_beep();
      return true;
    }
    return false;
  }
  if (std::find(m_shiftBox.begin(), m_shiftBox.end(), watched) != m_shiftBox.end()) {
    return !std::all_of(text.begin(), text.end(), [](QChar c) { return Sheet::FilterShiftKey(c); });
  }
  return false;
}

// Start and end of the session.

void MainWindow::Form_Load() {
  ShowProgramIcon();
  m_browserView->UseThemeFolderIcons();
  m_prepared->Update();
  m_watch->WatchFolder();
  m_sheet.CheckStartupItems();
  CommentStyle style = m_sheet.CurrentStyle();
  style.size = 28;
  style.fontName = QStringLiteral("ＭＳ Ｐゴシック");
  m_sheet.SetCurrentStyle(style);
  // The load buffer is the file browser's own image: nothing to prepare here.
  m_print->RestorePrinterChoice();
  if (const auto paper = DetectPaper(m_printer)) m_sheet.SetPrinterPaperText(*paper);
  // The reader fills the ratio labels once it reaches the end of the file.
  ReadSettingsFile();
  // At start-up there is no earlier sheet to go back to; 設定読込 is a step of its own.
  if (!m_sheet.InClearingGroup()) m_sheet.ForgetUndo();
}

// Applies zunela.set line by line, from where SettingsFile::Where says. False when the file is
// missing: the message has been shown and start-up ends without the ratio labels.
bool MainWindow::ReadSettingsFile() {
  SettingsSheetTarget target(m_sheet);
  target.setRotation = [this](bool rotate) {
    auto* check2 = qobject_cast<QCheckBox*>(Control(QStringLiteral("Check2")));
    if (check2->isChecked() == rotate) {
      m_intake->Check2_Click(rotate);  // setting the box runs its switch even unchanged
    } else {
      // The toggled signal runs Check2_Click, so the switch runs exactly once in either branch.
      check2->setChecked(rotate);
    }
  };
  target.selectVolume = [this](const QString& root) {
    // A negative index means that the volume is not in the list; Drive1_Change is then not called
    // and the target is told that the selection failed.
    const int index = m_browser->DriveIndexFor(root);
    return index >= 0 && m_browser->Drive1_Change(index) == FileBrowser::DriveOutcome::Changed;
  };
  target.selectFolder = [this](const QString& folder) {
    return m_browser->OpenFolder(folder).isEmpty();
  };
  // Reads from the `read` path, while Command6_Click writes to `save`; both come from Where, and
  // they need not be the same file.
  return SettingsFile(SettingsFile::Where(m_place).read).Load(target, m_messenger);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Runs for disabling and for enabling again, after the base class has handled the event.
  if (event->type() == QEvent::EnabledChange) KeepLegibleWhileDisabled(*this, m_designPalette);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// Ends at once: no question, nothing saved.
void MainWindow::Form_Unload() {
  // A copy of the list, since closing windows can alter it while the loop runs. This window is
  // left out because it is already inside its own closeEvent.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (window != this) window->close();
  }
  QCoreApplication::quit();
}

// Goes through closeEvent, so the menu item and the title bar's close button end the program the
// same way.
void MainWindow::IDMExit_Click() { close(); }

void MainWindow::ID_Load_Click() {
  const Sheet::ClearingGroup undoStep(m_sheet, Translated("zunela", "設定読込"));
  Form_Load();
}

void MainWindow::IDVersion_Click() { m_messenger.Inform(QStringLiteral("Zunela Ver2.0")); }

// The handlers; docs/commands.md says which caption runs which.

void MainWindow::Command7_Click(int index) { m_sheet.Fit(index, *m_intake, m_messenger); }

void MainWindow::Command2_MouseDown(int index, Qt::MouseButton /*button*/) {
  // Set by hand because a push button takes the focus by itself only on a left click, and this
  // runs for every mouse button.
  m_slot[size_t(index)]->setFocus();
  m_sheet.SetCommentItemVisible(true);
}

void MainWindow::Command2_MouseUp(int index, Qt::MouseButton button, QPoint globalPos) {
  const bool comment = index < kCommentSlots;  // only slots 0..5 keep a comment
  if (comment) PrepareCommentWindow(index);
  if (button != Qt::RightButton) return;
  const Slot& slot = m_sheet.SlotAt(index);
  const bool filled = m_sheet.Filled(index);
  if (!comment && !filled) return;

  QList<QAction*> hidden;
  for (const char* name : kPopupHidden) {
    QAction* action = Item(Utf8(name));
    if (action->isVisible()) hidden << action;
    action->setVisible(false);
  }
  QAction* text = Item(QStringLiteral("IDText"));
  if (!comment) text->setVisible(false);
  QAction* crop = Item(QStringLiteral("IDCrop"));
  crop->setChecked(slot.cropToFill);
  crop->setVisible(filled);
  m_popupSlot = index;
  m_popup(*m_mainMenu, globalPos);
  m_popupSlot = -1;
  crop->setVisible(false);
  for (QAction* action : hidden) action->setVisible(true);
  m_sheet.SetCommentItemVisible(false);
}

void MainWindow::IDCrop_Click() {
  if (m_popupSlot < 0) return;
  // A checkable action flips its tick before it emits triggered, so isChecked is already the new
  // choice.
  m_sheet.SetSlotCrop(m_popupSlot, Item(QStringLiteral("IDCrop"))->isChecked());
}

void MainWindow::SetSessionPrinter(QtPrinter* printer) { m_print->SetSessionPrinter(printer); }

void MainWindow::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog) {
  m_print->SetPrinterDialog(std::move(dialog));
}

void MainWindow::Command1_Click() { m_print->Print(); }

void MainWindow::Command4_Click() { RunMarginCheck(m_sheet, m_messenger); }

void MainWindow::Command5_Click() {
  // Pictures still being decoded are waited for, the window repainting meanwhile.
  WaitWithWindowDisabled(*this, [this] { return m_prepared->Pictures().AllFinished(); });
  m_preview->ShowPreview();
}

void MainWindow::Command6_Click() {
  const bool rotate = qobject_cast<QCheckBox*>(Control(QStringLiteral("Check2")))->isChecked();
  // Rotation and folder are passed separately because they live outside the sheet;
  // ReadSettingsFile puts them back through the target's callbacks.
  const SettingsSnapshot snapshot =
      SettingsSheetTarget::Snapshot(m_sheet, rotate, m_browser->FolderPath());
  const SettingsPaths paths = SettingsFile::Where(m_place);
  SettingsFile(paths.save, paths.saveAway).Save(snapshot, m_messenger);
}

void MainWindow::Command2_Click(int index) { AssignSlot(m_sheet, *m_intake, index); }

void MainWindow::ID_New_Click() {
  NewSheetDialog dialog(this);
  connect(&dialog, &NewSheetDialog::PaperRequested, this,
          [this](PaperKind paper) { m_sheet.RequestPaper(paper); });
  connect(&dialog, &NewSheetDialog::LayoutRequested, this,
          [this](LayoutKind layout) { m_sheet.RequestLayout(layout); });
  // Every choice made while the dialog is open is undone as one.
  const Sheet::ClearingGroup undoStep(m_sheet, Translated("zunela", "新規作成"));
  dialog.Prepare(m_sheet.FrameCaption(), m_sheet.Layout());
  m_runDialog(dialog);
}

void MainWindow::ID_Printer_Click() { m_print->SetUpPrinter(); }

void MainWindow::ID_Readme_Click() { OpenHelpPage(m_place.dataFolder, m_messenger, m_openUrl); }

void MainWindow::PrepareCommentWindow(int slot) {
  // Built on first use and connected once. The same window serves several slots, so its signals
  // carry the slot index and the handlers do not capture one.
  if (!m_form4) {
    m_form4 = std::make_unique<CommentDialog>(m_messenger, this);
    m_form4->SetPaperReader([this] { return m_sheet.FrameCaption(); });
    connect(m_form4.get(), &CommentDialog::MeasuredWidthChanged, this,
            [this](int i, const QString& mm) { m_sheet.SetMeasuredWidth(i, mm); });
    connect(m_form4.get(), &CommentDialog::StyleApplied, this,
            [this](int i, const CommentStyle& style) {
              // Applying a style also makes it the current one, so the next slot without a comment
              // starts with it. Confirming a comment sets only that slot's style.
              m_sheet.SetCommentStyle(i, style);
              m_sheet.SetCurrentStyle(style);
            });
    connect(m_form4.get(), &CommentDialog::Confirmed, this,
            [this](int i, const QString& text, const CommentStyle& style) {
              m_sheet.SetComment(i, text, style);
            });
  }
  const Slot& s = m_sheet.SlotAt(slot);
  // A slot with a comment keeps the style it was written in; an empty one is offered the current
  // style.
  const CommentStyle style = s.comment.isEmpty() ? m_sheet.CurrentStyle() : s.commentStyle;
  m_form4->Prepare(
      {slot, s.comment, style, m_sheet.CurrentStyle(), m_sheet.FrameCaption(), s.fileLabel});
}

void MainWindow::IDText_Click() {
  if (!m_form4) PrepareCommentWindow(0);  // never prepared: the first slot, with no comment
  m_runDialog(*m_form4);
  // Closing discards the window with its character limit; the next one starts afresh.
  m_form4.reset();
}

void MainWindow::SetPdfSaveDialog(std::unique_ptr<SaveFileDialog> dialog) {
  m_print->SetPdfSaveDialog(std::move(dialog));
}

void MainWindow::ID_Undo_Click() { m_sheet.Undo(); }

void MainWindow::ID_DryRun_Click() { m_print->DryRun(); }

void MainWindow::ID_Calibrate_Click() { m_print->Calibrate(); }

void MainWindow::ID_PdfSave_Click() { m_print->SavePdf(); }
