#include "print/progress_window.h"

#include "core/twips.h"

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

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("Formprogres"));
  setWindowTitle(QStringLiteral("印刷処理中・・・"));
  setFixedSize(TwipsToPixels(5070), TwipsToPixels(1200));
  setAutoFillBackground(true);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kDesignColour);
  setPalette(windowPalette);

  m_label = new QLabel(QStringLiteral("印刷処理中です。しばらくお待ち下さい。"), this);
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setGeometry(TwipsRect(120, 360, 4935, 300));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSize(12);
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
