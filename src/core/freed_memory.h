// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pictures and photos' compressed data are megabytes each and come and go with every
// decode. The C library serves blocks that large from its heaps once one of them has
// been freed (its threshold for mapping a block of its own follows the largest block
// freed, up to 32 MiB), and what is freed inside a heap stays with the process. After
// this call every block from 4 MiB up is a mapping of its own, handed back to the
// system the moment it is freed. Once per process; any thread.
void HandFreedPicturesBack();
