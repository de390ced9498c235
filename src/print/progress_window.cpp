#include "print/progress_window.h"

#include <QLabel>
#include <QPalette>

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr QSize kClientTwips(5070, 1200);
constexpr QRect kLabelTwips(120, 360, 4935, 300);

QRect Pixels(const QRect& twips) {
  return QRect(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel,
               twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
}
}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("Formprogres"));
  setWindowTitle(QStringLiteral("印刷処理中・・・"));
  setFixedSize(kClientTwips / kTwipsPerPixel);
  setAutoFillBackground(true);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(windowPalette);

  m_label = new QLabel(QStringLiteral("印刷処理中です。しばらくお待ち下さい。"), this);
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setGeometry(Pixels(kLabelTwips));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSize(12);
  font.setBold(true);
  m_label->setFont(font);
  m_label->setAutoFillBackground(true);
}

void ProgressWindow::Show() {
  show();
  // The job never returns to the event loop, so the window paints itself now.
  repaint();
}

void ProgressWindow::Step(const QColor& colour) {
  QPalette labelPalette = m_label->palette();
  labelPalette.setColor(QPalette::Window, colour);
  m_label->setPalette(labelPalette);
  repaint();
}

void ProgressWindow::Close() { close(); }

QColor ProgressWindow::LabelColour() const { return m_label->palette().color(QPalette::Window); }
