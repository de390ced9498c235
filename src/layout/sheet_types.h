// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/twips.h"
#include "layout/paper_table.h"

#include <QChar>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

// The paper kinds, layouts and size classes, with every spelling they have.

// "A4", "B5" or "はがき": the sheet frame caption and the Label4(0) text.
QString PaperText(PaperKind paper);
// Exact comparison with the three texts; empty for anything else.
std::optional<PaperKind> PaperFromText(const QString& text);
// The paper reductions and sizes, as the paper table has them.
double SheetScale(PaperKind paper);
// The paper's physical size in millimetres.
QSizeF PaperSizeMm(PaperKind paper);

enum class LayoutKind { Small8, S4m2, S4l1, L1m1s2, Middle4, M2l1, Large2, Small6t };

inline constexpr std::array<LayoutKind, 8> kAllLayouts{
    LayoutKind::Small8,  LayoutKind::S4m2, LayoutKind::S4l1,   LayoutKind::L1m1s2,
    LayoutKind::Middle4, LayoutKind::M2l1, LayoutKind::Large2, LayoutKind::Small6t};

// Order in which the settings writer and the new-sheet dialog look for the checked item.
inline constexpr std::array<LayoutKind, 8> kLayoutCheckOrder{
    LayoutKind::Small8,  LayoutKind::Small6t, LayoutKind::S4m2,   LayoutKind::S4l1,
    LayoutKind::Middle4, LayoutKind::Large2,  LayoutKind::L1m1s2, LayoutKind::M2l1};

struct LayoutSpelling {
  const char* menuItem;       // objectName of the hidden menu item
  const char* menuCaption;    // UTF-8
  const char* labelName;      // written into Label4(1)
  const char* settingsCode;   // line 2 of the settings file
  int dialogIndex;            // Option2 index of the new-sheet dialog
  const char* dialogCaption;  // UTF-8
};

const LayoutSpelling& Spelling(LayoutKind layout);
std::optional<LayoutKind> LayoutFromLabelName(const QString& name);
std::optional<LayoutKind> LayoutFromSettingsCode(const QString& code);
std::optional<LayoutKind> LayoutFromDialogIndex(int index);
int LayoutIndex(LayoutKind layout);  // position in kAllLayouts

enum class SizeClass { Small, Middle, Large };

QChar ClassChar(SizeClass cls);  // 小, 中, 大
std::optional<SizeClass> ClassFromCaption(const QString& caption);
int ClassIndex(SizeClass cls);
SizeClass ClassFromIndex(int index);

// The six size boxes Text1..Text6: box = 2 x class + (0 width, 1 height).
inline constexpr int kSizeBoxes = 6;
inline constexpr int kSlots = 8;
inline constexpr int kCommentSlots = 6;

int DefaultSize(PaperKind paper, int box);  // also the maximum of the box
int DigitLimit(PaperKind paper, int box);
