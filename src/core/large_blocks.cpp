// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/large_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnLargeBlocksAtOnce() {
#if defined(__GLIBC__)
  // Setting it also stops glibc from moving it.
  mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
#endif
}
