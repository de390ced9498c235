// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class PictureIntake;
class Sheet;

// A left click on slot button `slot`: the loaded picture goes into the slot with
// the file name in its caption (and, in the comment layout, as its comment).
// Nothing happens while no file is selected.
void AssignSlot(Sheet& sheet, const PictureIntake& intake, int slot);
