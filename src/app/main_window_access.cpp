// SPDX-License-Identifier: GPL-3.0-or-later

// The main window for every reader and every theme: the names a screen reader says,
// the colours the window draws itself in, the keys and the wheel on the number boxes.
#include "app/main_window.h"

#include "app/sheet_slot_button.h"
#include "core/translated.h"
#include "widgets/control_design.h"
#include "widgets/up_down.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One row ties a control, found by its objectName, to the words a screen reader says for it. The
// strings are still untranslated here; CreateAccessibility passes them through design::Text when
// it uses them.
struct AccessibleName {
  const char* control;
  const char* name;
  const char* description;  // null: the control's tooltip says it
};

// Promises steps of 1 by key and wheel, so it belongs only to boxes that StepBox serves. The
// margin rows, Text9_0 to Text9_3, name just the unit.
constexpr const char* kMillimetres =
    QT_TRANSLATE_NOOP("zunela", "ミリメートル。上下キーとホイールで 1 ずつ変わります。");

// A key that matches no control is skipped silently, so renaming an objectName loses its spoken
// name without any error. The UpDown rows repeat the name of their number box because the names of
// both arrow buttons are built from it.
constexpr AccessibleName kAccessibleNames[] = {
    {"Toolbar1", QT_TRANSLATE_NOOP("zunela", "ツールバー"), nullptr},
    {"Drive1", QT_TRANSLATE_NOOP("zunela", "場所"),
     QT_TRANSLATE_NOOP("zunela", "写真を探すディスクやカード")},
    {"Dir1", QT_TRANSLATE_NOOP("zunela", "フォルダ"),
     QT_TRANSLATE_NOOP("zunela", "ダブルクリック、Enter またはスペースで開きます。")},
    {"File1", QT_TRANSLATE_NOOP("zunela", "写真ファイル"), nullptr},
    {"Text1", QT_TRANSLATE_NOOP("zunela", "小・横サイズ"), kMillimetres},
    {"Text2", QT_TRANSLATE_NOOP("zunela", "小・縦サイズ"), kMillimetres},
    {"Text3", QT_TRANSLATE_NOOP("zunela", "中・横サイズ"), kMillimetres},
    {"Text4", QT_TRANSLATE_NOOP("zunela", "中・縦サイズ"), kMillimetres},
    {"Text5", QT_TRANSLATE_NOOP("zunela", "大・横サイズ"), kMillimetres},
    {"Text6", QT_TRANSLATE_NOOP("zunela", "大・縦サイズ"), kMillimetres},
    {"UpDown1_0", QT_TRANSLATE_NOOP("zunela", "小・横サイズ"), nullptr},
    {"UpDown1_1", QT_TRANSLATE_NOOP("zunela", "小・縦サイズ"), nullptr},
    {"UpDown1_2", QT_TRANSLATE_NOOP("zunela", "中・横サイズ"), nullptr},
    {"UpDown1_3", QT_TRANSLATE_NOOP("zunela", "中・縦サイズ"), nullptr},
    {"UpDown1_4", QT_TRANSLATE_NOOP("zunela", "大・横サイズ"), nullptr},
    {"UpDown1_5", QT_TRANSLATE_NOOP("zunela", "大・縦サイズ"), nullptr},
    {"Label10_0", QT_TRANSLATE_NOOP("zunela", "小・縦横比"), nullptr},
    {"Label10_1", QT_TRANSLATE_NOOP("zunela", "中・縦横比"), nullptr},
    {"Label10_2", QT_TRANSLATE_NOOP("zunela", "大・縦横比"), nullptr},
    {"Command7_0", QT_TRANSLATE_NOOP("zunela", "小・FIT"), nullptr},
    {"Command7_1", QT_TRANSLATE_NOOP("zunela", "中・FIT"), nullptr},
    {"Command7_2", QT_TRANSLATE_NOOP("zunela", "大・FIT"), nullptr},
    {"Picture1", QT_TRANSLATE_NOOP("zunela", "小プレビュー"), nullptr},
    {"Picture3", QT_TRANSLATE_NOOP("zunela", "中プレビュー"), nullptr},
    {"Picture4", QT_TRANSLATE_NOOP("zunela", "大プレビュー"), nullptr},
    {"Text7", QT_TRANSLATE_NOOP("zunela", "印刷調整・右へ (+X)"), kMillimetres},
    {"Text8", QT_TRANSLATE_NOOP("zunela", "印刷調整・下へ (+Y)"), kMillimetres},
    {"UpDown2_0", QT_TRANSLATE_NOOP("zunela", "印刷調整・右へ (+X)"), nullptr},
    {"UpDown2_1", QT_TRANSLATE_NOOP("zunela", "印刷調整・下へ (+Y)"), nullptr},
    {"Text9_0", QT_TRANSLATE_NOOP("zunela", "余白・上"),
     QT_TRANSLATE_NOOP("zunela", "ミリメートル")},
    {"Text9_1", QT_TRANSLATE_NOOP("zunela", "余白・左"),
     QT_TRANSLATE_NOOP("zunela", "ミリメートル")},
    {"Text9_2", QT_TRANSLATE_NOOP("zunela", "余白・下"),
     QT_TRANSLATE_NOOP("zunela", "ミリメートル")},
    {"Text9_3", QT_TRANSLATE_NOOP("zunela", "余白・右"),
     QT_TRANSLATE_NOOP("zunela", "ミリメートル")},
    {"Text10", QT_TRANSLATE_NOOP("zunela", "プリンタの用紙"), nullptr},
    {"Command1", QT_TRANSLATE_NOOP("zunela", "印刷"), nullptr},
    {"Command4", QT_TRANSLATE_NOOP("zunela", "余白確認"), nullptr},
    {"Command5", QT_TRANSLATE_NOOP("zunela", "プレビュー"), nullptr},
    {"Command6", QT_TRANSLATE_NOOP("zunela", "設定保存"), nullptr},
};

// The toolbar's buttons show only a picture; their names are said instead.
constexpr struct {
  // The objectName of the QAction, searched for below the toolbar, not that of the button widget.
  const char* key;
  const char* name;
} kToolNames[] = {
    {"new", QT_TRANSLATE_NOOP("zunela", "新規作成")},
    {"yohaku", QT_TRANSLATE_NOOP("zunela", "余白確認")},
    {"print", QT_TRANSLATE_NOOP("zunela", "プリンタ設定")},
    {"prev", QT_TRANSLATE_NOOP("zunela", "印刷プレビュー")},
    {"save", QT_TRANSLATE_NOOP("zunela", "設定保存")},
};

// Colours as on the classic grey form, for every state, so that no theme's text
// colour lands on the window's own background. Each text is at least 4.5 : 1.
const QColor kFace(192, 192, 192);
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kGreyInk(74, 74, 74);     // 4.9 : 1 on the face
// Also the placeholder colour in every state; on the white of an enabled box it reaches about 7 :
// 1.
const QColor kGreyBoxInk(89, 89, 89);  // 6.1 : 1 on a disabled box
const QColor kGreyBox(240, 240, 240);
const QColor kSelection(0, 0, 128);
// Dark enough for the white HighlightedText that disabled selections share with enabled ones,
// about 6.3 : 1.
const QColor kGreySelection(96, 96, 96);

}  // namespace

// Starts from an empty palette and sets each role for each state. A role left out would be
// resolved from the surrounding palette, which is how a theme's colour could get back in.
QPalette MainWindow::DesignPalette() {
  QPalette p;
  // Active and Inactive get the same colours, so the window looks the same when it loses the
  // focus; only Disabled differs.
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = group == QPalette::Disabled;
    p.setColor(group, QPalette::Window, kFace);
    p.setColor(group, QPalette::WindowText, off ? kGreyInk : kInk);
    p.setColor(group, QPalette::Button, kFace);
    p.setColor(group, QPalette::ButtonText, off ? kGreyInk : kInk);
    p.setColor(group, QPalette::Base, off ? kGreyBox : kPaper);
    p.setColor(group, QPalette::AlternateBase, kGreyBox);
    p.setColor(group, QPalette::Text, off ? kGreyBoxInk : kInk);
    p.setColor(group, QPalette::PlaceholderText, kGreyBoxInk);
    p.setColor(group, QPalette::Highlight, off ? kGreySelection : kSelection);
    // White in every state, so any colour chosen for Highlight has to stay dark.
    p.setColor(group, QPalette::HighlightedText, kPaper);
    p.setColor(group, QPalette::BrightText, kPaper);
    p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(group, QPalette::ToolTipText, kInk);
    // The bevel shades fall from white through 223, the face's 192, 160 and 128 to black. Styles
    // draw raised and sunken edges with them, so keep this order of brightness.
    p.setColor(group, QPalette::Light, kPaper);
    p.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
    p.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    p.setColor(group, QPalette::Dark, QColor(128, 128, 128));
    p.setColor(group, QPalette::Shadow, kInk);
    p.setColor(group, QPalette::Link, QColor(0, 0, 192));
    p.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
  }
  return p;
}

// Call it once the toolbar, slots, menus and drop-down lists exist and m_designPalette is set: the
// toolbar and slot pointers are used unchecked, and findChildren reaches only what has been
// created by then. A menu made later must be given the palette separately.
void MainWindow::CreateAccessibility() {
  for (const AccessibleName& row : kAccessibleNames) {
    QWidget* control = Control(QString::fromUtf8(row.control));
    if (control == nullptr) continue;
    const QString name = design::Text(row.name);
    control->setAccessibleName(name);
    // With no description of its own the control is left untouched, so that its tooltip can serve.
    if (row.description) control->setAccessibleDescription(design::Text(row.description));
    // A spinner's arrows are separate buttons and need names too: UpDown1_0 gives "小・横サイズを増やす" and
    // "小・横サイズを減らす". The %1 lets a translation put the name where its grammar wants it.
    if (auto* spinner = qobject_cast<UpDown*>(control)) {
      spinner->UpButton()->setAccessibleName(Translated("zunela", "%1を増やす").arg(name));
      spinner->DownButton()->setAccessibleName(Translated("zunela", "%1を減らす").arg(name));
    }
  }
  auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  for (const auto& tool : kToolNames) {
    QAction* action = toolbar->findChild<QAction*>(QString::fromLatin1(tool.key));
    // The accessible name must go on the widget the toolbar made for the action; a missing action
    // or button is passed over.
    if (QWidget* button = action ? toolbar->widgetForAction(action) : nullptr) {
      button->setAccessibleName(design::Text(tool.name));
    }
  }
  // Slots are counted from 0 in the code but spoken from 1, so index 0 is "スロット 1".
  for (int i = 0; i < kSlots; ++i) {
    m_slot[size_t(i)]->setAccessibleName(Translated("zunela", "スロット %1").arg(i + 1));
  }
  // Menus and drop-down lists open as windows of their own and would take the theme's
  // colours: a theme's pale selection under white text is unreadable.
  for (QMenu* menu : findChildren<QMenu*>()) menu->setPalette(m_designPalette);
  for (QComboBox* list : findChildren<QComboBox*>()) {
    // The list and the pop-up window that frames it are two widgets, and both are given the
    // palette.
    list->view()->setPalette(m_designPalette);
    list->view()->window()->setPalette(m_designPalette);
  }
}

// What a slot holds, said after its name.
void MainWindow::DescribeSlots() {
  for (int i = 0; i < kSlots; ++i) {
    // Takes the caption as it is at this moment, so the description goes stale unless this runs
    // again after a caption changes.
    const QString caption = m_slot[size_t(i)]->Caption();
    m_slot[size_t(i)]->setAccessibleDescription(caption.isEmpty() ? Translated("zunela", "空き")
                                                                  : caption);
  }
}

// Up and Down, and the wheel, step a number box as its spinner's arrows do.
bool MainWindow::StepBox(QObject* watched, QEvent* event) {
  // The position in the array is also the box number given to the sheet. An object in neither
  // array is refused, and false leaves the event to other handling.
  const auto size = std::find(m_sizeBox.begin(), m_sizeBox.end(), watched);
  const auto shift = std::find(m_shiftBox.begin(), m_shiftBox.end(), watched);
  if (size == m_sizeBox.end() && shift == m_shiftBox.end()) return false;
  int delta = 0;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the numeric keypad carry KeypadModifier and still step; with Shift, Ctrl, Alt or
    // Meta held the key is not taken.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (key->key() == Qt::Key_Up) delta = 1;
    if (key->key() == Qt::Key_Down) delta = -1;
    if (delta == 0) return false;
  } else if (event->type() == QEvent::Wheel) {
    // A fine-grained wheel sends parts of a notch: whole notches step.
    m_wheelRest += static_cast<QWheelEvent*>(event)->angleDelta().y();
    // A notch is 120 units. Three events of 50 give 0, 0 and then 150 / 120 = 1 step, with 30 kept
    // for the next event. Division truncates toward zero, so -150 gives -1 and keeps -30; a fast
    // turn of 240 gives 2 steps at once.
    delta = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= delta * QWheelEvent::DefaultDeltasPerStep;
    // Part of a notch counts as handled although nothing steps yet, since its movement is already
    // stored in m_wheelRest.
    if (delta == 0) return true;
  } else {
    return false;
  }
  // Only the sheet is told of the step; the box's text is not touched here.
  if (size != m_sizeBox.end()) {
    m_sheet.SpinSize(int(size - m_sizeBox.begin()), delta);
  } else {
    m_sheet.SpinShift(int(shift - m_shiftBox.begin()), delta);
  }
  return true;
}
