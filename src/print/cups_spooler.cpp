// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/cups_spooler.h"

#include "print/printing_libraries.h"
#include "print/spooler_silence.h"

namespace {

bool SilentInThisPrint() { return spooler_silence::InThisPrint(); }

const QString& Noted(const QString& why) {
  if (why == kSpoolerSilentMessage) spooler_silence::Heard();
  return why;
}

}  // namespace

QString CupsSpooler::Refusal() {
  if (SilentInThisPrint()) return kSpoolerSilentMessage;
  QString why;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&why);
  return libraries ? Noted(libraries->QueueRefusal(m_queue)) : why;
}

QByteArray CupsSpooler::Ppd(QString* silent) {
  QString why;
  if (SilentInThisPrint()) {
    why = kSpoolerSilentMessage;
    if (silent) *silent = why;
    return {};
  }
  PrintingLibraries* libraries = LoadedPrintingLibraries(nullptr);
  const QByteArray ppd = libraries ? libraries->QueuePpd(m_queue, &why) : QByteArray();
  Noted(why);
  if (silent) *silent = why;
  return ppd;
}

QString CupsSpooler::Submit(const QList<QByteArray>& pdf, const QString& title,
                            const JobOptions& options, QString* notice) {
  QString why;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&why);
  if (SilentInThisPrint()) return kSpoolerSilentMessage;
  return libraries ? Noted(libraries->SubmitJob(m_queue, pdf, title, options, notice)) : why;
}
