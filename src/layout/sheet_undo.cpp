// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/sheet.h"

// The undo step of the sheet-clearing commands: taken when the outermost group
// opens, kept when a clearing command ran inside it.

Sheet::ClearingGroup::ClearingGroup(Sheet& sheet, const QString& name) : m_sheet(sheet) {
  if (m_sheet.m_clearingDepth++ > 0) return;
  m_sheet.m_cleared = false;
  m_sheet.m_beforeGroup = m_sheet.Snapshot();
  m_sheet.m_groupName = name;
}

Sheet::ClearingGroup::~ClearingGroup() {
  if (--m_sheet.m_clearingDepth > 0) return;
  if (m_sheet.m_cleared) {
    m_sheet.m_undo = std::move(m_sheet.m_beforeGroup);
    m_sheet.m_afterStep = m_sheet.m_page;
    m_sheet.m_undoName = m_sheet.m_groupName;
    m_sheet.m_cleared = false;
  }
  m_sheet.m_beforeGroup.reset();
  // The clearing command has notified already; this tells the views that undo is offered.
  m_sheet.Notify();
}

SheetPage Sheet::Snapshot() const { return m_page; }

void Sheet::Restore(const SheetPage& page) { m_page = page; }

void Sheet::ForgetUndoAfterEdits() {
  if (m_undo && m_clearingDepth == 0 && !(m_page == m_afterStep)) {
    m_undo.reset();
    m_undoName.clear();
  }
}

void Sheet::Undo() {
  // Inside a command (a dialog still open) there is no finished step to go back to.
  ForgetUndoAfterEdits();
  if (!m_undo || m_clearingDepth > 0) return;
  const SheetPage before = std::move(*m_undo);
  m_undo.reset();
  m_undoName.clear();
  Restore(before);
  Notify();
}

void Sheet::ForgetUndo() {
  if (!m_undo) return;
  m_undo.reset();
  m_undoName.clear();
  Notify();
}
