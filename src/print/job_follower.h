// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <thread>

// Follows the jobs the scheduler took, each on a thread of its own, for a few seconds
// after their print returned, so that the print never waits for the printer. What it
// finds is told on the thread that made the follower: a fault as soon as it shows, a
// supply running low once the job is through. Every job is followed, however many
// run at once.
class JobFollower : public QObject {
 public:
  JobFollower(std::function<void(const QString&)> tellFault,
              std::function<void(const QString& queue, const QString&)> tellSupplies);
  // Stops every follow and waits for its thread, telling nothing more.
  ~JobFollower() override;

  void Follow(const QString& queue, int job);
  // The jobs still followed.
  int Following() const { return int(m_follows.size()); }

 private:
  struct Followed {
    std::thread thread;
    std::atomic<bool> stop{false};
  };

  std::function<void(const QString&)> m_tellFault;
  std::function<void(const QString&, const QString&)> m_tellSupplies;
  std::list<Followed> m_follows;
};
