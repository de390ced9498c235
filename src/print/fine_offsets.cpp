// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/fine_offsets.h"

#include "core/regular_file.h"
#include "core/whole_file.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A line per printer: anything larger is not ours, and is neither read whole nor
// rewritten.
constexpr qint64 kMostBytes = 256 * 1024;

// The file's lines as they are; empty without a file. False for a file that is not a
// regular one (a FIFO would block every print) or is past the limit.
bool ReadLines(const QString& path, QList<QByteArray>* lines) {
  QFile file;
  switch (OpenRegularFile(path, file)) {
    case OpenOutcome::Opened:
      break;
    case OpenOutcome::Missing:
      return true;
    case OpenOutcome::NotRegular:
    case OpenOutcome::Failed:
      return false;
  }
  if (file.size() > kMostBytes) return false;
  const QByteArray text = file.read(kMostBytes + 1);
  if (text.size() > kMostBytes) return false;
  *lines = text.split('\n');
  if (!lines->isEmpty() && lines->last().isEmpty()) lines->removeLast();
  return true;
}

// The queue and offset a line holds; false for a line that is not one of ours, which
// is then kept as it was.
bool ParseLine(const QByteArray& line, QString* queue, QPoint* tenths) {
  const QStringList parts = QString::fromUtf8(line).split(u'\t');
  bool okX = false, okY = false;
  const int x = parts.value(1).toInt(&okX);
  const int y = parts.value(2).toInt(&okY);
  // Nothing a calibration could store: the crosses stand 20 mm in.
  if (parts.size() != 3 || !okX || !okY || std::abs(x) > 200 || std::abs(y) > 200) return false;
  *queue = parts[0];
  *tenths = QPoint(x, y);
  return true;
}

// Held while the file is read and written again, so that two windows storing at once
// each keep the other's line.
class FileLock {
 public:
  explicit FileLock(const QString& path)
      : m_fd(::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600)) {
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd;
};

}  // namespace

// Keeps each queue's offset in a small text file that is read afresh on every lookup and rewritten
// whole on every change, so nothing is cached between calls.
FineOffsets::FineOffsets(QString path) : m_path(std::move(path)) {}

QMap<QString, QPoint> FineOffsets::Read() const {
  QMap<QString, QPoint> offsets;
  QList<QByteArray> lines;
  if (!ReadLines(m_path, &lines)) return offsets;
  for (const QByteArray& line : lines) {
    QString queue;
    QPoint tenths;
    if (ParseLine(line, &queue, &tenths)) offsets[queue] = tenths;
  }
  return offsets;
}

QPoint FineOffsets::Tenths(const QString& queue) const { return Read().value(queue); }

bool FineOffsets::Set(const QString& queue, QPoint tenths) {
  const FileLock lock(m_path);
  if (!lock.Held()) return false;
  QList<QByteArray> lines;
  if (!ReadLines(m_path, &lines)) return false;
  QString name = queue;
  name.remove(u'\t').remove(u'\n');
  const QByteArray mine =
      QStringLiteral("%1\t%2\t%3").arg(name).arg(tenths.x()).arg(tenths.y()).toUtf8();
  QByteArray text;
  bool placed = false;
  for (const QByteArray& line : lines) {
    QString lineQueue;
    QPoint lineTenths;
    // Every other line as it was: another printer's, or one this version cannot read.
    if (!ParseLine(line, &lineQueue, &lineTenths) || lineQueue != name) {
      text += line + '\n';
      continue;
    }
    if (!placed && !tenths.isNull()) text += mine + '\n';
    placed = true;
  }
  if (!placed && !tenths.isNull()) text += mine + '\n';
  return bool(WriteWholeFile(m_path, {text}));
}
