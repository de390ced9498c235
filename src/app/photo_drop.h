// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QUrl;
class QWidget;

// Takes photo files dropped from a file manager onto the widgets it watches; a drop
// without any photo is refused, so the pointer shows that it cannot be dropped there.
class PhotoDrop : public QObject {
  Q_OBJECT

 public:
  struct Dropped {
    QList<QByteArray> photos;  // local JPEG and BMP files by their own bytes, in order
    QStringList refused;       // the other dropped items, each with the reason
  };
  // Called with the widget dropped onto (as watched) and what was dropped.
  using Taker = std::function<void(QWidget* target, const Dropped& dropped)>;

  explicit PhotoDrop(Taker take, QObject* parent = nullptr);

  void Watch(QWidget* widget);
  static Dropped DroppedPhotos(const QMimeData* data);
  // Whether any dropped item is named like a photo: enough while the pointer moves.
  static bool HasPhotoName(const QMimeData* data);
  // A local file's path as the bytes the URL encodes, which need not be UTF-8.
  static QByteArray NativePath(const QUrl& url);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Taker m_take;
};
