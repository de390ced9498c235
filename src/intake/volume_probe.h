// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

// Asks mounted volumes whether they answer, off the window's thread: touching a dead
// network or FUSE mount blocks the caller for as long as it stays dead, so the window
// only ever reads the answers. A volume silent past the deadline is taken as dead and
// logged; should it answer later, it is counted as answering from then on.
class VolumeProbe : public QObject {
  Q_OBJECT

 public:
  enum class Answer { Pending, Folder, Missing, NotFolder, Dead };

  static constexpr std::chrono::milliseconds kDeadline{1500};

  explicit VolumeProbe(std::chrono::milliseconds deadline = kDeadline, QObject* parent = nullptr);
  ~VolumeProbe() override;

  // Starts asking the roots not asked yet; forgets those no longer given, so that a
  // volume mounted there again is asked afresh.
  void Ask(const QStringList& roots);
  Answer AnswerFor(const QString& root) const;

 Q_SIGNALS:
  // Some answer came, or a volume was given up as dead; several come as one.
  void Answered();

 private:
  struct Shared;
  void CheckDeadlines();

  std::chrono::milliseconds m_deadline;
  std::shared_ptr<Shared> m_shared;
  QTimer m_deadlines;
};
