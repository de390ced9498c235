// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/print_resolution.h"
#include "core/translated.h"

#include "core/twips.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Computes the dpi at which each slot's photo would print and words the notes about it. The
// overloads that take only a sheet lay it out themselves, then pass the geometry to their twins;
// SoftPrintLine computes it once and reuses it for each slot. A slot holding the shared blank
// photo counts as empty, like a null one.
bool Filled(const Photo& photo) {
  return !photo.IsNull() && photo.Key() != Sheet::BlankPhoto().Key();
}

}  // namespace

std::optional<double> SlotPrintDpi(const Sheet& sheet, int slot) {
  if (!Filled(sheet.SlotAt(slot).photo)) return {};
  const std::optional<PrintGeometry> geometry = PrintLayout(sheet);
  if (!geometry) return {};
  return SlotPrintDpi(sheet, *geometry, slot);
}

std::optional<double> SlotPrintDpi(const Sheet& sheet, const PrintGeometry& geometry, int slot) {
  // The photo's own pixels, not those of the smaller picture a slot may show.
  const Photo& photo = sheet.SlotAt(slot).photo;
  // The slot indexes both geometry arrays directly, so it must be a valid slot number.
  if (!Filled(photo) || !geometry.inLayout[size_t(slot)]) return {};
  const QSize picture = photo.Size();
  const Rect16& r = geometry.rects[size_t(slot)];
  if (r.width <= 0 || r.height <= 0) return {};
  // With 1440 twips to the inch, 600 x 300 pixels on 2880 x 4320 twips give 300 and 100 dpi, so
  // 100 is returned.
  return std::min(picture.width() * kTwipsPerInch / r.width,
                  picture.height() * kTwipsPerInch / r.height);
}

// Whole dpi cut down, so that a slot just under the line never reads as 150.
QString PrintDpiNote(double dpi) {
  return Translated("zunela", "約 %1 dpi で印刷されます").arg(int(std::floor(dpi)));
}

QString SoftPrintLine(const Sheet& sheet) {
  const std::optional<PrintGeometry> geometry = PrintLayout(sheet);
  return geometry ? SoftPrintLine(sheet, *geometry) : QString();
}

QString SoftPrintLine(const Sheet& sheet, const PrintGeometry& geometry) {
  QStringList soft;
  for (int i = 0; i < kSlots; ++i) {
    const std::optional<double> dpi = SlotPrintDpi(sheet, geometry, i);
    // The unrounded value is compared: 149.9 is listed and shown as 149, exactly 150 is not
    // listed.
    if (dpi && *dpi < kSoftPrintDpi)
      soft << Translated("zunela", "%1（約 %2 dpi）")
                  .arg(sheet.SlotAt(i).caption)
                  .arg(int(std::floor(*dpi)));
  }
  if (soft.isEmpty()) return {};
  return Translated("zunela", "%1 dpi 未満で印刷され、ぼやけて見える写真があります: %2")
      .arg(int(kSoftPrintDpi))
      .arg(soft.join(Translated("zunela", "、")));
}
