// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/legible_while_disabled.h"

#include <QVariant>
#include <QWidget>

namespace {

// Set on a control given its own grey palette, so that it is given back the window's later.
constexpr char kKeptGrey[] = "zunelaKeptGrey";

QPalette WithDisabledGroupFrom(const QPalette& palette, QPalette::ColorGroup from) {
  QPalette result = palette;
  for (int r = 0; r < QPalette::NColorRoles; ++r) {
    const auto role = QPalette::ColorRole(r);
    if (role == QPalette::NoRole) continue;
    result.setBrush(QPalette::Disabled, role, palette.brush(from, role));
  }
  return result;
}

}  // namespace

void KeepLegibleWhileDisabled(QWidget& window, const QPalette& designPalette) {
  const bool disabledAsAWhole = !window.isEnabled();
  window.setPalette(disabledAsAWhole ? WithDisabledGroupFrom(designPalette, QPalette::Active)
                                     : designPalette);
  // Controls disabled on their own keep the grey they had before.
  const QPalette grey = WithDisabledGroupFrom(designPalette, QPalette::Disabled);
  const QList<QWidget*> children = window.findChildren<QWidget*>();
  for (QWidget* child : children) {
    const bool keepGrey =
        disabledAsAWhole && !child->isWindow() && child->testAttribute(Qt::WA_ForceDisabled);
    const bool keptGrey = child->property(kKeptGrey).toBool();
    if (keepGrey && !keptGrey) {
      child->setPalette(grey);
      child->setProperty(kKeptGrey, true);
    } else if (!keepGrey && keptGrey) {
      child->setPalette(QPalette());  // inherits the window's again
      child->setProperty(kKeptGrey, QVariant());
    }
  }
}
