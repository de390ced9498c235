// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/cups_spooler.h"

#include "print/printing_libraries.h"

CupsSpooler::CupsSpooler(QString queue) : m_queue(std::move(queue)) {}

CupsSpooler::~CupsSpooler() = default;

QueueSpooler* CupsSpooler::Module(QString* why) {
  if (!m_module) {
    if (PrintingLibraries* libraries = LoadedPrintingLibraries(why))
      m_module = libraries->Queue(m_queue);
  }
  return m_module.get();
}

QString CupsSpooler::Refusal() {
  QString why;
  QueueSpooler* queue = Module(&why);
  return queue ? queue->Refusal() : why;
}

QByteArray CupsSpooler::Ppd() {
  QueueSpooler* queue = Module(nullptr);
  return queue ? queue->Ppd() : QByteArray();
}

QStringList CupsSpooler::LoadedMedia() {
  QueueSpooler* queue = Module(nullptr);
  return queue ? queue->LoadedMedia() : QStringList();
}

QString CupsSpooler::Submit(const QList<QByteArray>& pdf, const QString& title,
                            const JobOptions& options, QString* notice, int* job) {
  QString why;
  QueueSpooler* queue = Module(&why);
  if (!queue && job) *job = 0;
  return queue ? queue->Submit(pdf, title, options, notice, job) : why;
}

QString CupsSpooler::Follow(int job, QString* notice, const std::atomic<bool>& stop) {
  QString why;
  QueueSpooler* queue = Module(&why);
  return queue ? queue->Follow(job, notice, stop) : why;
}
