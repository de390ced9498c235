// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/cups_spooler.h"

#include "print/printing_libraries.h"
#include "print/spooler_silence.h"

namespace {

bool SilentInThisPrint() { return spooler_silence::InThisPrint(); }

// Passes the reason through unchanged and records a silent spooler on the way, for the checks that
// come first in Refusal, Ppd and Submit. It returns its own argument, so a temporary must be
// copied within the same expression.
const QString& Noted(const QString& why) {
  if (why == kSpoolerSilentMessage) spooler_silence::Heard();
  return why;
}

}  // namespace

CupsSpooler::CupsSpooler(QString queue) : m_queue(std::move(queue)) {}

CupsSpooler::~CupsSpooler() = default;

// A failed load leaves m_module null, so the next call tries again. Once it is set, the same queue
// object is returned and the reason is not touched.
QueueSpooler* CupsSpooler::Module(QString* why) {
  if (!m_module) {
    if (PrintingLibraries* libraries = LoadedPrintingLibraries(why))
      m_module = libraries->Queue(m_queue);
  }
  return m_module.get();
}

QString CupsSpooler::Refusal() {
  if (SilentInThisPrint()) return kSpoolerSilentMessage;
  QString why;
  QueueSpooler* queue = Module(&why);
  return queue ? Noted(queue->Refusal()) : why;
}

QByteArray CupsSpooler::Ppd(QString* silent) {
  QString why;
  if (SilentInThisPrint()) {
    why = kSpoolerSilentMessage;
    if (silent) *silent = why;
    return {};
  }
  // No reason is requested here, so without the module both the PPD and the silent text come back
  // empty.
  QueueSpooler* queue = Module(nullptr);
  const QByteArray ppd = queue ? queue->Ppd(&why) : QByteArray();
  Noted(why);
  if (silent) *silent = why;
  return ppd;
}

QStringList CupsSpooler::LoadedMedia() {
  QueueSpooler* queue = Module(nullptr);
  return queue ? queue->LoadedMedia() : QStringList();
}

QString CupsSpooler::Submit(const QList<QByteArray>& pdf, const QString& title,
                            const JobOptions& options, QString* notice, int* job) {
  QString why;
  if (SilentInThisPrint()) return kSpoolerSilentMessage;
  QueueSpooler* queue = Module(&why);
  // Without a queue no job exists, so the caller's number is set to 0.
  if (!queue && job) *job = 0;
  return queue ? Noted(queue->Submit(pdf, title, options, notice, job)) : why;
}

// Unlike Submit, this neither checks for nor records a silent spooler.
QString CupsSpooler::Follow(int job, QString* notice, const std::atomic<bool>& stop) {
  QString why;
  QueueSpooler* queue = Module(&why);
  return queue ? queue->Follow(job, notice, stop) : why;
}
