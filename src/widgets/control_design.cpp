// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/control_design.h"

#include "core/translated.h"
#include "widgets/up_down.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace design {

// Turns rows of a design table into widgets: the start of a row's name picks the kind of control,
// then ApplyDesign adds the name, rectangle and tooltip. MakeGroup sends each row through
// MakeControl, the first becoming the parent of the rest. Null texts become empty strings.
QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

QString Text(const char* text) { return text ? Translated("zunela", text) : QString(); }

// The underscore is the caller's to pass: "Command2_" and 3 give Command2_3.
QString Indexed(const char* name, int index) {
  return QString::fromLatin1(name) + QString::number(index);
}

void ApplyDesign(QWidget& widget, const ControlDesign& design) {
  widget.setObjectName(Utf8(design.name));
  widget.setGeometry(design.Rect());
  if (design.tooltip) widget.setToolTip(Text(design.tooltip));
}

QWidget* MakeControl(const ControlDesign& design, QWidget* parent, ControlMaker other) {
  const QString name = Utf8(design.name);
  const QString caption = Text(design.caption);
  QWidget* w = nullptr;
  if (name.startsWith(u"Frame")) {
    w = new QGroupBox(caption, parent);
  } else if (name.startsWith(u"Text")) {
    w = new QLineEdit(caption, parent);
  } else if (name.startsWith(u"Label") || name.startsWith(u"Image")) {
    w = new QLabel(caption, parent);
  } else if (name.startsWith(u"Command")) {
    w = new QPushButton(caption, parent);
  } else if (name.startsWith(u"UpDown")) {
    w = new UpDown(parent);
  } else if (name.startsWith(u"Check")) {
    w = new QCheckBox(caption, parent);
  } else if (name.startsWith(u"Option")) {
    w = new QRadioButton(caption, parent);
  } else if (other) {
    // Asked only when no prefix above matched, so a window's own widget must not have a name that
    // starts with one of them.
    w = other(parent);
  } else {
    w = new QWidget(parent);
  }
  ApplyDesign(*w, design);
  return w;
}

QGroupBox* MakeGroup(std::span<const ControlDesign> table, QWidget* area, ControlMaker other) {
  // The cast is unchecked: the table must not be empty, and its first row's name must start with
  // Frame.
  auto* frame = static_cast<QGroupBox*>(MakeControl(table.front(), area, other));
  for (const ControlDesign& design : table.subspan(1)) MakeControl(design, frame, other);
  return frame;
}

}  // namespace design
