// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/volume_probe.h"

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Enough to ask ten thousand mounts quickly; a worker stuck on a dead one is replaced.
constexpr int kWorkers = 4;
constexpr int kDeadlineTickMs = 100;

using Clock = std::chrono::steady_clock;

// Blocks for as long as the volume takes to answer, so Work calls it with the mutex released. Only
// ENOENT counts as Missing; another stat error, such as EACCES, gives NotFolder.
VolumeProbe::Answer AskVolume(const QString& root) {
  const QByteArray native = QFile::encodeName(root);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0)
    return errno == ENOENT ? VolumeProbe::Answer::Missing : VolumeProbe::Answer::NotFolder;
  if (!S_ISDIR(info.st_mode)) return VolumeProbe::Answer::NotFolder;
  // A network mount may answer stat from its cache; statvfs always asks the server.
  struct statvfs fs {};
  ::statvfs(native.constData(), &fs);
  return VolumeProbe::Answer::Folder;
}

}  // namespace

// Owned jointly by the probe and its detached workers, so a thread stuck in a system call still
// has valid state after the probe is gone. Once workers run, the mutex guards every field.
struct VolumeProbe::Shared {
  struct Entry {
    Answer answer = Answer::Pending;
    int worker = 0;  // the worker in its call, or 0
    Clock::time_point since;
  };
  std::mutex mutex;
  QHash<QString, Entry> entries;
  std::deque<QString> queue;
  int workers = 0;  // not counting those given up
  int lastWorker = 0;
  QSet<int> givenUp;  // stuck past the deadline, or on a volume no longer mounted
  bool notifying = false;
  std::function<void()> notify;  // cleared when the probe goes

  void StartWorkers(const std::shared_ptr<Shared>& self) {
    // Busy workers count too: ten queued roots start four threads, but one root queued behind one
    // busy worker waits until that worker returns or is given up.
    while (workers < kWorkers && workers < int(queue.size())) {
      ++workers;
      // Ids start at 1, which leaves 0 free to mean no worker.
      std::thread([self, id = ++lastWorker] { self->Work(id); }).detach();
    }
  }

  // A thread blocked in the kernel cannot be stopped, so only its place is freed; it finds its id
  // in givenUp when it returns, and exits. The caller holds the mutex.
  void GiveUp(Entry& entry) {
    if (entry.worker == 0) return;
    givenUp.insert(entry.worker);
    entry.worker = 0;
    --workers;
  }

  void Work(int id) {
    std::unique_lock lock(mutex);
    while (!queue.empty()) {
      const QString root = queue.front();
      queue.pop_front();
      auto it = entries.find(root);
      if (it == entries.end()) continue;
      it->worker = id;
      it->since = Clock::now();
      lock.unlock();
      const Answer answer = AskVolume(root);
      lock.lock();
      // Looked up again because Ask may have changed the hash while the lock was open. A late
      // answer still replaces Dead.
      it = entries.find(root);
      if (it != entries.end()) {
        it->answer = answer;
        if (it->worker == id) it->worker = 0;
      }
      // One queued signal covers all answers that arrive before it is delivered.
      if (!notifying && notify) {
        notifying = true;
        notify();
      }
      // Its place went to another worker when it was given up.
      if (givenUp.remove(id)) return;
    }
    --workers;
  }
};

VolumeProbe::VolumeProbe(std::chrono::milliseconds deadline, QObject* parent)
    : QObject(parent), m_deadline(deadline), m_shared(std::make_shared<Shared>()) {
  m_deadlines.setInterval(kDeadlineTickMs);
  connect(&m_deadlines, &QTimer::timeout, this, &VolumeProbe::CheckDeadlines);
  m_shared->notify = [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          {
            // The lock ends before the signal, since a slot calling AnswerFor would otherwise
            // deadlock on this non-recursive mutex.
            std::lock_guard lock(m_shared->mutex);
            m_shared->notifying = false;
          }
          Q_EMIT Answered();
        },
        Qt::QueuedConnection);
  };
}

// Does not wait for workers: those still in a call later find the queue empty and no notify to
// run.
VolumeProbe::~VolumeProbe() {
  std::lock_guard lock(m_shared->mutex);
  m_shared->notify = nullptr;
  m_shared->queue.clear();
}

// The list replaces the previous one: roots missing from it lose their answers, while known ones
// keep theirs and are not asked again.
void VolumeProbe::Ask(const QStringList& roots) {
  std::lock_guard lock(m_shared->mutex);
  const QSet<QString> given(roots.begin(), roots.end());
  for (auto it = m_shared->entries.begin(); it != m_shared->entries.end();) {
    if (given.contains(it.key())) {
      ++it;
    } else {
      m_shared->GiveUp(*it);
      it = m_shared->entries.erase(it);
    }
  }
  for (const QString& root : roots) {
    if (m_shared->entries.contains(root)) continue;
    m_shared->entries.insert(root, {});
    m_shared->queue.push_back(root);
  }
  m_shared->StartWorkers(m_shared);
  if (!m_shared->entries.isEmpty() && !m_deadlines.isActive()) m_deadlines.start();
}

VolumeProbe::Answer VolumeProbe::AnswerFor(const QString& root) const {
  std::lock_guard lock(m_shared->mutex);
  const auto it = m_shared->entries.constFind(root);
  return it == m_shared->entries.cend() ? Answer::Pending : it->answer;
}

void VolumeProbe::CheckDeadlines() {
  bool outstanding = false;
  QStringList dead;
  {
    std::lock_guard lock(m_shared->mutex);
    const Clock::time_point now = Clock::now();
    for (auto it = m_shared->entries.begin(); it != m_shared->entries.end(); ++it) {
      if (it->answer != Answer::Pending) continue;
      // Time spent in the queue does not count, as `since` is set when a worker takes the root.
      if (it->worker != 0 && now - it->since >= m_deadline) {
        it->answer = Answer::Dead;
        m_shared->GiveUp(*it);  // stuck: the rest of the queue needs another worker
        dead << it.key();
      } else {
        outstanding = true;
      }
    }
    m_shared->StartWorkers(m_shared);
  }
  for (const QString& root : dead)
    qWarning("place list: %s does not answer; left out", qPrintable(root));
  if (!outstanding) m_deadlines.stop();
  if (!dead.isEmpty()) Q_EMIT Answered();
}
