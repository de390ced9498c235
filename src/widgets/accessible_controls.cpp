// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/accessible_controls.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace {

// Gives two kinds of control their own accessible interfaces, through a factory registered with Qt
// once. A line edit counts as a spin box when it carries the range properties named here:
// SayAsSpinBox writes them, the factory looks for the maximum, and the value methods read both at
// each question. Since Qt may already have cached an interface of its own for a control, both
// entry points end in RenewInterface, which drops that one so that the next query reaches the
// factory.
const char kMinimum[] = "zunelaSpinMinimum";
const char kMaximum[] = "zunelaSpinMaximum";

class NamedComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboBoxAccessible(QComboBox* box)
      : QAccessibleWidget(box, QAccessible::ComboBox) {}

  // Only the value is answered here; the name comes from the base class, which uses the widget's
  // accessible name and not the current entry.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }
  // The open list is the one child, as with Qt's own drop-down lists.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == Box()->view() ? 0 : -1;
  }
  QStringList actionNames() const override {
    return {showMenuAction(), pressAction(), setFocusAction()};
  }
  // Showing the menu and pressing both open the list; setting the focus is left to the base class.
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      Box()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// The box's text stays readable character by character, as a spin box's edit is.
class SpinBoxAccessible : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTextInterface {
 public:
  explicit SpinBoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

  // The caller gets an untyped pointer, so each cast must pick the matching base first: with
  // several bases, their parts lie at different addresses within the object.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Box()->isReadOnly();
    s.focusable = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->text();
    return QAccessibleWidget::text(t);
  }

  // A text that is not a number, an empty one included, reads as 0, even where 0 is outside the
  // range.
  QVariant currentValue() const override { return Box()->text().toInt(); }
  void setCurrentValue(const QVariant& value) override {
    // With a range of 1 to 12, a request for 20 writes 12. The minimum must not exceed the
    // maximum, or the clamp is undefined.
    const int v = std::clamp(value.toInt(), minimumValue().toInt(), maximumValue().toInt());
    Box()->setText(QString::number(v));
  }
  QVariant maximumValue() const override { return Box()->property(kMaximum); }
  QVariant minimumValue() const override { return Box()->property(kMinimum); }
  QVariant minimumStepSize() const override { return 1; }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A line edit has one selection at most, so any index but 0 reports the empty range set above.
    if (index != 0 || !Box()->hasSelectedText()) return;
    *start = Box()->selectionStart();
    *end = Box()->selectionEnd();
  }
  int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int /*index*/) override { Box()->deselect(); }
  void setSelection(int /*index*/, int start, int end) override {
    // QLineEdit takes a start and a length: 2 to 5 becomes three characters from 2.
    Box()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
  int characterCount() const override { return int(Box()->text().size()); }
  QRect characterRect(int offset) const override {
    // The digits are centred in the box.
    const QLineEdit* box = Box();
    const QFontMetrics metrics(box->font());
    const QRect inside = box->contentsRect();
    // The text's left edge is worked out from its width: with the centre at 20 and two digits of 7
    // pixels each, it is 20 - 14 / 2 = 13, and the character at offset 1 starts at 13 + 7 = 20.
    const int left = inside.center().x() - metrics.horizontalAdvance(box->text()) / 2;
    const int x = left + metrics.horizontalAdvance(box->text().left(offset));
    const int w = metrics.horizontalAdvance(box->text().mid(offset, 1));
    const int top = inside.center().y() - metrics.height() / 2;
    // Accessible rectangles are in screen coordinates, the sums above in the box's own. An offset
    // at the text's end gives a width of 0.
    return QRect(box->mapToGlobal(QPoint(x, top)), QSize(w, metrics.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
  }
  void scrollToSubstring(int /*start*/, int /*end*/) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

// Qt asks with the object's class name and then those of its base classes; null leaves the object
// to the other factories, so a line edit without a range stays an ordinary one.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("NamedComboBox"))
    return new NamedComboBoxAccessible(static_cast<QComboBox*>(object));
  if (className == QLatin1String("QLineEdit") && object->property(kMaximum).isValid())
    return new SpinBoxAccessible(static_cast<QLineEdit*>(object));
  return nullptr;
}

void InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

// Qt keeps the first interface made for an object, and making a control already asks
// for one (a name set, a text shown): that one is dropped for the factory's.
template <typename Ours>
void RenewInterface(QObject* object) {
  // Installed before the query, so that an interface first made by that query is already the
  // factory's.
  InstallFactory();
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
  if (made && dynamic_cast<Ours*>(made) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
  // This must run in the constructor's body: while the QComboBox part was being built, the object
  // still gave that class's name, which the factory does not take.
  RenewInterface<NamedComboBoxAccessible>(this);
}

void SayAsSpinBox(QLineEdit& box, int minimum, int maximum) {
  // Read before the properties are set, as the maximum's presence marks a box already converted.
  // The renewal comes after them because the factory needs the maximum; later calls change just
  // the range.
  const bool first = !box.property(kMaximum).isValid();
  box.setProperty(kMinimum, minimum);
  box.setProperty(kMaximum, maximum);
  if (first) RenewInterface<SpinBoxAccessible>(&box);
}
