// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/sheet_types.h"

namespace {

// Holds the fixed facts of papers, layouts and size classes, and converts between their enum
// values and the texts, codes and indexes that stand for them. Going from an enum value is a
// direct lookup without a range check. Going back from a text, a code or a dialog index is a
// search that gives an empty optional when nothing matches. The tables are constant, so the calls
// need no order.
constexpr std::array<LayoutSpelling, 8> kSpellings{{
    {"IDSmall8", QT_TRANSLATE_NOOP("zunela", "8枚（小8）"), "small8", "s8", 0,
     QT_TRANSLATE_NOOP("zunela", "小8枚")},
    {"IDs4m2", QT_TRANSLATE_NOOP("zunela", "6枚（小4、中2）"), "s4m2", "s4m2", 1,
     QT_TRANSLATE_NOOP("zunela", "小4中2")},
    {"IDs4l1", QT_TRANSLATE_NOOP("zunela", "5枚（小4、大1）"), "s4l1", "s4l1", 2,
     QT_TRANSLATE_NOOP("zunela", "小4大1")},
    {"IDl1m1s2", QT_TRANSLATE_NOOP("zunela", "4枚(小2、中1、大1)"), "l1m1s2", "l1ms2", 3,
     QT_TRANSLATE_NOOP("zunela", "小2中1大1")},
    {"IDMiddle4", QT_TRANSLATE_NOOP("zunela", "4枚（中4）"), "middle4", "m4", 4,
     QT_TRANSLATE_NOOP("zunela", "中4")},
    {"IDm2l1", QT_TRANSLATE_NOOP("zunela", "3枚（中2、大1）"), "m2l1", "m2l1", 5,
     QT_TRANSLATE_NOOP("zunela", "中2大1")},
    {"IDLarge2", QT_TRANSLATE_NOOP("zunela", "2枚（大2）"), "large2", "l2", 6,
     QT_TRANSLATE_NOOP("zunela", "大2")},
    {"IDSmall6t", QT_TRANSLATE_NOOP("zunela", "6枚（小6 １行コメント付き）"), "small6t", "s6t", 7,
     QT_TRANSLATE_NOOP("zunela", "小6(コメント付)")},
}};

// Rows follow the numeric value of PaperKind, columns the box number: row 0, box 3 (class 1,
// height) is 127.
constexpr int kDefaults[3][kSizeBoxes] = {
    {85, 64, 90, 127, 169, 127},
    {74, 56, 78, 111, 147, 111},
    {40, 30, 43, 60, 80, 60},
};
// Each limit is the digit count of the default in the same place: 90 has 2, 127 has 3. Change both
// tables together.
constexpr int kDigits[3][kSizeBoxes] = {
    {2, 2, 2, 3, 3, 3},
    {2, 2, 2, 3, 3, 3},
    {2, 2, 2, 2, 2, 2},
};

int PaperIndex(PaperKind paper) { return static_cast<int>(paper); }

}  // namespace

QString PaperText(PaperKind paper) { return QString::fromUtf8(Facts(paper).caption); }

std::optional<PaperKind> PaperFromText(const QString& text) {
  for (PaperKind p : kAllPapers) {
    if (text == PaperText(p)) return p;
  }
  return std::nullopt;
}

double SheetScale(PaperKind paper) { return Facts(paper).screenReduction; }

QSizeF PaperSizeMm(PaperKind paper) { return {Facts(paper).widthMm, Facts(paper).heightMm}; }

const LayoutSpelling& Spelling(LayoutKind layout) {
  // Indexed by enum value, so the rows of kSpellings must keep the order of LayoutKind.
  return kSpellings[static_cast<size_t>(layout)];
}

std::optional<LayoutKind> LayoutFromLabelName(const QString& name) {
  for (LayoutKind k : kAllLayouts) {
    if (name == QString::fromUtf8(Spelling(k).labelName)) return k;
  }
  return std::nullopt;
}

std::optional<LayoutKind> LayoutFromSettingsCode(const QString& code) {
  for (LayoutKind k : kAllLayouts) {
    // Codes and label names are not interchangeable: "s8" finds Small8 here, "small8" finds
    // nothing.
    if (code == QString::fromUtf8(Spelling(k).settingsCode)) return k;
  }
  return std::nullopt;
}

std::optional<LayoutKind> LayoutFromDialogIndex(int index) {
  for (LayoutKind k : kAllLayouts) {
    if (Spelling(k).dialogIndex == index) return k;
  }
  return std::nullopt;
}

int LayoutIndex(LayoutKind layout) { return static_cast<int>(layout); }

QChar ClassChar(SizeClass cls) {
  switch (cls) {
    case SizeClass::Small:
      return QChar(u'小');
    case SizeClass::Middle:
      return QChar(u'中');
    case SizeClass::Large:
      return QChar(u'大');
  }
  return {};
}

std::optional<SizeClass> ClassFromCaption(const QString& caption) {
  // front() must not be called on an empty string. Only the first character counts, so "小8枚" gives
  // Small.
  if (caption.isEmpty()) return std::nullopt;
  for (SizeClass c : {SizeClass::Small, SizeClass::Middle, SizeClass::Large}) {
    if (caption.front() == ClassChar(c)) return c;
  }
  return std::nullopt;
}

int ClassIndex(SizeClass cls) { return static_cast<int>(cls); }
// Unchecked cast: the caller must pass 0 to 2.
SizeClass ClassFromIndex(int index) { return static_cast<SizeClass>(index); }

int DefaultSize(PaperKind paper, int box) { return kDefaults[PaperIndex(paper)][box]; }
int DigitLimit(PaperKind paper, int box) { return kDigits[PaperIndex(paper)][box]; }
