// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Runs `handler` on the event loop when the process receives SIGTERM or SIGINT, so
// that being stopped from outside shuts the program down like closing its window.
void HandleTerminationSignals(std::function<void()> handler);
