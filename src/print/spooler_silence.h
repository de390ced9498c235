// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Within one print, a scheduler once found silent is not asked again: the page's
// geometry asks for the queue's PPD several times before the job is opened, and each
// question would wait its own deadline.
namespace spooler_silence {

// A print begins: the scheduler is asked afresh.
void BeginPrint();
// The scheduler did not answer during this print.
void Heard();
bool InThisPrint();

}  // namespace spooler_silence
