// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/print_job.h"

#include "core/messenger.h"
#include "core/translated.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/plain_paper_marks.h"
#include "print/print_progress.h"
#include "print/print_resolution.h"
#include "print/print_target.h"
#include "print/spooler_silence.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A slot of the dry run: its outline, a centre cross and its printed size inside.
void DrawSlotOutline(PrintTarget& target, const Sheet& sheet, int i, const Rect16& r) {
  plain_paper::DrawOutline(target, r);
  // A quarter of each side keeps the cross well inside a small slot. A slot 1200 twips wide and
  // 2000 high gives min(567, 300, 500) = 300, so the cross spans 600.
  const int arm = std::min({567, r.width / 4, r.height / 4});  // 10 mm at most
  plain_paper::DrawCross(target, {int16_t(r.x + r.width / 2), int16_t(r.y + r.height / 2)}, arm);
  const QString cls = sheet.SlotAt(i).caption.left(1);
  const QString size = QStringLiteral("%1 × %2 mm")
                           .arg(r.width / kTwipsPerMm, 0, 'f', 1)
                           .arg(r.height / kTwipsPerMm, 0, 'f', 1);
  plain_paper::DrawLabel(target, QStringLiteral("%1 %2").arg(cls, size),
                         {int16_t(r.x + 113), int16_t(r.y + 113)});  // 2 mm in
}

// A comment of the dry run: the outline of the cell its line takes.
void DrawCommentCell(PrintTarget& target, const Slot& slot, Point16 at) {
  // A comment without text has an empty cell and leaves no mark.
  const QSizeF cell = plain_paper::TextCellTwips(slot.comment, slot.commentStyle);
  if (cell.isEmpty()) return;
  plain_paper::DrawOutline(target, {at.x, at.y, int16_t(std::lround(cell.width())),
                                    int16_t(std::lround(cell.height()))});
}

// Draws the pictures first and the comments after them, so a comment lies on top where they meet.
// A photo that cannot be decoded adds its slot to undecoded and does not stop the loop; the caller
// decides what becomes of the page.
void DrawSheet(const Sheet& sheet, const PrintGeometry& geometry, PrintTarget& target,
               PrintProgress& progress, PrintMode mode, const QList<int>& leaveOut,
               QList<int>& undecoded) {
  // In comment mode the pictures end with slot 5.
  const int lastSlot = geometry.commentMode ? 5 : kSlots - 1;
  for (int i = 0; i <= lastSlot; ++i) {
    if (geometry.inLayout[size_t(i)]) {
      if (mode == PrintMode::DryRun) {
        DrawSlotOutline(target, sheet, i, geometry.rects[size_t(i)]);
      } else if (!leaveOut.contains(i)) {
        // The other slots are still drawn: every bad photo is told at once.
        try {
          target.DrawPhoto(sheet.SlotAt(i).photo, geometry.rects[size_t(i)]);
        } catch (const PhotoNotDecoded&) {
          undecoded << i;
        }
      }
    }
    // The step is taken for slots outside the layout too, so progress does not depend on how many
    // pictures the sheet has. The test keeps the index within the colours, which may be fewer than
    // the slots.
    if (i < int(kProgressColours.size())) progress.Step(kProgressColours[size_t(i)]);
  }

  if (geometry.commentMode) {
    for (int k = 0; k < kCommentSlots; ++k) {
      const Slot& slot = sheet.SlotAt(k);
      if (mode == PrintMode::DryRun) {
        DrawCommentCell(target, slot, geometry.commentAnchors[size_t(k)]);
        continue;
      }
      // Each comment has its own style, so the font is set anew before each text.
      target.SetFont(slot.commentStyle.Font(), slot.commentStyle.color);
      target.PrintText(slot.comment, geometry.commentAnchors[size_t(k)]);
    }
  }
}

// Takes the geometry already worked out for the page, whereas PrintQuestion starts from the sheet
// alone.
QString QuestionFor(const Sheet& sheet, const PrintGeometry& geometry, const QString& question) {
  const QString soft = SoftPrintLine(sheet, geometry);
  return soft.isEmpty() ? question : question + u'\n' + soft;
}

PrintResult GeometryPage(const Sheet& sheet, const PrintGeometry& geometry, PrintTarget& target,
                         PrintProgress& progress, PrintMode mode, const QList<int>& leaveOut = {}) {
  // Declared outside the try block so that the list outlives the exception.
  QList<int> undecoded;
  // A page missing a photo is not sent: the user decides first.
  struct Undecoded {};
  try {
    // Throwing from inside the drawing skips End in PrintPage, which is what keeps the incomplete
    // page from being sent. PrintPage catches only std::bad_alloc, so abandoning the job and
    // closing the progress window fall to the handler here.
    return PrintPage(target, progress, [&] {
      DrawSheet(sheet, geometry, target, progress, mode, leaveOut, undecoded);
      if (!undecoded.isEmpty()) throw Undecoded();
    });
  } catch (const Undecoded&) {
    target.Abandon();
    progress.Close();
    PrintResult result{PrintOutcome::Failed, {}, {}};
    result.undecoded = undecoded;
    return result;
  }
}

}  // namespace

// A sheet without a layout is named by its paper alone, such as "Zunela A4".
QString PrintJobName(const Sheet& sheet) {
  QString name = QStringLiteral("Zunela ") + sheet.FrameCaption();
  if (const auto layout = sheet.Layout()) {
    name += u' ' + QString::fromUtf8(Spelling(*layout).dialogCaption);
  }
  return name;
}

QString PrintQuestion(const Sheet& sheet, const QString& question) {
  const QString soft = SoftPrintLine(sheet);
  return soft.isEmpty() ? question : question + u'\n' + soft;
}

QString UndecodedQuestion(const Sheet& sheet, const QList<int>& slots) {
  QStringList lines;
  // Taking everything after the first dot keeps dots within the file name. "A.回転.photo.jpg" gives
  // "回転.photo.jpg", and dropping the three characters of the turn mark leaves "photo.jpg".
  for (const int i : slots) {
    // The caption: class, ".", the turn mark, then the file's name.
    QString name = sheet.SlotAt(i).caption.section(u'.', 1);
    if (name.startsWith(QStringLiteral("回転."))) name = name.mid(3);
    // Slots count from 0 in the code and from 1 for the user. The name is filled in last, so a
    // "%1" within a file name is not taken for a placeholder.
    lines << Translated("zunela", "スロット %1 の写真「%2」は読み込めないため印刷できません。")
                 .arg(i + 1)
                 .arg(name);
  }
  lines << Translated("zunela", "ほかの写真だけ印刷しますか？");
  return lines.join(u'\n');
}

// An empty text means that there is nothing to tell, which holds for a page printed and for one
// the user cancelled.
QString FailureMessage(const PrintResult& result) {
  switch (result.outcome) {
    case PrintOutcome::Printed:
    case PrintOutcome::Cancelled:
      return {};
    case PrintOutcome::NoPrinter:
      return kNoPrinterMessage;
    case PrintOutcome::Failed:
      break;
  }
  return result.reason.isEmpty() ? kPrintFailedMessage
                                 : kPrintFailedMessage + u'\n' + result.reason;
}

// Runs one job in a fixed order: show the progress, Begin, draw, End, close the progress. Any
// exception from draw other than std::bad_alloc passes through with the job still open, and the
// caller must then abandon the target and close the progress, as GeometryPage does.
PrintResult PrintPage(PrintTarget& target, PrintProgress& progress,
                      const std::function<void()>& draw) {
  // The target is captured by reference, so its reason is read when the failure is reported, not
  // when the lambda is made.
  const auto failed = [&target](PrintTarget::Result result) {
    if (result == PrintTarget::Result::NoPrinter)
      return PrintResult{PrintOutcome::NoPrinter, {}, {}};
    return PrintResult{PrintOutcome::Failed, target.FailureReason(), {}};
  };
  progress.Show();
  const PrintTarget::Result begun = target.Begin();
  if (begun != PrintTarget::Result::Ok) {
    // Closed first: a message must not sit under a window that claims to be printing.
    progress.Close();
    return failed(begun);
  }
  PrintTarget::Result ended = PrintTarget::Result::Failed;
  try {
    draw();
    // End stands inside the try block, so running out of memory while the job is finished is
    // handled like running out while drawing.
    ended = target.End();
  } catch (const std::bad_alloc&) {
    target.Abandon();
    progress.Close();
    return {PrintOutcome::Failed, kOutOfMemoryReason, {}};
  }
  progress.Close();
  if (ended != PrintTarget::Result::Ok) return failed(ended);
  return {PrintOutcome::Printed, {}, target.Notice()};
}

// Asks and tells nothing itself. A caller that finds undecoded slots in the result can put the
// question and call again with those slots as leaveOut, as SaveSheetPdf does.
PrintResult PrintSheetPage(const Sheet& sheet, PrintTarget& target, PrintProgress& progress,
                           PrintMode mode, const QList<int>& leaveOut) {
  const std::optional<PrintGeometry> geometry = PrintLayout(sheet);
  if (!geometry) return {PrintOutcome::Failed, {}, {}};
  return GeometryPage(sheet, *geometry, target, progress, mode, leaveOut);
}

PrintOutcome PrintSheet(const Sheet& sheet, Messenger& messenger, PrintTarget& target,
                        PrintProgress& progress, PrintMode mode, const QString& question) {
  spooler_silence::BeginPrint();
  // Computed once: the question and the page take the same geometry. A sheet out of
  // range stops before the question.
  const std::optional<PrintGeometry> geometry = PrintLayout(sheet);
  if (!geometry) {
    messenger.Inform(kPrintFailedMessage);
    return PrintOutcome::Failed;
  }
  // The outline run draws no pixels: its question needs no word on their resolution.
  const QString asked = mode == PrintMode::Pictures && !question.isEmpty()
                            ? QuestionFor(sheet, *geometry, question)
                            : question;
  // An empty question prints without asking.
  if (!asked.isEmpty() && !messenger.AskOkCancel(asked)) return PrintOutcome::Cancelled;
  PrintResult result = GeometryPage(sheet, *geometry, target, progress, mode);
  if (!result.undecoded.isEmpty()) {
    if (!messenger.AskOkCancel(UndecodedQuestion(sheet, result.undecoded)))
      return PrintOutcome::Cancelled;
    // The first job was abandoned, so the page is drawn again from the start without the bad
    // slots. The question is put once only: a photo that fails just in this second run ends as an
    // ordinary failure.
    result = GeometryPage(sheet, *geometry, target, progress, mode, result.undecoded);
  }
  if (const QString message = FailureMessage(result); !message.isEmpty()) messenger.Inform(message);
  // A notice can come with a page that did print, so it is shown apart from the failure message.
  if (!result.notice.isEmpty()) messenger.Inform(result.notice);
  return result.outcome;
}
