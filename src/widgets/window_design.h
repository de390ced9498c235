// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

class QWidget;

// The family the windows are designed in.
inline constexpr char kDesignFamily[] = "ＭＳ Ｐゴシック";

// What a window opens with before its controls are made: the controls are measured in
// its font, and most windows do not stretch.
struct WindowDesign {
  const char* name;
  const char* title;  // UTF-8
  double width;       // twips; 0 leaves the size to the window
  double height;      // twips
  double fontPoints;  // 0 keeps the font the window inherits
  const char* fontFamily = kDesignFamily;
};

QFont DesignFont(double points, const char* family = kDesignFamily);
// Names, titles and sizes the window, gives it its font, and has every caption that would
// not fit widen its control when the window shows (FitCaptions).
void SetUpWindow(QWidget& window, const WindowDesign& design);
// Widens each button, check box, option and single-line label of the window that is
// too narrow for its caption.
void FitCaptions(QWidget& window);
