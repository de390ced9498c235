// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/job_follower.h"

#include "print/cups_spooler.h"

// Each job gets a thread that blocks in the spooler's follow, then queues its outcome to this
// object's thread, which joins it, drops its entry and makes at most one callback; the unlocked
// list relies on Follow being called there too.
JobFollower::JobFollower(std::function<void(const QString&)> tellFault,
                         std::function<void(const QString&, const QString&)> tellSupplies)
    : m_tellFault(std::move(tellFault)), m_tellSupplies(std::move(tellSupplies)) {}

JobFollower::~JobFollower() {
  // All are flagged before any join, so the waits overlap instead of adding up.
  for (Followed& f : m_follows) f.stop = true;
  for (Followed& f : m_follows) f.thread.join();
  // What the threads posted before they ended goes with this object.
}

void JobFollower::Follow(const QString& queue, int job) {
  if (job <= 0) return;
  Followed& followed = m_follows.emplace_back();
  // A list iterator stays valid while other jobs come and go.
  const auto at = std::prev(m_follows.end());
  followed.thread = std::thread([this, queue, job, at] {
    QString notice;
    const QString fault = CupsSpooler(queue).Follow(job, &notice, at->stop);
    QMetaObject::invokeMethod(
        this,
        [this, queue, fault, notice, at] {
          const bool stopped = at->stop;
          // Erasing a still joinable std::thread would terminate the program.
          at->thread.join();
          m_follows.erase(at);
          if (stopped) return;
          if (!fault.isEmpty() && m_tellFault) m_tellFault(fault);
          if (fault.isEmpty() && !notice.isEmpty() && m_tellSupplies) m_tellSupplies(queue, notice);
        },
        Qt::QueuedConnection);
  });
}
