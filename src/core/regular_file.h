// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opening a file the user pointed at without ever blocking: a FIFO, a device or a
// link to one is refused before it is opened for reading.
enum class OpenOutcome { Opened, Missing, NotRegular, Failed };

// Opens a file given by its bytes (names need not be valid UTF-8).
OpenOutcome OpenRegularFile(const QByteArray& nativePath, QFile& file);
OpenOutcome OpenRegularFile(const QString& path, QFile& file);
// True when path is, or links to, a regular file.
bool IsRegularFile(const QByteArray& nativePath);

// A descriptor of an opened file: its bytes stay readable whatever later happens to
// its name (renamed, replaced, deleted). Closed with the last copy.
class OpenFile {
 public:
  explicit OpenFile(int fd) : m_fd(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Every byte from the start, read by position (callable from any thread, one at a
  // time); empty when reading fails.
  // At most `most` bytes when given: the size the file had when it was chosen, so that a
  // file grown since (by a copy still running, or on purpose) is not read without end.
  QByteArray ReadAll(qint64 most = -1) const;

 private:
  int m_fd;
};
