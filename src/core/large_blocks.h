// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// Blocks of a print picture's size and up are mapped from the system and handed back
// the moment they are freed. glibc otherwise raises its mapping threshold to the size
// of each such block freed, and later pictures of that size stay in the decoding
// threads' own heaps: the peak with eight camera photos then varied by 90 MB from run
// to run. Called once, first thing in main, before any thread starts.
void ReturnLargeBlocksAtOnce();

inline constexpr std::size_t kLargeBlockBytes = 4 * 1024 * 1024;
