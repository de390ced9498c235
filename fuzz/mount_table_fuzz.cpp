// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/browser_watch.h"
#include "intake/file_browser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes as the kernel's mount table: the parser must not crash, read out of bounds
// or overflow, and every mount it finds has a label to list it by.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray table =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const FileBrowser::MountedVolume& entry : BrowserWatch::MountEntries(table)) {
    if (!entry.rootPath.isEmpty() && FileBrowser::VolumeLabel(entry).isEmpty()) std::abort();
  }
  return 0;
}
