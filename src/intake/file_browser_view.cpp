// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/file_browser_view.h"
#include "core/translated.h"

#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "widgets/accessible_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {

// The folder list is disabled only with the whole main window (an open preview), which
// keeps its look then.
QIcon SameWhenDisabled(const QIcon& icon, const QSize& size) {
  const QPixmap image = icon.pixmap(size);
  QIcon result;
  result.addPixmap(image, QIcon::Normal);
  result.addPixmap(image, QIcon::Disabled);
  return result;
}

// Qt's own folder picture, read as PNG by name: left to find the format itself, the
// reader would load every image plug-in first.
QIcon QtFolderIcon(bool open) {
  QImageReader reader(
      open ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-16.png")
           : QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-16.png"),
      "png");
  reader.setAutoDetectImageFormat(false);
  QIcon icon;
  const QImage image = reader.read();
  if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

// Whether a row of the folder list shows an open folder, and how deep it is.
constexpr int kOpenRole = Qt::UserRole + 1;
constexpr int kDepthRole = Qt::UserRole + 2;

}  // namespace

FileBrowserView::FileBrowserView(FileBrowser& browser, PictureIntake& intake, QWidget* parent)
    : QObject(parent),
      m_browser(browser),
      m_intake(intake),
      m_drive1(new NamedComboBox(parent)),
      m_dir1(new QListWidget(parent)),
      m_file1(new QListWidget(parent)) {
  m_drive1->setObjectName(QStringLiteral("Drive1"));
  m_dir1->setObjectName(QStringLiteral("Dir1"));
  m_file1->setObjectName(QStringLiteral("File1"));
  m_file1->setToolTip(Translated("zunela", "ファイルを選択します。"));
  m_file1->setSelectionMode(QAbstractItemView::SingleSelection);
  // One line of text per row: the view need not measure every row of a large folder.
  m_dir1->setUniformItemSizes(true);
  m_file1->setUniformItemSizes(true);

  connect(m_drive1, &QComboBox::activated, this,
          [this](int index) { m_browser.Drive1_Change(index); });
  // Activation is a double click, Return or keypad Enter; Space opens too (eventFilter),
  // so that the job can be done from the keyboard.
  connect(m_dir1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { m_browser.Dir1_DoubleClick(m_dir1->row(item)); });
  m_dir1->installEventFilter(this);
  // Rows are fitted to the list's width instead (FitFolderRows).
  m_dir1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(m_file1, &QListWidget::itemSelectionChanged, this,
          &FileBrowserView::OnFileSelectionChanged);
  connect(&m_browser, &FileBrowser::Changed, this, &FileBrowserView::Refresh);
  connect(&m_intake, &PictureIntake::SelectionCleared, m_file1, &QListWidget::clearSelection);
  m_openFolder = SameWhenDisabled(QtFolderIcon(true), FolderIconSize());
  m_closedFolder = SameWhenDisabled(QtFolderIcon(false), FolderIconSize());
  Refresh();
}

bool FileBrowserView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_dir1 && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
    FitFolderRows();
  if (watched == m_dir1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
        m_dir1->currentRow() >= 0) {
      m_browser.Dir1_DoubleClick(m_dir1->currentRow());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The tree is drawn by indenting names two spaces a level. Deep down, on a card's
// DCIM folder or on a scaled screen, the indent gives way first, then the name is
// shortened in its middle, so that no row runs under the list's edge.
void FileBrowserView::FitFolderRows() {
  const QFontMetrics metrics(m_dir1->font());
  const int scrollBar = m_dir1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_dir1);
  const int room = m_dir1->width() - 2 * m_dir1->frameWidth() - scrollBar -
                   FolderIconSize().width() - 3 * metrics.averageCharWidth();
  const int space = std::max(1, metrics.horizontalAdvance(u' '));
  for (int row = 0; row < m_dir1->count(); ++row) {
    QListWidgetItem* item = m_dir1->item(row);
    const QString name = item->data(Qt::AccessibleTextRole).toString();
    const int wanted = item->data(kDepthRole).toInt() * 2;
    const int fits = std::clamp((room - metrics.horizontalAdvance(name)) / space, 0, wanted);
    const bool whole = metrics.horizontalAdvance(name) <= room;
    const QString shown =
        QString(fits, u' ') + (whole ? name : metrics.elidedText(name, Qt::ElideMiddle, room));
    if (item->text() != shown) item->setText(shown);
    item->setToolTip(whole ? QString() : name);
  }
}

QSize FileBrowserView::FolderIconSize() const {
  const int small = m_dir1->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_dir1);
  return m_dir1->iconSize().isValid() ? m_dir1->iconSize() : QSize(small, small);
}

void FileBrowserView::UseThemeFolderIcons() {
  QStyle* style = m_dir1->style();
  m_openFolder = SameWhenDisabled(style->standardIcon(QStyle::SP_DirOpenIcon), FolderIconSize());
  m_closedFolder =
      SameWhenDisabled(style->standardIcon(QStyle::SP_DirClosedIcon), FolderIconSize());
  for (int row = 0; row < m_dir1->count(); ++row) {
    QListWidgetItem* item = m_dir1->item(row);
    item->setIcon(item->data(kOpenRole).toBool() ? m_openFolder : m_closedFolder);
  }
}

void FileBrowserView::Refresh() {
  {
    const QSignalBlocker block(m_drive1);
    m_drive1->clear();
    for (const FileBrowser::Volume& v : m_browser.Volumes()) m_drive1->addItem(v.label);
    m_drive1->setCurrentIndex(m_browser.DriveIndex());
  }

  m_dir1->clear();
  for (const FileBrowser::FolderEntry& e : m_browser.FolderEntries()) {
    auto* item = new QListWidgetItem(e.open ? m_openFolder : m_closedFolder, e.name, m_dir1);
    item->setData(kDepthRole, e.depth);
    item->setData(Qt::UserRole, e.path);
    item->setData(kOpenRole, e.open);
    // Said without the indent that draws the tree.
    item->setData(Qt::AccessibleTextRole, e.name);
    if (e.open)
      item->setData(Qt::AccessibleDescriptionRole, Translated("zunela", "開いているフォルダ"));
  }
  FitFolderRows();
  if (m_browser.CurrentFolderRow() >= 0) m_dir1->setCurrentRow(m_browser.CurrentFolderRow());

  // Only a new folder rebuilds the file list, so a repaint never drops the selection.
  if (m_shownFolder != m_browser.FolderPath() || m_shownFiles != m_browser.Files()) {
    const bool sameFolder = m_shownFolder == m_browser.FolderPath();
    m_shownFolder = m_browser.FolderPath();
    m_shownFiles = m_browser.Files();
    const QList<QListWidgetItem*> selected = m_file1->selectedItems();
    if (!sameFolder || selected.isEmpty()) {
      m_file1->clear();
      m_file1->addItems(m_browser.Files());
      return;
    }
    // A photo copied into the open folder must not drop the one the user picked.
    const QString keep = selected.first()->text();
    QSignalBlocker block(m_file1);
    m_file1->clear();
    m_file1->addItems(m_browser.Files());
    const QList<QListWidgetItem*> again = m_file1->findItems(keep, Qt::MatchExactly);
    if (!again.isEmpty()) m_file1->setCurrentItem(again.first());
    block.unblock();
    if (again.isEmpty()) OnFileSelectionChanged();  // the picked file went away
  }
}

void FileBrowserView::OnFileSelectionChanged() {
  const QList<QListWidgetItem*> selected = m_file1->selectedItems();
  const int row = selected.isEmpty() ? -1 : m_file1->row(selected.first());
  m_intake.File1_Click(m_browser.FolderPath(), row, row < 0 ? QString() : selected.first()->text(),
                       m_browser.NativeFilePath(row));
}
