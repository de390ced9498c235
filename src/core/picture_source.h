// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

// What the size commands need to know about the picture last loaded from the file list.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // A file is selected in the file list.
  virtual bool HasSelection() const = 0;
  // Size in pixels of the loaded picture (after a quarter turn, the turned size).
  virtual QSize LoadedSize() const = 0;
};
