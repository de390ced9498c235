// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/settings_target.h"

#include <QStringList>

// Writes down every application the settings reader makes, one readable entry each.
class RecordingSettingsTarget : public SettingsTarget {
 public:
  // Entries stand in call order, so a test can check the sequence as well as the values.
  QStringList calls;
  CommentStyle style;
  int finished = 0;

  void ApplyPaper(PaperKind paper) override {
    calls << QStringLiteral("paper ") + PaperText(paper);
  }
  void ApplyLayout(LayoutKind layout) override {
    calls << QStringLiteral("layout ") + QString::fromUtf8(Spelling(layout).settingsCode);
  }
  // Box 0 with the text 12 is logged as "size0 12".
  void SetSizeText(int box, const QString& text) override {
    calls << QStringLiteral("size") + QString::number(box) + u' ' + text;
  }
  void SetShiftText(int axis, const QString& text) override {
    calls << QStringLiteral("shift") + QString::number(axis) + u' ' + text;
  }
  void SetRotation(bool rotate) override {
    calls << (rotate ? QStringLiteral("rotate") : QStringLiteral("norotate"));
  }
  void SetFolder(const QString& path) override { calls << QStringLiteral("folder ") + path; }
  // Hands back the last style set, or the one the test put in beforehand.
  CommentStyle Style() const override { return style; }
  // The log notes only that a style came; its contents have to be checked in the style field.
  void SetStyle(const CommentStyle& s) override {
    style = s;
    calls << QStringLiteral("style");
  }
  // Counted apart from calls, so a test can check that it came exactly once.
  void Finished() override { ++finished; }
};
