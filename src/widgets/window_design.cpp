// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/window_design.h"

#include "core/twips.h"

#include <QWidget>

// Gives a window its name, title, size and font, leaving size or font alone when the design's
// numbers for them are not positive.
QFont DesignFont(double points, const char* family) {
  QFont font(QString::fromUtf8(family));
  font.setPointSizeF(points);
  return font;
}

void SetUpWindow(QWidget& window, const WindowDesign& design) {
  window.setObjectName(QString::fromUtf8(design.name));
  window.setWindowTitle(QString::fromUtf8(design.title));
  // Both sides must be given; with one alone the window stays resizable.
  if (design.width > 0 && design.height > 0)
    window.setFixedSize(TwipsToPixels(design.width), TwipsToPixels(design.height));
  if (design.fontPoints > 0) window.setFont(DesignFont(design.fontPoints, design.fontFamily));
}
