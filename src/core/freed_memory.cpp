// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/freed_memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HandFreedPicturesBack() {
#if defined(M_MMAP_THRESHOLD)
  static std::once_flag once;
  // Every picture and photo's data, none of the small blocks that come and go by the
  // thousand.
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1024 * 1024); });
#endif
}
