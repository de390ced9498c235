#include "app/slot_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kInset = 3;  // inside the button's bevel
const QColor kCaptionBand(255, 255, 255, 210);

}  // namespace

SlotButton::SlotButton(QWidget* parent) : QPushButton(parent) {}

QRect SlotButton::PictureRect() const { return rect().adjusted(kInset, kInset, -kInset, -kInset); }

void SlotButton::ShowPicture(const QImage& picture) {
  if (picture.cacheKey() == m_picture.cacheKey() && picture.isNull() == m_picture.isNull()) return;
  m_picture = picture;
  MakeThumbnail();
  update();
}

void SlotButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  if (!m_picture.isNull() && PictureRect().size() * devicePixelRatioF() != m_thumbnail.size()) {
    MakeThumbnail();
  }
}

void SlotButton::MakeThumbnail() {
  m_ratio = devicePixelRatioF();
  const QSize target = (QSizeF(PictureRect().size()) * m_ratio).toSize();
  if (m_picture.isNull() || target.isEmpty()) {
    m_thumbnail = QImage();
    return;
  }
  // A quick pass down to twice the size, then a smooth one: a camera photo is a
  // hundred times larger than the button, and smoothing all of it would take long.
  const QSize coarse = target * 2;
  const QImage source =
      m_picture.width() > coarse.width() && m_picture.height() > coarse.height()
          ? m_picture.scaled(coarse, Qt::IgnoreAspectRatio, Qt::FastTransformation)
          : m_picture;
  m_thumbnail = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  m_thumbnail.setDevicePixelRatio(m_ratio);
  ++m_made;
}

void SlotButton::paintEvent(QPaintEvent* event) {
  if (m_picture.isNull()) {
    QPushButton::paintEvent(event);
    return;
  }
  if (m_ratio != devicePixelRatioF()) MakeThumbnail();  // moved to another screen

  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  const QRect area = PictureRect();
  painter.drawImage(area.topLeft(), m_thumbnail);
  if (caption.isEmpty()) return;
  // At the foot, so that most of the picture stays in view.
  constexpr int kFlags =
      Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWrapAnywhere | Qt::TextShowMnemonic;
  const QRect textArea = area.adjusted(2, 1, -2, -1);
  const QRect used = painter.fontMetrics().boundingRect(textArea, kFlags, caption);
  painter.fillRect(used.adjusted(-2, 0, 2, 0) & area, kCaptionBand);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(textArea, kFlags, caption);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = area;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}
