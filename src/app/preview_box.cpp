/*
 * Keeps one picture and repaints it over the whole widget whenever a new one is set; a null
 * picture draws nothing.
 */
#include "app/preview_box.h"

#include <QPainter>

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {}

void PreviewBox::SetPicture(const QImage& picture) {
  m_picture = picture;
  update();
}

void PreviewBox::paintEvent(QPaintEvent* /*event*/) {
  if (m_picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), m_picture);
}
