// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/progress_window.h"

#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWindow>

namespace {

const QColor kDesignColour(192, 192, 192);
// How long Show waits for the window system to expose the window before drawing goes on.
constexpr int kExposeWaitMs = 500;
constexpr int kWakeMs = 10;

constexpr ControlDesign kLabel{
    "Label1", 120, 360,
    4935,     300, QT_TRANSLATE_NOOP("zunela", "印刷処理中です。しばらくお待ち下さい。"),
    nullptr};

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  SetUpWindow(*this,
              {"Formprogres", QT_TRANSLATE_NOOP("zunela", "印刷処理中・・・"), 5070, 1200, 0});
  setAutoFillBackground(true);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kDesignColour);
  setPalette(windowPalette);

  m_label = static_cast<QLabel*>(design::MakeControl(kLabel, this));
  QFont font = DesignFont(12);
  font.setBold(true);
  m_label->setFont(font);
  m_label->setAutoFillBackground(true);
  SetLabelColour(kDesignColour);
}

void ProgressWindow::Show() {
  // Every job starts from the design colour, not from where the last one ended.
  SetLabelColour(kDesignColour);
  show();
  raise();
  // The job does not return to the event loop, and a window shown a moment ago is not
  // exposed yet: wait, within a bound, until the window system has mapped it.
  QElapsedTimer waited;
  waited.start();
  QTimer wake;
  wake.start(kWakeMs);  // so that the wait below never outlasts its bound
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  repaint();
  PassEventsWithoutInput();
}

void ProgressWindow::Step(const QColor& colour) {
  SetLabelColour(colour);
  repaint();
  PassEventsWithoutInput();
}

void ProgressWindow::SetLabelColour(const QColor& colour) {
  QPalette labelPalette = m_label->palette();
  labelPalette.setColor(QPalette::Window, colour);
  m_label->setPalette(labelPalette);
}

void ProgressWindow::PassEventsWithoutInput() {
  // Expose and paint events of this and the other windows, and the flush to the
  // screen; clicks and keys stay queued until the job is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::Close() { close(); }

QColor ProgressWindow::LabelColour() const { return m_label->palette().color(QPalette::Window); }
