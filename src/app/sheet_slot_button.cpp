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

}  // namespace

SheetSlotButton::SheetSlotButton(QWidget* parent) : QPushButton(parent) {}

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

  QTextLayout layout(caption, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    if (lines.size() + 1 == maxLines) {
      const QString rest = caption.mid(line.textStart());
      lines << metrics.elidedText(rest, Qt::ElideRight, area.width());
      break;
    }
    lines << caption.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

QStringList SheetSlotButton::ShownLines() const {
  return CaptionLines(m_caption, font(), TextArea().size());
}

QRect SheetSlotButton::TextArea() const { return rect().adjusted(kPadX, kPadY, -kPadX, -kPadY); }

void SheetSlotButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();  // the bevel only; the caption is drawn below in its lines
  painter.drawControl(QStyle::CE_PushButton, option);

  const QStringList lines = ShownLines();
  if (lines.isEmpty()) return;
  const QRect area = TextArea();
  const int spacing = fontMetrics().lineSpacing();
  const int top = area.top() + (area.height() - spacing * int(lines.size())) / 2;
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  for (int i = 0; i < int(lines.size()); ++i) {
    const QRect row(area.left(), top + i * spacing, area.width(), spacing);
    painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
  }
}
