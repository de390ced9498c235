// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/twips.h"

#include <QRect>
#include <QString>

#include <span>

class QGroupBox;
class QWidget;

// One row of a window's design table. Texts are UTF-8; null means none.
struct ControlDesign {
  const char* name;
  double left;
  double top;
  double width;
  double height;
  const char* caption;
  const char* tooltip;

  QRect Rect() const { return TwipsRect(left, top, width, height); }
};

namespace design {

QString Utf8(const char* text);
// A caption, tooltip or name of a design table in the user's language; null means none.
QString Text(const char* text);
// Control arrays are named like Command2_3.
QString Indexed(const char* name, int index);

// Gives a widget what its row holds: name, rectangle and tooltip.
void ApplyDesign(QWidget& widget, const ControlDesign& design);

// Makes a control of a kind the name does not tell, one of a window's own widgets.
using ControlMaker = QWidget* (*)(QWidget* parent);

// Makes the control one design row names, the kind picked from the name as the design
// names them (Frame, Text, Label, Command, UpDown, Check, Option, Image); any other
// name is made by `other`, or is a plain widget.
QWidget* MakeControl(const ControlDesign& design, QWidget* parent, ControlMaker other = nullptr);
// Builds one group: the frame from the first row, the rest inside it.
QGroupBox* MakeGroup(std::span<const ControlDesign> table, QWidget* area,
                     ControlMaker other = nullptr);

}  // namespace design
