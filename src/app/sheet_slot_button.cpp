// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sheet_slot_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace {

// Room between the bevel and the text.
constexpr int kPadX = 3;
constexpr int kPadY = 2;
constexpr int kInset = 3;  // a picture sits inside the bevel
const QColor kCaptionBand(255, 255, 255, 210);
constexpr int kMarkSize = 12;
const QColor kMarkFill(240, 160, 0);
constexpr int kFocusWidth = 2;
constexpr QChar kBreakHere(0x200B);  // zero-width space: a line may break here

}  // namespace

SheetSlotButton::SheetSlotButton(QWidget* parent) : QPushButton(parent) {
  setProperty("keepsItsWidth", true);  // the caption wraps and is cut with … inside it
}

// Keeps the caption twice: raw in m_caption, which is what gets measured and drawn, and escaped as
// the button's own text. "A&B" becomes "A&&B" only in the latter, so painting must not take its
// text from text().
void SheetSlotButton::SetCaption(const QString& caption) {
  m_caption = caption;
  QString text = caption;
  setText(text.replace(u'&', QStringLiteral("&&")));  // a file name is not a mnemonic
  update();
}

QStringList SheetSlotButton::CaptionLines(const QString& caption, const QFont& font, QSize area) {
  const QFontMetrics metrics(font);
  const int maxLines = area.width() > 0 ? area.height() / metrics.lineSpacing() : 0;
  if (caption.isEmpty() || maxLines < 1) return {};

  // A file name has no spaces: it may break after its dots, underscores and hyphens
  // first, and only where none fits inside a word.
  QString text;
  for (const QChar c : caption) {
    text += c;
    if (c == u'.' || c == u'_' || c == u'-') text += kBreakHere;
  }
  const auto shown = [](QString piece) { return piece.remove(kBreakHere); };
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    if (lines.size() + 1 == maxLines) {
      const QString rest = shown(text.mid(line.textStart()));
      lines << metrics.elidedText(rest, Qt::ElideRight, area.width());
      break;
    }
    lines << shown(text.mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  return lines;
}

QStringList SheetSlotButton::ShownLines() const {
  return CaptionLines(m_caption, font(), TextArea().size());
}

QRect SheetSlotButton::TextArea() const { return rect().adjusted(kPadX, kPadY, -kPadX, -kPadY); }

QRect SheetSlotButton::PictureRect() const {
  return rect().adjusted(kInset, kInset, -kInset, -kInset);
}

void SheetSlotButton::ShowPicture(const QImage& picture) {
  // Equal cache keys mean the same image data, so handing over the same picture again costs
  // neither a new thumbnail nor a repaint.
  if (picture.cacheKey() == m_picture.cacheKey() && picture.isNull() == m_picture.isNull()) return;
  m_picture = picture;
  MakeThumbnail();
  update();
}

void SheetSlotButton::SetSoftPrintNote(const QString& note) {
  if (note == m_softNote) return;
  m_softNote = note;
  update();
}

QRect SheetSlotButton::SoftPrintMark() const {
  const QRect picture = PictureRect();
  // QRect::right() is the last pixel inside, hence the + 1. In a button 80 wide the picture spans
  // 3 to 76 and the mark starts at 76 + 1 - 12 - 1 = 64, leaving one pixel free at the edge.
  return QRect(picture.right() + 1 - kMarkSize - 1, picture.top() + 1, kMarkSize, kMarkSize);
}

void SheetSlotButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  // Both sides are in device pixels, because QImage::size() ignores the pixel ratio set on the
  // thumbnail.
  if (!m_picture.isNull() && PictureRect().size() * devicePixelRatioF() != m_thumbnail.size()) {
    MakeThumbnail();
  }
}

void SheetSlotButton::MakeThumbnail() {
  // Recorded before the early return, so that paintEvent does not see an outdated ratio and retry
  // at each repaint when there is no room for a thumbnail.
  m_ratio = devicePixelRatioF();
  const QSize target = (QSizeF(PictureRect().size()) * m_ratio).toSize();
  if (m_picture.isNull() || target.isEmpty()) {
    m_thumbnail = QImage();
    return;
  }
  // A quick pass down to twice the size, then a smooth one: a camera photo is a
  // hundred times larger than the button, and smoothing all of it would take long.
  const QSize coarse = target * 2;
  // Both sides must exceed the coarse size; otherwise the quick pass would enlarge one of them. A
  // picture area of 74 x 54 at ratio 1.5 gives a target of 111 x 81 and a coarse size of 222 x
  // 162.
  const QImage source =
      m_picture.width() > coarse.width() && m_picture.height() > coarse.height()
          ? m_picture.scaled(coarse, Qt::IgnoreAspectRatio, Qt::FastTransformation)
          : m_picture;
  m_thumbnail = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Makes the painter draw the copy at the logical size of PictureRect() instead of its larger
  // device size.
  m_thumbnail.setDevicePixelRatio(m_ratio);
  ++m_made;
}

// A warning triangle with an exclamation mark: seen at a glance, small enough to
// leave the picture readable.
void SheetSlotButton::DrawSoftPrintMark(QPainter& painter) const {
  const QRectF r = SoftPrintMark();
  const QPolygonF triangle{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
  // Saved and restored so that the antialiasing, pen and brush do not carry over to the caption
  // drawn afterwards.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(kMarkFill);
  painter.drawPolygon(triangle);
  painter.setPen(QPen(Qt::black, 1.5));
  const double x = r.center().x();
  painter.drawLine(QPointF(x, r.top() + r.height() * 0.35), QPointF(x, r.top() + r.height() * 0.7));
  painter.drawPoint(QPointF(x, r.top() + r.height() * 0.85));
  painter.restore();
}

void SheetSlotButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();  // the bevel only; the caption is drawn below in its lines
  painter.drawControl(QStyle::CE_PushButton, option);

  const bool picture = !m_picture.isNull();
  if (picture) {
    if (m_ratio != devicePixelRatioF()) MakeThumbnail();  // moved to another screen
    painter.drawImage(PictureRect().topLeft(), m_thumbnail);
    if (!m_softNote.isEmpty()) DrawSoftPrintMark(painter);
  }
  const QStringList lines = ShownLines();
  const QRect area = TextArea();
  const int spacing = fontMetrics().lineSpacing();
  const int height = spacing * int(lines.size());
  // Over a picture the caption sits at its foot, so that most of the picture shows.
  const int top = picture ? area.bottom() + 1 - height : area.top() + (area.height() - height) / 2;
  if (picture && !lines.isEmpty()) {
    painter.fillRect(
        QRect(PictureRect().left(), top, PictureRect().width(), height) & PictureRect(),
        kCaptionBand);
  }
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  for (int i = 0; i < int(lines.size()); ++i) {
    const QRect row(area.left(), top + i * spacing, area.width(), spacing);
    painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
  }
  if (hasFocus()) DrawFocusFrame(painter);
}

// The style's dotted focus line is lost on the grey face and on photos: a solid frame in
// the selection colour with a white line inside shows on either.
void SheetSlotButton::DrawFocusFrame(QPainter& painter) const {
  const QRectF frame = QRectF(PictureRect()).adjusted(1, 1, -1, -1);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusWidth));
  painter.drawRect(frame);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(frame.adjusted(1.5, 1.5, -1.5, -1.5));
  painter.restore();
}
