// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

// The program's picture, data/zunela.svg (the file installed for the desktop), drawn
// here at whatever size is asked for with the same strokes Qt's SVG renderer would
// make. Rendering the file would load the SVG plug-in and Qt's SVG library and parse
// it before the window could be shown, about 2 ms of start-up.
QIcon ProgramIcon();
