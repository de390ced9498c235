// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"
#include "widgets/control_design.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <span>

class MainWindow;

// The main window's design: control rectangles, captions and tooltips, the menu tree
// and the toolbar, as data. The window's behaviour lives in main_window.cpp.
namespace design {

enum class MenuRow { Menu, Item, Separator };
struct MenuEntry {
  int depth;  // 0 on the menu bar
  MenuRow kind;
  const char* name;
  const char* caption;
  bool shown;
};

struct PaperItem {
  const char* name;
  PaperKind paper;
};

struct ToolEntry {
  const char* key;
  const char* tooltip;
  void (MainWindow::*run)();
};

extern const char* const kSheetTip;
extern const ControlDesign kToolbar;
extern const std::span<const ControlDesign> kBrowserControls;
extern const std::span<const ControlDesign> kSizeGroup;
extern const std::span<const ControlDesign> kSheetFrame;
extern const std::span<const ControlDesign> kPreviewGroup;
extern const std::span<const ControlDesign> kShiftGroup;
extern const std::span<const ControlDesign> kMarginGroup;
extern const std::span<const ControlDesign> kPaperGroup;
extern const std::span<const ControlDesign> kCommandButtons;
extern const std::span<const ControlDesign> kHiddenControls;
extern const std::span<const MenuEntry> kMenuTree;
extern const std::span<const PaperItem> kPaperItems;
extern const std::span<const char* const> kPopupHidden;
extern const std::span<const ToolEntry> kToolButtons;

inline constexpr QSize kToolImageSize{16, 15};
// The toolbar's 16 x 15 pictures, drawn rather than shipped.
QPixmap ToolImage(const QString& key);
// The same picture, drawn at the scale of each screen it is shown on.
QIcon ToolIcon(const QString& key);

}  // namespace design
