// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

// A slot button of the sheet frame. Its caption, the class character and the file
// name, wraps onto as many lines as the button holds and is cut with an ellipsis
// only at the end, so that the class and the start of the name always show.
// Holding a picture, it shows a small copy stretched as it will print, with the
// caption on a pale band at its foot.
class SheetSlotButton : public QPushButton {
  Q_OBJECT

 public:
  explicit SheetSlotButton(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  QString Caption() const { return m_caption; }

  // The lines a caption is drawn in within `area`: wrapped at word boundaries or,
  // for a name without any, anywhere; the last line that fits ends in an ellipsis
  // when text is left over. Empty when not even one line fits.
  static QStringList CaptionLines(const QString& caption, const QFont& font, QSize area);
  // The lines this button shows now.
  QStringList ShownLines() const;

  // A null picture shows the caption alone. The small copy is made again only when
  // the picture, the button's size or the screen's pixel ratio changes.
  void ShowPicture(const QImage& picture);
  // A slot that prints soft carries a note (its tooltip's second line) and a small
  // mark in its picture's corner; an empty note takes both away.
  void SetSoftPrintNote(const QString& note);
  QString SoftPrintNote() const { return m_softNote; }
  // Where the mark is drawn, in the button's pixels.
  QRect SoftPrintMark() const;

  // In device pixels of the screen the button is on.
  const QImage& Thumbnail() const { return m_thumbnail; }
  // How many times the small copy was made; a redraw alone makes none.
  int ThumbnailsMade() const { return m_made; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect TextArea() const;
  QRect PictureRect() const;
  void MakeThumbnail();
  void DrawSoftPrintMark(QPainter& painter) const;
  void DrawFocusFrame(QPainter& painter) const;

  QImage m_picture;  // shared with the slot, never copied
  QImage m_thumbnail;
  qreal m_ratio = 0;
  int m_made = 0;

  QString m_caption;
  QString m_softNote;
};
