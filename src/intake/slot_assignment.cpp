// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/slot_assignment.h"
#include "core/translated.h"

#include "intake/picture_intake.h"
#include "layout/sheet.h"

void AssignSlot(Sheet& sheet, const PictureIntake& intake, int slot) {
  if (slot < 0 || slot >= kSlots) return;
  const QString name = intake.SelectedFileName();
  if (name.isEmpty()) return;

  const QString classChar = sheet.SlotAt(slot).caption.left(1);
  const QString turned = intake.Rotated() ? Translated("zunela", "回転.") : QString();
  sheet.SetSlotCaption(slot, classChar + u'.' + turned + name);
  // Shared, not copied: the buffer is never changed in place, so a later load
  // leaves this slot's pixels alone.
  sheet.SetSlotPhoto(slot, intake.LoadedPhoto());

  if (sheet.CommentMode()) {
    sheet.SetFileLabel(slot, name);
    sheet.SetComment(slot, name, sheet.CurrentStyle());
  }
  sheet.SetCommentItemVisible(false);
}
