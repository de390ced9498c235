// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's ties to the desktop: photos opened from the command line or
// dropped from a file manager, lists that follow the disk, the keyboard, the screen.
#include "app/main_window.h"
#include "core/translated.h"

#include "app/main_window_design.h"
#include "app/photo_drop.h"
#include "app/photo_list_message.h"
#include "app/sheet_slot_button.h"
#include "core/messenger.h"
#include "core/twips.h"
#include "intake/browser_watch.h"
#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "page/slot_picture_preparer.h"
#include "print/print_resolution.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

const QString kPhotoNotListed =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "JPEG または BMP の写真ではないため開けません。"));
const QString kFolderNotOpened =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "フォルダを開けません。"));
const QString kNoEmptySlot =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "空いているスロットがありません"));

QIcon ProgramIcon() {
  const QIcon icon(QStringLiteral(":/zunela/zunela.svg"));
  // Without the SVG plug-in the installed theme icon stands in.
  return icon.availableSizes().isEmpty() && icon.pixmap(QSize(32, 32)).isNull()
             ? QIcon::fromTheme(QStringLiteral("zunela"))
             : icon;
}

}  // namespace

// After the first paint: rendering the SVG loads Qt's SVG plug-in and library, a few
// milliseconds the window can show without; the window manager takes the icon when it comes.
void MainWindow::ShowProgramIcon() { setWindowIcon(ProgramIcon()); }

void MainWindow::CreateDesktopLinks() {
  m_drop = new PhotoDrop(
      [this](QWidget* target, const PhotoDrop::Dropped& dropped) {
        TakeDroppedPhotos(target, dropped.photos, dropped.refused);
      },
      this);
  for (SheetSlotButton* slot : m_slot) m_drop->Watch(slot);
  m_drop->Watch(Control(QStringLiteral("File1")));
  m_drop->Watch(Control(QStringLiteral("Frame7")));
}

void MainWindow::TakeHandedPhotos(const QList<QByteArray>& photos, const QStringList& refused) {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (!photos.isEmpty() || !refused.isEmpty()) OpenPhotos(photos, refused);
}

void MainWindow::SetMountTable(const QString& path) {
  m_watch = std::make_unique<BrowserWatch>(*m_browser, path, [path] {
    QFile table(path);
    return table.open(QIODevice::ReadOnly) ? BrowserWatch::MountEntries(table.readAll())
                                           : QList<FileBrowser::MountedVolume>();
  });
}

QString MainWindow::LoadPhoto(const QByteArray& nativePath) {
  const qsizetype slash = nativePath.lastIndexOf('/');
  const QByteArray folder = slash <= 0 ? QByteArray("/") : nativePath.left(slash);
  const QByteArray name = nativePath.mid(slash + 1);
  auto* list = qobject_cast<QListWidget*>(Control(QStringLiteral("File1")));
  const auto find = [this, list, &name] {
    for (int i = 0; i < list->count(); ++i) {
      const QByteArray listed = m_browser->NativeFilePath(i);
      if (listed.mid(listed.lastIndexOf('/') + 1) == name) return i;
    }
    return -1;
  };
  // Photos given together mostly share a folder: it is listed again only when the
  // photo is not in the list already.
  int row = folder == m_browser->NativeFolderPath() ? find() : -1;
  if (row < 0) {
    const QString error = m_browser->OpenNativeFolder(folder);
    if (!error.isEmpty()) return kFolderNotOpened + u' ' + error;
    row = find();
  }
  if (row < 0) return kPhotoNotListed;
  list->setCurrentRow(row);
  list->scrollToItem(list->item(row));
  const bool loaded =
      m_intake->HasSelection() && m_intake->SelectedFileName() == list->item(row)->text();
  return loaded ? QString() : Translated("zunela", "読み込めません");
}

bool MainWindow::OpenPhoto(const QString& path) {
  const QByteArray native = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QString why = LoadPhoto(native);
  if (!why.isEmpty()) m_messenger.Inform(why + u'\n' + QFileInfo(path).fileName());
  return why.isEmpty();
}

void MainWindow::OpenPhotos(const QList<QByteArray>& photos, const QStringList& refused,
                            int firstSlot) {
  QStringList untaken = refused;
  int next = std::max(firstSlot, 0);
  const auto empty = [this](int i) { return m_sheet.SlotAt(i).visible && !m_sheet.Filled(i); };
  bool forced = firstSlot >= 0;  // the slot dropped onto takes the first photo as it is
  for (const QByteArray& photo : photos) {
    const QString name = QFile::decodeName(photo.mid(photo.lastIndexOf('/') + 1));
    while (!forced && next < kSlots && !empty(next)) ++next;
    if (next >= kSlots) {
      untaken.append(PhotoListLine(name, kNoEmptySlot));
      continue;
    }
    const QString why = LoadPhoto(photo);
    if (!why.isEmpty()) {
      untaken.append(PhotoListLine(name, why));
      continue;
    }
    Command2_Click(next);
    forced = false;
    ++next;
  }
  if (!untaken.isEmpty()) m_messenger.Inform(PhotoListMessage(untaken));
}

// Onto a slot: as a click on the file, then on the slot, and the next empty slots for
// the other photos. Elsewhere one photo is the click on the file; several fill the sheet.
void MainWindow::TakeDroppedPhotos(QWidget* target, const QList<QByteArray>& photos,
                                   const QStringList& refused) {
  activateWindow();
  const auto slot = std::find(m_slot.begin(), m_slot.end(), target);
  if (slot != m_slot.end()) {
    OpenPhotos(photos, refused, int(slot - m_slot.begin()));
  } else if (photos.size() == 1) {
    const QByteArray& photo = photos.first();
    const QString why = LoadPhoto(photo);
    QStringList untaken = refused;
    if (!why.isEmpty()) {
      untaken.append(PhotoListLine(QFile::decodeName(photo.mid(photo.lastIndexOf('/') + 1)), why));
    }
    if (!untaken.isEmpty()) m_messenger.Inform(PhotoListMessage(untaken));
  } else {
    OpenPhotos(photos, refused);
  }
}

void MainWindow::ShowSlotPictures() {
  const qint64 blank = Sheet::BlankPicture().cacheKey();
  for (int i = 0; i < kSlots; ++i) {
    // The photo's picture as decoded so far: a slot filled while its photo is still
    // being decoded shows it once the decode is in.
    const QImage picture = m_sheet.SlotAt(i).photo.Held();
    SheetSlotButton* button = m_slot[size_t(i)];
    button->ShowPicture(picture.cacheKey() == blank ? QImage() : picture);
    const std::optional<double> dpi = SlotPrintDpi(m_sheet, i);
    const QString note = dpi && *dpi < kSoftPrintDpi ? PrintDpiNote(*dpi) : QString();
    button->SetSoftPrintNote(note);
    const QString tip = design::Text(design::kSheetTip);
    button->setToolTip(note.isEmpty() ? tip : tip + u'\n' + note);
  }
}

void MainWindow::CreateKeyboard() {
  const struct {
    const char* item;
    QKeySequence keys;
  } shortcuts[] = {
      {"ID_Printstart", QKeySequence::Print},
      {"ID_Readme", QKeySequence::HelpContents},
  };
  for (const auto& s : shortcuts) {
    QAction* action = Item(QString::fromLatin1(s.item));
    action->setShortcut(s.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // reachable while its menu is closed
  }

  // Lists, then the sheet, then the sizes, the shift and the print button.
  QList<QWidget*> order{Control(QStringLiteral("Drive1")), Control(QStringLiteral("Dir1")),
                        Control(QStringLiteral("File1"))};
  for (SheetSlotButton* slot : m_slot) order << slot;
  for (QLineEdit* box : m_sizeBox) order << box;
  for (int cls = 0; cls < 3; ++cls) order << Control(QStringLiteral("Command7_%1").arg(cls));
  order << Control(QStringLiteral("Check2"));
  for (QLineEdit* box : m_shiftBox) order << box;
  order << Control(QStringLiteral("Command1"));
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));
}

// Shift+F10 or the menu key on a focused slot opens its pop-up, as a right click does.
bool MainWindow::SlotKey(int index, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    if (menu->reason() != QContextMenuEvent::Keyboard) return false;
    if (m_keyPopupShown) {  // the key itself has opened it already
      m_keyPopupShown = false;
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    m_keyPopupShown = false;
    if (!menuKey && !shiftF10) return false;
    m_keyPopupShown = true;
  } else {
    return false;
  }
  QPushButton* button = m_slot[size_t(index)];
  const QPoint at = button->mapToGlobal(button->rect().center());
  Command2_MouseDown(index, Qt::RightButton);
  Command2_MouseUp(index, Qt::RightButton, at);
  return true;
}

double MainWindow::ScreenTwipsPerPixel() const {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return kTwipsPerPixel;
  return TwipsPerDevicePixel(screen->logicalDotsPerInch(), devicePixelRatioF());
}

void MainWindow::ApplyScreen() {
  m_intake->SetTwipsPerPixel(ScreenTwipsPerPixel());
  // The preview opens on the same screen: its pictures are prepared in its pixels.
  m_prepared->SetPixelRatio(devicePixelRatioF());
}

void MainWindow::FollowScreen() {
  ApplyScreen();
  if (m_followingScreen || windowHandle() == nullptr) return;
  m_followingScreen = true;
  connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
    ApplyScreen();
    if (screen)
      connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { ApplyScreen(); });
  });
}

bool MainWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      FollowScreen();
      break;
    case QEvent::WindowActivate:
      // Cheap: the mount table is a few lines and the folder one listing.
      if (m_watch) m_watch->Check();
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}
