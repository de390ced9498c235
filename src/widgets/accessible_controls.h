// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>

class QLineEdit;

// A drop-down list that a screen reader announces by its own name. Qt on Linux names
// a list that cannot be typed into by its current entry, so the place list would be
// said as "/"; this one says its accessible name, and its entry as the value.
class NamedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit NamedComboBox(QWidget* parent = nullptr);
};

// A digit box with a spinner beside it, said as one spin box: its role, its value and
// the range the spinner keeps to. Called again whenever the range changes.
void SayAsSpinBox(QLineEdit& box, int minimum, int maximum);
