// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QTemporaryFile;

// Every file the program writes goes through here: into a temporary beside the
// target, renamed over it only once complete, so that a failed or killed write
// keeps the old file. A symbolic link to a regular file writes that file; a name
// that is, or links to, anything else (a FIFO, a device, a folder, nothing) is
// refused before anything is written.

struct WriteOutcome {
  bool written = false;
  bool refused = false;  // the name is not a regular file: `why` names it
  QString why;
  explicit operator bool() const { return written; }
};

// The file a write to `path` replaces: the path itself, or the regular file a link
// points to. Empty, refused, for a name that is or links to a FIFO, a device, a
// socket, a folder, or a link to a folder or to nothing.
QString WriteTarget(const QString& path, WriteOutcome* refusal);

// Writes the pieces as the whole new content of `path`; on failure the old file is
// untouched.
WriteOutcome WriteWholeFile(const QString& path, const QList<QByteArray>& pieces);

// An open, empty temporary file beside `path` (for a writer that needs a file of
// its own, such as the print engine), named so that RemoveStaleTemporaries knows it.
std::unique_ptr<QTemporaryFile> TemporaryBeside(const QString& path, QString* why);
// The same in the temporary folder: TMPDIR, or the system's when TMPDIR is not an
// existing folder. A folder that takes no file is told with its path.
std::unique_ptr<QTemporaryFile> TemporaryInTempFolder(QString* why);
QString TemporaryFolder();

// Removes the temporaries of writes that were killed: ours in `folder`, untouched
// for a minute (no write still running keeps one that long without writing).
void RemoveStaleTemporaries(const QString& folder);
