// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/cups_spooler.h"

#include "print/printing_libraries.h"

QString CupsSpooler::Refusal() {
  QString why;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&why);
  return libraries ? libraries->QueueRefusal(m_queue) : why;
}

QByteArray CupsSpooler::Ppd(QString* silent) {
  PrintingLibraries* libraries = LoadedPrintingLibraries(nullptr);
  return libraries ? libraries->QueuePpd(m_queue, silent) : QByteArray();
}

QString CupsSpooler::Submit(const QList<QByteArray>& pdf, const QString& title,
                            const JobOptions& options, QString* notice) {
  QString why;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&why);
  return libraries ? libraries->SubmitJob(m_queue, pdf, title, options, notice) : why;
}
