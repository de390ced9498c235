#pragma once

#include <QString>

// Asks the CUPS scheduler about a queue on a connection of its own, so that a
// stopped or frozen scheduler costs a few seconds and never the window.
class CupsSpooler {
 public:
  static constexpr int kTimeoutMs = 3000;

  explicit CupsSpooler(QString queue) : m_queue(std::move(queue)) {}

  // Before a job: empty when the queue is there and takes jobs, otherwise why not.
  // Remembers the newest job, so that Arrived can tell a new one.
  QString Refusal();
  // After the job was handed on: empty when the scheduler holds a new job for the
  // queue, otherwise the spooler's reason.
  QString Arrived();

 private:
  QString m_queue;
  int m_newestBefore = 0;  // -1: the queue is made with the job, nothing to compare
};
