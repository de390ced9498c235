#include "print/print_job.h"

#include "core/messenger.h"
#include "layout/sheet.h"
#include "print/print_progress.h"
#include "print/print_target.h"
#include "print/sheet_geometry.h"

QString PrintJobName(const Sheet& sheet) {
  QString name = QStringLiteral("Zunela ") + sheet.FrameCaption();
  if (const auto layout = sheet.Layout()) {
    name += u' ' + QString::fromUtf8(Spelling(*layout).dialogCaption);
  }
  return name;
}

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
    messenger.Inform(missing ? kNoPrinterMessage : kPrintFailedMessage);
    return missing ? PrintOutcome::NoPrinter : PrintOutcome::Failed;
  }

  const int lastSlot = geometry->commentMode ? 5 : kSlots - 1;
  for (int i = 0; i <= lastSlot; ++i) {
    if (geometry->inLayout[size_t(i)])
      target.DrawPicture(sheet.SlotAt(i).picture, geometry->rects[size_t(i)]);
    if (i < int(kProgressColours.size())) progress.Step(kProgressColours[size_t(i)]);
  }

  if (geometry->commentMode) {
    for (int k = 0; k < kCommentSlots; ++k) {
      const Slot& slot = sheet.SlotAt(k);
      target.SetFont(slot.commentStyle.Font(), slot.commentStyle.color);
      target.PrintText(slot.comment, geometry->commentAnchors[size_t(k)]);
    }
  }

  const PrintTarget::Result ended = target.End();
  progress.Close();
  if (ended != PrintTarget::Result::Ok) {
    messenger.Inform(ended == PrintTarget::Result::NoPrinter ? kNoPrinterMessage
                                                             : kPrintFailedMessage);
    return ended == PrintTarget::Result::NoPrinter ? PrintOutcome::NoPrinter : PrintOutcome::Failed;
  }
  return PrintOutcome::Printed;
}
