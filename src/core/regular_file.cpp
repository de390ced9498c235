// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

OpenOutcome OpenRegularFile(const QByteArray& nativePath, QFile& file) {
  struct stat before {};
  if (::stat(nativePath.constData(), &before) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? OpenOutcome::Missing : OpenOutcome::Failed;
  }
  // Some devices act on open alone (a tape rewinds): refuse them before opening.
  if (!S_ISREG(before.st_mode)) return OpenOutcome::NotRegular;
  // Non-blocking, and checked again on the open file, in case the name was swapped
  // for a FIFO in between.
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenOutcome::Failed;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return OpenOutcome::NotRegular;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return OpenOutcome::Failed;
  }
  return OpenOutcome::Opened;
}

OpenOutcome OpenRegularFile(const QString& path, QFile& file) {
  return OpenRegularFile(QFile::encodeName(path), file);
}

bool IsRegularFile(const QByteArray& nativePath) {
  struct stat info {};
  return ::stat(nativePath.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

OpenFile::~OpenFile() {
  if (m_fd >= 0) ::close(m_fd);
}

QByteArray OpenFile::ReadAll(qint64 most) const {
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_size < 0) return {};
  // Made at its size: a camera's file is held for as long as its slot, not with the
  // room growing would leave.
  QByteArray bytes(qsizetype(most >= 0 ? std::min<qint64>(info.st_size, most) : info.st_size),
                   Qt::Uninitialized);
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {};
    if (got == 0) break;  // shortened since: what is there is what the decoder sees
    done += got;
  }
  bytes.truncate(qsizetype(done));
  return bytes;
}
