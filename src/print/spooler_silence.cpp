// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/spooler_silence.h"

#include <atomic>

namespace {

// Numbers the prints and notes the one in which the scheduler was silent, so BeginPrint alone
// voids that note.
std::atomic<int> g_print{0};
// No print has the number -1, so nothing counts as silent at the start.
std::atomic<int> g_silentIn{-1};

}  // namespace

namespace spooler_silence {

void BeginPrint() { ++g_print; }
void Heard() { g_silentIn = g_print.load(); }
bool InThisPrint() { return g_silentIn.load() == g_print.load(); }

}  // namespace spooler_silence
