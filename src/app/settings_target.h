// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"
#include "layout/sheet_types.h"

#include <QString>

// What reading the settings file changes. Each recognised line is applied at once,
// so a later line sees the effect of an earlier one (a paper line resets sizes).
class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;

  virtual void ApplyPaper(PaperKind paper) = 0;
  virtual void ApplyLayout(LayoutKind layout) = 0;
  virtual void SetSizeText(int box, const QString& text) = 0;    // 0..5 = Text1..Text6
  virtual void SetShiftText(int axis, const QString& text) = 0;  // 0 = X, 1 = Y
  virtual void SetRotation(bool rotate) = 0;
  // The full folder path; the target selects the volume holding it, then the folder.
  virtual void SetFolder(const QString& path) = 0;
  virtual CommentStyle Style() const = 0;
  virtual void SetStyle(const CommentStyle& style) = 0;
  // The end of the file was reached.
  virtual void Finished() = 0;
};
