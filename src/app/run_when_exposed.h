// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

// Runs `start` from the event loop once the window is on the screen, or after a while
// on a platform that never says so. A window just shown is placed by the window manager
// a moment later; a message box opened before then is centred on the screen's corner.
void RunWhenExposed(QWidget& window, std::function<void()> start);
