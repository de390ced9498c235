// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/freed_memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HandFreedPicturesBack() {
#if defined(M_MMAP_THRESHOLD)
  static std::once_flag once;
  // Print pictures and photos' data, not the sample boxes' pictures a click draws: a
  // fresh mapping's pages cost the window's thread their first touch. For the same
  // reason the heaps keep up to 32 MiB free at their top, as they would with the
  // threshold left to follow the blocks freed.
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
  });
#endif
}
