// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/module/printing_interface.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Asks the CUPS scheduler about a queue on a connection of its own, on a thread of
// its own, so that a stopped or frozen scheduler costs a few seconds and never the
// window: the caller's events go on meanwhile. libcups is loaded with the first
// question; when it cannot be, every question fails with the reason.
class CupsSpooler {
 public:
  explicit CupsSpooler(QString queue) : m_queue(std::move(queue)) {}

  // Before a job: empty when the queue is there and takes jobs, otherwise why not.
  QString Refusal();
  // The queue's PPD as the scheduler keeps it; empty when it has none or does not
  // answer, and then `silent` says so.
  QByteArray Ppd(QString* silent = nullptr);
  // Hands the PDF (its pieces in order) to the queue as one job: empty once the
  // scheduler holds it, otherwise the spooler's reason. A job the queue keeps
  // without printing (stopped, or holding jobs) is accepted; `notice` then says so.
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const JobOptions& options,
                 QString* notice = nullptr);

 private:
  QString m_queue;
};
