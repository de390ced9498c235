// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

// Runs `work` on a thread of its own while this thread's events go on: the window
// repaints, and the user's input waits until the work is done. Without an
// application object (a tool, a test without one) it runs here.
void RunWhileRepainting(const std::function<void()>& work);

// The same for work that may never end (a file system that does not answer): gives
// up after `deadline` and returns false, leaving the work to end on its own thread
// whenever it can, so `work` must own everything it touches.
bool RunWithin(std::function<void()> work, std::chrono::milliseconds deadline);
