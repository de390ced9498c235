// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

// Waits until `done` holds with the event loop running, so that the window still
// repaints; it takes no input until then.
void WaitWithWindowDisabled(QWidget& window, const std::function<bool()>& done);
