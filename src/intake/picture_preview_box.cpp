// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_preview_box.h"

#include <QPainter>

PicturePreviewBox::PicturePreviewBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAutoFillBackground(true);
}

void PicturePreviewBox::SetImage(const QImage& image) {
  m_image = image;
  update();
}

void PicturePreviewBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // A null image leaves just the background and the frame.
  if (m_image.isNull()) return;
  QPainter painter(this);
  const QRect inner = contentsRect();
  // The frame is already painted, so without this clip a 100-pixel-wide picture in a 100-pixel
  // box, whose inside is 98, would cover the right border.
  painter.setClipRect(inner);
  painter.drawImage(inner.topLeft(), m_image);
}
