// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview/preview_window.h"

#include "core/twips.h"
#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace {

// Picture1 sits at 120, 120 and takes the preview's size; the buttons keep their places
// whatever the paper.
constexpr ControlDesign kPicture{
    "Picture1", 120, 120, 0, 0, nullptr, QT_TRANSLATE_NOOP("zunela", "プレビュー画面")};
constexpr ControlDesign kPrint{"Command1",
                               5400,
                               3600,
                               1100,
                               500,
                               QT_TRANSLATE_NOOP("zunela", "印刷開始"),
                               QT_TRANSLATE_NOOP("zunela", "印刷を開始します。")};
constexpr ControlDesign kSave{"Command3",
                              5400,
                              4320,
                              1100,
                              495,
                              QT_TRANSLATE_NOOP("zunela", "BMP保存"),
                              QT_TRANSLATE_NOOP("zunela", "プレビュー画面をBMP保存します。")};
constexpr ControlDesign kOverflow{
    "Command4",
    5400,
    5040,
    1095,
    495,
    QT_TRANSLATE_NOOP("zunela", "はみだしCheck"),
    QT_TRANSLATE_NOOP("zunela", "プリンタの物理的な印刷不可範囲を赤線で表示します。")};
constexpr ControlDesign kClose{"Command2",
                               5400,
                               5760,
                               1100,
                               500,
                               QT_TRANSLATE_NOOP("zunela", "終了"),
                               QT_TRANSLATE_NOOP("zunela", "プレビューを終了します。")};

}  // namespace

// The controls are made first, then the tab order and the connections that use them. The closing
// Refresh gives the picture its first image and size.
PreviewWindow::PreviewWindow(QColor background, QWidget* parent)
    : QWidget(parent, Qt::Window), m_canvas(background) {
  // The buttons are sized for this font; a wider system font would clip はみだしCheck.
  SetUpWindow(*this, {"Form3", QT_TRANSLATE_NOOP("zunela", "印刷プレビュー"), 0, 0, 9});

  // The design's size is 0 by 0, so the label depends on Refresh for its real extent.
  m_picture = static_cast<QLabel*>(design::MakeControl(
      kPicture, this, [](QWidget* parent) -> QWidget* { return new QLabel(parent); }));
  m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  m_print = AddButton(kPrint);
  m_save = AddButton(kSave);
  m_overflow = AddButton(kOverflow);
  m_close = AddButton(kClose);
  // Each call links one pair, so the three must run in this order to build the chain print, close,
  // save, overflow. It differs from the places on screen, where close comes last.
  setTabOrder(m_print, m_close);
  setTabOrder(m_close, m_save);
  setTabOrder(m_save, m_overflow);

  // These three clicks are passed on signal to signal, with no work done here. Only the close
  // button acts on the window itself, and it reaches closeEvent that way.
  connect(m_print, &QPushButton::clicked, this, &PreviewWindow::PrintClicked);
  connect(m_save, &QPushButton::clicked, this, &PreviewWindow::SaveClicked);
  connect(m_overflow, &QPushButton::clicked, this, &PreviewWindow::OverflowClicked);
  connect(m_close, &QPushButton::clicked, this, &QWidget::close);
  Refresh();
}

// The cast relies on MakeControl building a QPushButton when it is given no maker function, unlike
// the call for the picture.
QPushButton* PreviewWindow::AddButton(const ControlDesign& design) {
  auto* b = static_cast<QPushButton*>(design::MakeControl(design, this));
  const QString caption = b->text();
  // The layout was drawn for a narrower font; a caption must stay readable.
  const int needed = b->fontMetrics().horizontalAdvance(caption) + 12;
  // Only widens: a caption 90 pixels wide needs 102, so a narrower button grows to 102 and one of
  // 110 stays as it is. The left edge holds, so the growth goes to the right.
  if (needed > b->width()) b->resize(needed, b->height());
  return b;
}

// The pixmap is a snapshot of the canvas, so anything drawn on the canvas later stays unseen until
// this runs again.
void PreviewWindow::Refresh() {
  const QImage& image = m_canvas.Image();
  m_picture->setPixmap(QPixmap::fromImage(image));
  // The label is sized in logical pixels: an image 800 pixels wide with a device pixel ratio of 2
  // takes 400. Using the raw pixel size would make the label too large on such a screen.
  m_picture->resize(image.deviceIndependentSize().toSize());
}

void PreviewWindow::SetClientSizeTwips(double width, double height) {
  resize(TwipsToPixels(width), TwipsToPixels(height));
}

void PreviewWindow::SetBmpSaveEnabled(bool enabled) { m_save->setEnabled(enabled); }

void PreviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The focus starts where the tab order does, on 印刷開始, not on whatever Qt picks.
  m_print->setFocus(Qt::ActiveWindowFocusReason);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  // Escape leaves the preview as 終了 does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Goes through close() so that closeEvent runs and Closed is emitted, just as for the button.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
  // Emitted before the base class handles the event, while the window still exists and has not yet
  // been hidden. A directly connected slot must therefore not delete the window.
  Q_EMIT Closed();
  QWidget::closeEvent(event);
}
