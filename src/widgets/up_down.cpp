// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/up_down.h"

#include <QToolButton>

// Stacks two arrow buttons in one widget and turns their clicks into Stepped(+1) or Stepped(-1).
UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
  m_up->setObjectName(QStringLiteral("up"));
  m_down->setObjectName(QStringLiteral("down"));
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {m_up, m_down}) {
    // A held button keeps clicking and so keeps stepping; NoFocus leaves the keyboard where it
    // was.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_up, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(+1); });
  connect(m_down, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(-1); });
}

void UpDown::resizeEvent(QResizeEvent* /*event*/) {
  // The lower button takes the spare pixel of an odd height: 17 splits into 8 and 9.
  const int half = height() / 2;
  m_up->setGeometry(0, 0, width(), half);
  m_down->setGeometry(0, half, width(), height() - half);
}
