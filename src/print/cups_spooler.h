#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Asks the CUPS scheduler about a queue on a connection of its own, so that a
// stopped or frozen scheduler costs a few seconds and never the window.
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
  // scheduler holds it, otherwise the spooler's reason.
  QString Submit(const QList<QByteArray>& pdf, const QString& title, const Options& options);

 private:
  QString m_queue;
};
