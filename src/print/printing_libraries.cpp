// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printing_libraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

const QString kNoPrintingModuleMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "印刷に使うモジュール（%1）を読み込めません。"));

PrintingLibraries* PrintingLibrariesFrom(const QStringList& candidates, QString* why) {
  QStringList failures;
  for (const QString& candidate : candidates) {
    // dlopen itself, not QLibrary: a bare name is then looked for along the
    // program's own run path too.
    void* handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      failures << QString::fromLocal8Bit(dlerror());
      continue;
    }
    const auto entry =
        reinterpret_cast<PrintingLibraries::Entry>(dlsym(handle, PrintingLibraries::kEntry));
    PrintingLibraries* libraries = entry ? entry(PrintingLibraries::kVersion) : nullptr;
    if (libraries != nullptr) return libraries;
    failures << (entry ? QStringLiteral("%1: another version").arg(candidate)
                       : QString::fromLocal8Bit(dlerror()));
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
