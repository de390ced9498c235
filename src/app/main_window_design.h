#pragma once

#include "core/twips.h"
#include "layout/sheet_types.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <span>

class QGroupBox;
class QWidget;

// The main window's design: control rectangles, captions and tooltips, the menu tree
// and the toolbar, as data. The window's behaviour lives in main_window.cpp.
namespace design {

QString Utf8(const char* text);
// Control arrays are named like Command2_3.
QString Indexed(const char* name, int index);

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
// The same picture drawn for every common screen scale.
QIcon ToolIcon(const QString& key);
// Picks the control kind from the name, as the design names them.
QWidget* MakeControl(const ControlDesign& design, QWidget* parent);
// Builds one group: the frame from the first row, the rest inside it.
QGroupBox* MakeGroup(std::span<const ControlDesign> table, QWidget* area);

}  // namespace design
