// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_sheet_target.h"

#include "layout/sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

void SettingsSheetTarget::ApplyPaper(PaperKind paper) { m_sheet.ApplyPaper(paper); }

void SettingsSheetTarget::ApplyLayout(LayoutKind layout) { m_sheet.ApplyLayout(layout); }

void SettingsSheetTarget::SetSizeText(int box, const QString& text) {
  m_sheet.SetSizeText(box, text);
}

void SettingsSheetTarget::SetShiftText(int axis, const QString& text) {
  m_sheet.SetShiftText(axis, text);
}

void SettingsSheetTarget::SetRotation(bool rotate) {
  if (setRotation) setRotation(rotate);
}

void SettingsSheetTarget::SetFolder(const QString& line) {
  if (line.isEmpty()) return;
  // Qt takes a leading ':' for its built-in resources, which no browser can show.
  const QString path = line.startsWith(u':') ? QDir::homePath() : line;
  // The volume step still works when the folder itself is gone, as long as the
  // volume that held it is there: the nearest folder that exists tells which it is.
  QString existing = QDir::cleanPath(QDir(path).absolutePath());
  while (!QFileInfo(existing).isDir()) {
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) break;
    existing = parent;
  }
  const QStorageInfo volume(existing);
  if (selectVolume && QFileInfo(existing).isDir() && volume.isValid() && volume.isReady()) {
    selectVolume(volume.rootPath());
  }
  const QFileInfo folder(path);
  if (selectFolder && folder.isDir()) selectFolder(folder.absoluteFilePath());
}

CommentStyle SettingsSheetTarget::Style() const { return m_sheet.CurrentStyle(); }

void SettingsSheetTarget::SetStyle(const CommentStyle& style) { m_sheet.SetCurrentStyle(style); }

void SettingsSheetTarget::Finished() { m_sheet.FillRatioLabels(); }

SettingsSnapshot SettingsSheetTarget::Snapshot(const Sheet& sheet, std::optional<bool> rotate,
                                               const QString& folder) {
  SettingsSnapshot s;
  s.paper = sheet.FrameCaption();
  s.layout = sheet.Layout();
  for (int b = 0; b < kSizeBoxes; ++b) s.sizes[size_t(b)] = sheet.SizeText(b);
  s.shift = {sheet.ShiftText(0), sheet.ShiftText(1)};
  s.rotate = rotate;
  s.folder = folder;
  s.style = sheet.CurrentStyle();
  return s;
}
