// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/whole_file.h"
#include "core/translated.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Hidden, and with a pattern no user file is likely to have.
constexpr char kTemplate[] = ".zunela-XXXXXX.tmp";
constexpr int kStaleSeconds = 60;

QString NotRegular(const QString& path) {
  return Translated("zunela", "「%1」は普通のファイルではないため、書き込みません。")
      .arg(QDir::toNativeSeparators(path));
}

mode_t NewFileMode() {
  // The mask can only be read by setting it; it is put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

std::unique_ptr<QTemporaryFile> OpenTemporaryIn(const QString& folder, QString* why) {
  RemoveStaleTemporaries(folder);
  auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QLatin1String(kTemplate)));
  if (file->open()) return file;
  if (why) {
    *why = Translated("zunela", "フォルダ「%1」に一時ファイルを作れません。")
               .arg(QDir::toNativeSeparators(folder)) +
           u'\n' + file->errorString();
  }
  return nullptr;
}

}  // namespace

QString WriteTarget(const QString& path, WriteOutcome* refusal) {
  const QByteArray native = QFile::encodeName(path);
  const auto refuse = [&] {
    refusal->refused = true;
    refusal->why = NotRegular(path);
    return QString();
  };
  struct stat link {};
  if (::lstat(native.constData(), &link) != 0) {
    if (errno == ENOENT) return path;  // a new file
    refusal->why = ErrnoText();
    return {};
  }
  if (S_ISREG(link.st_mode)) return path;
  if (S_ISDIR(link.st_mode)) {
    refusal->refused = true;
    refusal->why = Translated("zunela", "「%1」はフォルダのため、書き込みません。")
                       .arg(QDir::toNativeSeparators(path));
    return {};
  }
  struct stat target {};
  if (!S_ISLNK(link.st_mode) || ::stat(native.constData(), &target) != 0 ||
      !S_ISREG(target.st_mode))
    return refuse();
  // The link stays a link: the file it points to gets the new content.
  char resolved[PATH_MAX];
  if (::realpath(native.constData(), resolved) == nullptr) return refuse();
  return QFile::decodeName(resolved);
}

WriteOutcome WriteWholeFile(const QString& path, const QList<QByteArray>& pieces) {
  WriteOutcome outcome;
  const QString target = WriteTarget(path, &outcome);
  if (target.isEmpty()) return outcome;
  std::unique_ptr<QTemporaryFile> temporary = TemporaryBeside(target, &outcome.why);
  if (!temporary) return outcome;
  bool ok = true;
  for (const QByteArray& piece : pieces) {
    if (!ok) break;
    ok = temporary->write(piece) == piece.size();
  }
  // A full disk may show only when the data reaches it.
  ok = ok && temporary->flush() && ::fsync(temporary->handle()) == 0;
  if (!ok) {
    outcome.why = temporary->errorString();
    if (outcome.why.isEmpty() || outcome.why == u"Unknown error") outcome.why = ErrnoText();
    return outcome;
  }
  struct stat old {};
  // The replaced file's permissions go on; a new file gets the usual ones.
  const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
  ::fchmod(temporary->handle(), replacing ? old.st_mode & 07777 : NewFileMode());
  temporary->close();
  if (::rename(QFile::encodeName(temporary->fileName()).constData(),
               QFile::encodeName(target).constData()) != 0) {
    outcome.why = ErrnoText();
    return outcome;
  }
  temporary->setAutoRemove(false);
  outcome.written = true;
  return outcome;
}

std::unique_ptr<QTemporaryFile> TemporaryBeside(const QString& path, QString* why) {
  return OpenTemporaryIn(QFileInfo(path).absolutePath(), why);
}

QString TemporaryFolder() {
  // Qt takes TMPDIR as it is; a missing folder there would send the file elsewhere.
  const QString tmpdir = qEnvironmentVariable("TMPDIR");
  if (!tmpdir.isEmpty() && QFileInfo(tmpdir).isDir()) return QDir::cleanPath(tmpdir);
  return QStringLiteral("/tmp");
}

std::unique_ptr<QTemporaryFile> TemporaryInTempFolder(QString* why) {
  return OpenTemporaryIn(TemporaryFolder(), why);
}

void RemoveStaleTemporaries(const QString& folder) {
  static const QRegularExpression ours(
      QRegularExpression::anchoredPattern(QStringLiteral("\\.zunela-[A-Za-z0-9]{6}\\.tmp")));
  // Only the name QTemporaryFile makes from our template: any other name beside the
  // target (sheet.pdf.backup, zunela.set.orig01) may be the user's own.
  const QDateTime stale = QDateTime::currentDateTime().addSecs(-kStaleSeconds);
  QDirIterator it(folder, {QStringLiteral(".zunela-*.tmp")},
                  QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QFileInfo candidate = it.nextFileInfo();
    if (candidate.isSymLink() || !candidate.isFile() || candidate.lastModified() >= stale) continue;
    if (ours.match(candidate.fileName()).hasMatch()) QFile::remove(candidate.absoluteFilePath());
  }
}
