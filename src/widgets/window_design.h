#pragma once

#include <QFont>

class QWidget;

// What a window opens with before its controls are made: the controls are measured in
// its font, and most windows do not stretch.
struct WindowDesign {
  const char* name;
  const char* title;  // UTF-8
  double width;       // twips; 0 leaves the size to the window
  double height;      // twips
  double fontPoints;  // 0 keeps the font the window inherits
  const char* fontFamily = "ＭＳ Ｐゴシック";
};

// The family the windows are designed in, at the given size.
QFont DesignFont(double points, const char* family = "ＭＳ Ｐゴシック");
void SetUpWindow(QWidget& window, const WindowDesign& design);
