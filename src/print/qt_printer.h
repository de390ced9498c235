// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/printer_caps.h"
#include "print/ppd_media.h"

#include <QPrinter>
#include <QString>

#include <memory>

// The session's one printer: the CUPS default queue (or a PDF file, when the user
// picks that in the printer set-up). Set-up, printing, preview and checks all use it.
class QtPrinter : public PrinterCaps {
 public:
  QtPrinter();

  // Made on first use: opening it asks CUPS for the default queue, which the first
  // window does not need.
  QPrinter& Device() { return Made(); }
  const QPrinter& Device() const { return Made(); }
  // Pictures are resampled to this grid. Qt's high resolution (1200) quadruples the
  // spool and the job's time for no visible gain on photo paper, and Qt does not
  // report a queue's own resolutions. Selecting a printer resets it, so it is set
  // again after set-up and before each job.
  static constexpr int kPrintDpi = 600;
  void UsePrintResolution();
  // Qt keeps the margins of an earlier paper or printer when they are wider than the
  // new one's border, which moves the whole print; set-up puts the border back.
  void UseMinimumMargins();

  // The queue's name as the calibration's fine offsets know it: "PDF" for the PDF file.
  QString QueueName() const;

  // Colour whenever the queue prints colour, unless the user chose grey in the set-up
  // dialog: Qt keeps the grey of an earlier mono queue on the next one.
  void UseQueueColour();
  // After the set-up dialog: whether the grey it left was the user's choice.
  void NoteDialogColour(const QString& queueBefore);

  bool Available() const override;
  int PaperCode() const override;
  int PhysicalOffsetX() const override;
  int PhysicalOffsetY() const override;
  int LogPixelsX() const override;
  int LogPixelsY() const override;
  int HorzSizeMm() const override;
  int VertSizeMm() const override;
  // A queue's corner for any of its papers, exactly as its PPD states it: the entry
  // the printer is set to, or the paper's bordered entry when it is set to another.
  std::optional<QPointF> PrintableCornerMm(int paperCode) const override;
  std::optional<QPointF> StatedCornerMm() const override;
  // The queue's PPD, read once per queue; empty for a scheduler that did not answer.
  const QByteArray& QueuePpd() const;
  // The PPD is read again at the next question: after the set-up, the queue or its
  // settings may have changed.
  void ForgetQueue();

 private:
  QPrinter& Made() const;
  // The queue's PPD entry for that paper; empty for a PDF file or a paper it lacks.
  std::optional<PpdMedia> QueueMedia(int paperCode) const;

  mutable std::unique_ptr<QPrinter> m_printer;
  // The PPD of the queue named, read once: the preview and the margin check ask for
  // the corner often, and each question would otherwise go to the scheduler.
  mutable QString m_ppdQueue;
  mutable QByteArray m_ppd;
  mutable bool m_ppdRead = false;
  bool m_greyChosen = false;
};
