// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_sheet_target.h"

#include "core/while_repainting.h"
#include "intake/volume_probe.h"
#include "layout/sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <memory>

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
  struct Found {
    QString volume;  // empty: no volume to select
    QString folder;  // empty: the folder is not there
  };
  auto found = std::make_shared<Found>();
  // A saved folder on a mount that no longer answers must not hold start-up: it is
  // asked on a thread of its own, and given up after the place list's deadline.
  const bool answered = RunWithin(
      [path, found] {
        // The volume step still works when the folder itself is gone, as long as the
        // volume that held it is there: the nearest folder that exists tells which.
        QString existing = QDir::cleanPath(QDir(path).absolutePath());
        while (!QFileInfo(existing).isDir()) {
          const QString parent = QFileInfo(existing).path();
          if (parent == existing) break;
          existing = parent;
        }
        const QStorageInfo volume(existing);
        if (QFileInfo(existing).isDir() && volume.isValid() && volume.isReady())
          found->volume = volume.rootPath();
        const QFileInfo folder(path);
        if (folder.isDir()) found->folder = folder.absoluteFilePath();
      },
      VolumeProbe::kDeadline);
  if (!answered) {
    qWarning("saved folder: %s does not answer; not opened", qPrintable(path));
    return;
  }
  if (selectVolume && !found->volume.isEmpty()) selectVolume(found->volume);
  if (selectFolder && !found->folder.isEmpty()) selectFolder(found->folder);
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
