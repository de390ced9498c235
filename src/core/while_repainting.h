// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Runs `work` on a thread of its own while this thread's events go on: the window
// repaints, and the user's input waits until the work is done. Without an
// application object (a tool, a test without one) it runs here.
void RunWhileRepainting(const std::function<void()>& work);
