// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/module/printing_interface.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class SpoolerWatch;
typedef struct _http_s http_t;

// A CUPS queue asked through libcups, inside the printing module: what CupsSpooler
// does once the module is loaded.
class CupsQueue {
 public:
  explicit CupsQueue(QString queue) : m_queue(std::move(queue)) {}

  QString Refusal();
  QByteArray Ppd(QString* silent = nullptr);
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const JobOptions& options,
                 QString* notice = nullptr);

 private:
  QString RefusalOn(SpoolerWatch& watch);
  QString SubmitOn(SpoolerWatch& watch, const QList<QByteArray>& pdf, const QString& title,
                   const JobOptions& options, QString* held);
  QString HeldJob(http_t* http, int job) const;

  QString m_queue;
};
