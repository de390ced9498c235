// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/photo_drop.h"
#include "core/translated.h"

#include "app/photo_list_message.h"
#include "core/regular_file.h"
#include "intake/file_browser.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>

// Filters the drag and drop events of the watched widgets and hands each accepted drop to the
// taker given here. During a drag, HasPhotoName decides from names and a quick look for folders
// and FIFOs; on the drop itself, DroppedPhotos sorts the items into photos and refusals with
// reasons. Both go through NativePath, so the file system is asked with the bytes the URL carries.
// The taker is also called when everything was refused, so that it can tell the reasons.
PhotoDrop::PhotoDrop(Taker take, QObject* parent) : QObject(parent), m_take(std::move(take)) {}

void PhotoDrop::Watch(QWidget* widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
  // A list receives drops on its viewport, not on itself.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
    area->viewport()->setAcceptDrops(true);
    area->viewport()->installEventFilter(this);
  }
}

QByteArray PhotoDrop::NativePath(const QUrl& url) {
  // toLocalFile() decodes as UTF-8 and would turn other bytes into replacement marks.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // Latin-1 maps each byte to one character and back, so cleanPath works on text while the bytes
  // survive: %82%A0 returns as 0x82 0xA0. Cleaning also drops a trailing slash, without which a
  // folder "/a/b/" would have an empty name in DroppedPhotos.
  return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

bool PhotoDrop::HasPhotoName(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) {
    if (!url.isLocalFile()) return false;
    if (FileBrowser::IsPictureName(url.fileName())) return true;
    // A folder or a FIFO is taken too, to be told by name rather than ignored.
    struct stat info {};
    // lstat does not follow links, so a link to a folder does not count as a folder here.
    return ::lstat(NativePath(url).constData(), &info) == 0 &&
           (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode));
  });
}

PhotoDrop::Dropped PhotoDrop::DroppedPhotos(const QMimeData* data) {
  Dropped dropped;
  if (data == nullptr || !data->hasUrls()) return dropped;
  const QList<QUrl> urls = data->urls();
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) {
      dropped.refused.append(PhotoListLine(
          url.toDisplayString(), Translated("zunela", "ローカルのファイルではありません")));
      continue;
    }
    const QByteArray native = NativePath(url);
    const QString name = QFile::decodeName(native.mid(native.lastIndexOf('/') + 1));
    struct stat info {};
    // The kind is tested before the name, so a folder called "a.jpg" is refused as a folder. When
    // lstat fails, the item goes on to the name and regular-file tests.
    const bool known = ::lstat(native.constData(), &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
      dropped.refused.append(PhotoListLine(name, Translated("zunela", "フォルダです")));
    } else if (known && S_ISFIFO(info.st_mode)) {
      dropped.refused.append(PhotoListLine(name, Translated("zunela", "ファイルではありません")));
    } else if (!FileBrowser::IsPictureName(name)) {
      dropped.refused.append(
          PhotoListLine(name, Translated("zunela", "JPEG または BMP の写真ではありません")));
    } else if (!IsRegularFile(native)) {
      dropped.refused.append(PhotoListLine(name, Translated("zunela", "ファイルではありません")));
    } else {
      dropped.photos.append(native);
    }
  }
  return dropped;
}

bool PhotoDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    if (area && area->viewport() == widget) widget = area;  // the list, not its viewport
  }
  // Qt derives the drag-enter and drag-move events from QDropEvent, so the cast holds for all
  // three types.
  auto* drop = static_cast<QDropEvent*>(event);
  // While the pointer moves only the names are looked at; the drop looks at the files.
  const bool taken = type == QEvent::Drop ? true : HasPhotoName(drop->mimeData());
  const Dropped dropped = type == QEvent::Drop ? DroppedPhotos(drop->mimeData()) : Dropped();
  // A disabled window (the preview is open) takes nothing.
  if (!taken || (type == QEvent::Drop && dropped.photos.isEmpty() && dropped.refused.isEmpty()) ||
      widget == nullptr || !widget->isEnabled() || !widget->window()->isEnabled()) {
    drop->ignore();
    // True ends the event here, so the widget's own drop handling does not see it.
    return true;
  }
  // Reported as a copy whatever the source proposed, so the source has no move to complete by
  // deleting its file.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) m_take(widget, dropped);
  return true;
}
