#include "layout/sheet.h"

// The undo step of the sheet-clearing commands: taken when the outermost group
// opens, kept when a clearing command ran inside it.

Sheet::ClearingGroup::ClearingGroup(Sheet& sheet) : m_sheet(sheet) {
  if (m_sheet.m_clearingDepth++ > 0) return;
  m_sheet.m_cleared = false;
  m_sheet.m_beforeGroup = m_sheet.Snapshot();
}

Sheet::ClearingGroup::~ClearingGroup() {
  if (--m_sheet.m_clearingDepth > 0) return;
  if (m_sheet.m_cleared) {
    m_sheet.m_undo = std::move(m_sheet.m_beforeGroup);
    m_sheet.m_cleared = false;
  }
  m_sheet.m_beforeGroup.reset();
  // The clearing command has notified already; this tells the views that undo is offered.
  m_sheet.Notify();
}

SheetSnapshot Sheet::Snapshot() const {
  SheetSnapshot s;
  s.frameCaption = m_frameCaption;
  s.frameWidth = m_frameWidth;
  s.frameHeight = m_frameHeight;
  s.paperChecked = m_paperChecked;
  s.layoutChecked = m_layoutChecked;
  s.label7 = m_label7;
  s.slots = m_slots;
  s.sizeText = m_sizeText;
  s.sizeMaxLength = m_sizeMaxLength;
  s.sample = m_sample;
  s.ratio = m_ratio;
  s.spin = m_spin;
  s.label2 = m_label2;
  s.label6 = m_label6;
  s.shiftText = m_shiftText;
  s.marginText = m_marginText;
  s.marginsEnabled = m_marginsEnabled;
  s.marginFrameCaption = m_marginFrameCaption;
  s.idTextEnabled = m_idTextEnabled;
  s.small6tEnabled = m_small6tEnabled;
  s.commentWindowPaper = m_commentWindowPaper;
  s.commentCanvasWidth = m_commentCanvasWidth;
  s.label4 = m_label4;
  return s;
}

void Sheet::Restore(const SheetSnapshot& s) {
  m_frameCaption = s.frameCaption;
  m_frameWidth = s.frameWidth;
  m_frameHeight = s.frameHeight;
  m_paperChecked = s.paperChecked;
  m_layoutChecked = s.layoutChecked;
  m_label7 = s.label7;
  m_slots = s.slots;
  m_sizeText = s.sizeText;
  m_sizeMaxLength = s.sizeMaxLength;
  m_sample = s.sample;
  m_ratio = s.ratio;
  m_spin = s.spin;
  m_label2 = s.label2;
  m_label6 = s.label6;
  m_shiftText = s.shiftText;
  m_marginText = s.marginText;
  m_marginsEnabled = s.marginsEnabled;
  m_marginFrameCaption = s.marginFrameCaption;
  m_idTextEnabled = s.idTextEnabled;
  m_small6tEnabled = s.small6tEnabled;
  m_commentWindowPaper = s.commentWindowPaper;
  m_commentCanvasWidth = s.commentCanvasWidth;
  m_label4 = s.label4;
}

void Sheet::Undo() {
  // Inside a command (a dialog still open) there is no finished step to go back to.
  if (!m_undo || m_clearingDepth > 0) return;
  const SheetSnapshot before = std::move(*m_undo);
  m_undo.reset();
  Restore(before);
  Notify();
}

void Sheet::ForgetUndo() {
  if (!m_undo) return;
  m_undo.reset();
  Notify();
}
