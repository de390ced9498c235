#pragma once

#include <QImage>
#include <QPushButton>

// A slot of the sheet frame. Holding a picture, it shows a small copy stretched as
// it will print, with the caption on a pale band over it; empty, a plain button.
class SlotButton : public QPushButton {
  Q_OBJECT

 public:
  explicit SlotButton(QWidget* parent = nullptr);

  // A null picture shows the caption alone. The small copy is made again only when
  // the picture, the button's size or the screen's pixel ratio changes.
  void ShowPicture(const QImage& picture);
  // In device pixels of the screen the button is on.
  const QImage& Thumbnail() const { return m_thumbnail; }
  // How many times the small copy was made; a redraw alone makes none.
  int ThumbnailsMade() const { return m_made; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect PictureRect() const;
  void MakeThumbnail();

  QImage m_picture;  // shared with the slot, never copied
  QImage m_thumbnail;
  qreal m_ratio = 0;
  int m_made = 0;
};
