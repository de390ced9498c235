#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

// Takes photo files dropped from a file manager onto the widgets it watches; anything
// else is refused, so the pointer shows that it cannot be dropped there.
class PhotoDrop : public QObject {
  Q_OBJECT

 public:
  // Called with the widget dropped onto (as watched) and the photo's path.
  using Taker = std::function<void(QWidget* target, const QString& path)>;

  explicit PhotoDrop(Taker take, QObject* parent = nullptr);

  void Watch(QWidget* widget);
  // The first local JPEG or BMP file among the dropped ones; empty when none.
  static QString DroppedPhoto(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Taker m_take;
};
