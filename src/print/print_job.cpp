#include "print/print_job.h"

#include "core/messenger.h"
#include "layout/sheet.h"
#include "print/print_progress.h"
#include "print/print_target.h"
#include "print/sheet_geometry.h"

#include <new>

namespace {

QString FailedMessage(const PrintTarget& target) {
  const QString reason = target.FailureReason();
  return reason.isEmpty() ? kPrintFailedMessage : kPrintFailedMessage + u'\n' + reason;
}

void DrawSheet(const Sheet& sheet, const PrintGeometry& geometry, PrintTarget& target,
               PrintProgress& progress) {
  const int lastSlot = geometry.commentMode ? 5 : kSlots - 1;
  for (int i = 0; i <= lastSlot; ++i) {
    if (geometry.inLayout[size_t(i)])
      target.DrawPicture(sheet.SlotAt(i).picture, geometry.rects[size_t(i)]);
    if (i < int(kProgressColours.size())) progress.Step(kProgressColours[size_t(i)]);
  }

  if (geometry.commentMode) {
    for (int k = 0; k < kCommentSlots; ++k) {
      const Slot& slot = sheet.SlotAt(k);
      target.SetFont(slot.commentStyle.Font(), slot.commentStyle.color);
      target.PrintText(slot.comment, geometry.commentAnchors[size_t(k)]);
    }
  }
}

}  // namespace

PrintOutcome PrintSheet(const Sheet& sheet, Messenger& messenger, PrintTarget& target,
                        PrintProgress& progress) {
  // The geometry comes first so that a sheet out of range stops before the question.
  const std::optional<PrintGeometry> geometry = PrintLayout(sheet);
  if (!geometry) {
    messenger.Inform(kPrintFailedMessage);
    return PrintOutcome::Failed;
  }
  if (!messenger.AskOkCancel(kPrintQuestion)) return PrintOutcome::Cancelled;

  progress.Show();
  const PrintTarget::Result begun = target.Begin();
  if (begun != PrintTarget::Result::Ok) {
    // Close first: the message must not sit under a window that claims to be printing.
    progress.Close();
    const bool missing = begun == PrintTarget::Result::NoPrinter;
    messenger.Inform(missing ? kNoPrinterMessage : FailedMessage(target));
    return missing ? PrintOutcome::NoPrinter : PrintOutcome::Failed;
  }

  // Running out of memory ends the job, not the program: the sheet stays as it is.
  PrintTarget::Result ended = PrintTarget::Result::Failed;
  try {
    DrawSheet(sheet, *geometry, target, progress);
    ended = target.End();
  } catch (const std::bad_alloc&) {
    target.Abandon();
    progress.Close();
    messenger.Inform(kPrintFailedMessage + u'\n' + kOutOfMemoryReason);
    return PrintOutcome::Failed;
  }

  progress.Close();
  if (ended != PrintTarget::Result::Ok) {
    messenger.Inform(ended == PrintTarget::Result::NoPrinter ? kNoPrinterMessage
                                                             : FailedMessage(target));
    return ended == PrintTarget::Result::NoPrinter ? PrintOutcome::NoPrinter : PrintOutcome::Failed;
  }
  return PrintOutcome::Printed;
}
