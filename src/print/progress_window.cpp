#include "print/progress_window.h"

#include "core/twips.h"

#include <QLabel>
#include <QPalette>

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("Formprogres"));
  setWindowTitle(QStringLiteral("印刷処理中・・・"));
  setFixedSize(TwipsToPixels(5070), TwipsToPixels(1200));
  setAutoFillBackground(true);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(windowPalette);

  m_label = new QLabel(QStringLiteral("印刷処理中です。しばらくお待ち下さい。"), this);
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setGeometry(TwipsRect(120, 360, 4935, 300));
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
