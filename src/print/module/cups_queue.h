// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/module/printing_interface.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class SpoolerWatch;

// How often a followed job is asked.
constexpr int kJobPollMs = 200;
typedef struct _http_s http_t;

// A CUPS queue asked through libcups, inside the printing module.
class CupsQueue final : public QueueSpooler {
 public:
  explicit CupsQueue(QString queue) : m_queue(std::move(queue)) {}

  QString Refusal() override;
  QByteArray Ppd(QString* silent = nullptr) override;
  QStringList LoadedMedia() override;
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const JobOptions& options,
                 QString* notice = nullptr, int* job = nullptr) override;
  QString Follow(int job, QString* notice, const std::atomic<bool>& stop) override;

 private:
  QString RefusalOn(SpoolerWatch& watch);
  QString SubmitOn(SpoolerWatch& watch, const QList<QByteArray>& pdf, const QString& title,
                   const JobOptions& options, QString* held, int* accepted);
  QString HeldJob(http_t* http, int job) const;
  // After the scheduler took the job: what the job and its printer say for a few
  // seconds. Empty while all is well; otherwise why the job does not print. A
  // supply running low goes to `notice`.
  QString FollowOn(SpoolerWatch& watch, int job, QString* notice,
                   const std::atomic<bool>& stop) const;

  QString m_queue;
};
