#include "preview/cancel_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "core/twips.h"

CancelWindow::CancelWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Formcancel"));
  setWindowTitle(QStringLiteral("Zunela "));
  setFixedSize(TwipsToPixels(3810), TwipsToPixels(1305));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  m_label = new QLabel(QStringLiteral("プレビュー処理中・・・"), this);
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setGeometry(TwipsRect(240, 240, 3375, 375));

  m_cancel = new QPushButton(QStringLiteral("中止"), this);
  m_cancel->setObjectName(QStringLiteral("Command1"));
  m_cancel->setGeometry(TwipsRect(1320, 720, 1095, 495));
  connect(m_cancel, &QPushButton::clicked, this, &CancelWindow::CancelRequested);
}

void CancelWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by its close box means the same as 中止.
  Q_EMIT CancelRequested();
  QWidget::closeEvent(event);
}
