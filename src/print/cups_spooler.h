// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

inline const QString kQueueStoppedMessage =
    QStringLiteral("プリンタ「%1」は停止中です。ジョブは保留されています。");
inline const QString kJobHeldMessage =
    QStringLiteral("プリンタ「%1」はジョブを保留しています。印刷はまだ始まりません。");

// Asks the CUPS scheduler about a queue on a connection of its own, on a thread of
// its own, so that a stopped or frozen scheduler costs a few seconds and never the
// window: the caller's events go on meanwhile. libcups is loaded with the first
// question; when it cannot be, every question fails with the reason.
class CupsSpooler {
 public:
  static constexpr int kTimeoutMs = 3000;

  explicit CupsSpooler(QString queue) : m_queue(std::move(queue)) {}

  using Options = QList<QPair<QByteArray, QByteArray>>;

  // Before a job: empty when the queue is there and takes jobs, otherwise why not.
  QString Refusal();
  // The queue's PPD as the scheduler keeps it; empty when it has none or does not answer.
  QByteArray Ppd();
  // Hands the PDF (its pieces in order) to the queue as one job: empty once the
  // scheduler holds it, otherwise the spooler's reason. A job the queue keeps
  // without printing (stopped, or holding jobs) is accepted; `notice` then says so.
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const Options& options,
                 QString* notice = nullptr);

 private:
  QString m_queue;
};
