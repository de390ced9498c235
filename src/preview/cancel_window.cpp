// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview/cancel_window.h"

#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

// Builds a small white window with a label and a button, and turns both a click on the button and
// the closing of the window into the one signal CancelRequested, so that its owner has a single
// event to handle.
constexpr ControlDesign kLabel{
    "Label1", 240, 240, 3375, 375, QT_TRANSLATE_NOOP("zunela", "プレビュー処理中・・・"), nullptr};
constexpr ControlDesign kCancel{
    "Command1", 1320, 720, 1095, 495, QT_TRANSLATE_NOOP("zunela", "中止"), nullptr};

}  // namespace

CancelWindow::CancelWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  SetUpWindow(*this, {"Formcancel", "Zunela ", 3810, 1305, 0});
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  // Both casts are unchecked: MakeControl has to return a QLabel for kLabel and a QPushButton for
  // kCancel.
  m_label = static_cast<QLabel*>(design::MakeControl(kLabel, this));
  m_cancel = static_cast<QPushButton*>(design::MakeControl(kCancel, this));
  connect(m_cancel, &QPushButton::clicked, this, &CancelWindow::CancelRequested);
}

void CancelWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by its close box means the same as 中止.
  Q_EMIT CancelRequested();
  QWidget::closeEvent(event);
}
