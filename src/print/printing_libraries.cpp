// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printing_libraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

const QString kNoPrintingModuleMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "印刷に使うモジュール（%1）を読み込めません。"));

namespace {

// The ELF header of a file whose whole size is known, as read from `fd`.
bool ReadAt(int fd, void* into, size_t size, off_t at) {
  return ::pread(fd, into, size, at) == ssize_t(size);
}

// Empty when the open file can be a shared object of this program's kind, whole;
// else why not. dlopen maps what the headers claim: a module cut short (a disk that
// filled during an upgrade) would end the program with SIGBUS at its first touch.
QString ModuleFault(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return QStringLiteral("not a regular file");
  const off_t size = info.st_size;
  ElfW(Ehdr) header{};
  if (size < off_t(sizeof header) || !ReadAt(fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return QStringLiteral("not a shared object");
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)))
    return QStringLiteral("not a shared object for this program");
  const auto within = [size](ElfW(Off) offset, uint64_t length) {
    return offset <= uint64_t(size) && length <= uint64_t(size) - offset;
  };
  if (!within(header.e_phoff, uint64_t(header.e_phnum) * sizeof(ElfW(Phdr))) ||
      (header.e_shoff != 0 &&
       !within(header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize)))
    return QStringLiteral("cut short (%1 bytes)").arg(qint64(size));
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), off_t(header.e_phoff)))
    return QStringLiteral("unreadable");
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type == PT_LOAD && !within(segment.p_offset, segment.p_filesz))
      return QStringLiteral("cut short (%1 bytes)").arg(qint64(size));
  }
  return {};
}

// A bare name as the program's own library search would find it (its run path in a
// build tree), walked here: dlopen of a bare name searches the run path of its caller,
// which under a sanitizer is the sanitizer's own library.
QString AlongSearchPath(const QString& name) {
  if (name.contains(u'/')) return name;
  void* program = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo size{};
  if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size == 0)
    return name;
  std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
  auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
  *paths = size;
  if (dlinfo(program, RTLD_DI_SERINFO, paths) != 0) return name;
  for (unsigned i = 0; i < paths->dls_cnt; ++i) {
    const QString path = QDir(QFile::decodeName(paths->dls_serpath[i].dls_name)).filePath(name);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) return path;
  }
  return name;
}

}  // namespace

PrintingLibraries* PrintingLibrariesFrom(const QStringList& candidates, QString* why) {
  QStringList failures;
  for (const QString& candidate : candidates) {
    // Opened without waiting: a FIFO in its place would block a plain open.
    const QString path = AlongSearchPath(candidate);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
      continue;
    }
    if (const QString fault = ModuleFault(fd); !fault.isEmpty()) {
      ::close(fd);
      failures << QStringLiteral("%1: %2").arg(path, fault);
      continue;
    }
    ::close(fd);
    // By its path: the loader knows a loaded library by the name it was loaded as, and
    // /proc/self/fd/N names another file once N is reused.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto dlFailure = [] { return QString::fromLocal8Bit(dlerror()); };
    if (handle == nullptr) {
      failures << dlFailure();
      continue;
    }
    const auto entry =
        reinterpret_cast<PrintingLibraries::Entry>(dlsym(handle, PrintingLibraries::kEntry));
    PrintingLibraries* libraries = entry ? entry(PrintingLibraries::kVersion) : nullptr;
    if (libraries != nullptr) return libraries;
    failures << (entry ? QStringLiteral("%1: another version").arg(path) : dlFailure());
    dlclose(handle);
  }
  if (why) {
    *why = kNoPrintingModuleMessage.arg(QString::fromLatin1(PrintingLibraries::kModuleFile));
    if (!failures.isEmpty()) *why += u'\n' + failures.join(u'\n');
  }
  return nullptr;
}

QString InstalledPrintingModule(const QString& programFolder) {
  return QDir::cleanPath(QDir(programFolder)
                             .filePath(QStringLiteral(ZUNELA_MODULE_FROM_PROGRAM "/") +
                                       QString::fromLatin1(PrintingLibraries::kModuleFile)));
}

QStringList PrintingModuleCandidates() {
  // Read from the kernel, so that it also serves before an application object exists.
  const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  return {InstalledPrintingModule(programFolder),
          QString::fromLatin1(PrintingLibraries::kModuleFile)};
}

PrintingLibraries* LoadedPrintingLibraries(QString* why) {
  static std::once_flag once;
  static PrintingLibraries* libraries = nullptr;
  static QString failure;
  std::call_once(once,
                 [] { libraries = PrintingLibrariesFrom(PrintingModuleCandidates(), &failure); });
  if (libraries == nullptr && why) *why = failure;
  return libraries;
}
