// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Lets the window's thread go first on a busy core: a decode or resampling running
// beside it on one core would otherwise take half of every click. Called at the
// start of background work; does nothing on the application's own thread (which
// may run a queued job itself while it waits for it), and once per thread.
void YieldToWindowThread();
