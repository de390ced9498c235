#include "app/photo_drop.h"

#include "intake/file_browser.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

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

QString PhotoDrop::DroppedPhoto(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (file.isFile() && FileBrowser::IsPictureName(file.fileName())) {
      return file.absoluteFilePath();
    }
  }
  return {};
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
  auto* drop = static_cast<QDropEvent*>(event);
  const QString photo = DroppedPhoto(drop->mimeData());
  // A disabled window (the preview is open) takes nothing.
  if (photo.isEmpty() || widget == nullptr || !widget->isEnabled() ||
      !widget->window()->isEnabled()) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) m_take(widget, photo);
  return true;
}
