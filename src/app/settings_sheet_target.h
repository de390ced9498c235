// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/settings_file.h"
#include "app/settings_target.h"

#include <functional>

class Sheet;

// Applies the settings file to the real program: the page state to the Sheet, the
// rotation and the folder to whoever owns the file browser.
class SettingsSheetTarget : public SettingsTarget {
 public:
  explicit SettingsSheetTarget(Sheet& sheet) : m_sheet(sheet) {}

  // The rotation check box. Unset: the line is skipped.
  std::function<void(bool rotate)> setRotation;
  // The browser's volume (the mount point holding the folder), then its folder.
  // Each returns false when it cannot go there; the folder is tried either way.
  std::function<bool(const QString& rootPath)> selectVolume;
  std::function<bool(const QString& folder)> selectFolder;

  void ApplyPaper(PaperKind paper) override;
  void ApplyLayout(LayoutKind layout) override;
  void SetSizeText(int box, const QString& text) override;
  void SetShiftText(int axis, const QString& text) override;
  void SetRotation(bool rotate) override;
  void SetFolder(const QString& path) override;
  CommentStyle Style() const override;
  void SetStyle(const CommentStyle& style) override;
  // Fills the ratio labels, as start-up does after the last line.
  void Finished() override;

  // What the save command writes, taken from the sheet and the browser.
  static SettingsSnapshot Snapshot(const Sheet& sheet, std::optional<bool> rotate,
                                   const QString& folder);

 private:
  Sheet& m_sheet;
};
