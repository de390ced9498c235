// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <functional>

// An icon made by `make` the first time something asks for its pixels or sizes; copies
// share what was made. For pictures that a window may never show.
QIcon DeferredIcon(std::function<QIcon()> make);

// The program's style: `base` (the one Qt would use), except that the pictures of the
// buttons a bar shows for items that do not fit are made only when they are drawn. The
// menu bar and the tool bar each make that button as they are made, and reading its
// picture loads every image plug-in to find the format of a built-in PNG; the main
// window has a fixed size, so its bars never need the button.
class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* base);  // takes it

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
