// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printing_libraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The printing module is looked for where the program expects it, and anything
// else in its place is refused with a reason rather than called.
class PrintingLibrariesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void candidates_data();
  void candidates();
  void sessionModuleAnswers();
};

namespace {

enum class Candidate {
  Missing,
  NotALibrary,
  LibraryWithoutEntry,
  Module,
  ModuleCutInHalf,
  ModuleCutAfterItsHeaders,
  Fifo,
  Folder
};

// The module as built, cut to `bytes` (a disk that filled while it was written).
QString CutModule(const QTemporaryDir& folder, qint64 bytes) {
  QFile built(QStringLiteral(ZUNELA_MODULE_BUILD_DIR "/") +
              QString::fromLatin1(PrintingLibraries::kModuleFile));
  const QString path = folder.filePath(QStringLiteral("libzunela_printing.so"));
  QFile cut(path);
  if (!built.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly)) return {};
  const QByteArray whole = built.readAll();
  cut.write(whole.left(bytes < 0 ? whole.size() / 2 : bytes));
  return path;
}

QString Path(Candidate kind, const QTemporaryDir& folder) {
  switch (kind) {
    case Candidate::Missing:
      return folder.filePath(QStringLiteral("nothing/libzunela_printing.so"));
    case Candidate::NotALibrary: {
      const QString path = folder.filePath(QStringLiteral("libzunela_printing.so"));
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write("not a shared object\n");
      return path;
    }
    case Candidate::LibraryWithoutEntry:
      return QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath))
          .filePath(QStringLiteral("libQt6Core.so.6"));
    case Candidate::Module:
      return QString::fromLatin1(PrintingLibraries::kModuleFile);
    case Candidate::ModuleCutInHalf:
      return CutModule(folder, -1);
    case Candidate::ModuleCutAfterItsHeaders:
      return CutModule(folder, 4096);
    case Candidate::Fifo: {
      const QString path = folder.filePath(QStringLiteral("fifo/libzunela_printing.so"));
      QDir().mkpath(QFileInfo(path).path());
      ::mkfifo(QFile::encodeName(path).constData(), 0600);
      return path;
    }
    case Candidate::Folder: {
      const QString path = folder.filePath(QStringLiteral("folder/libzunela_printing.so"));
      QDir().mkpath(path);
      return path;
    }
  }
  return {};
}

}  // namespace

void PrintingLibrariesTest::candidates_data() {
  QTest::addColumn<QList<Candidate>>("kinds");
  QTest::addColumn<bool>("loaded");
  QTest::newRow("missing") << QList{Candidate::Missing} << false;
  QTest::newRow("not a library") << QList{Candidate::NotALibrary} << false;
  QTest::newRow("a library without the entry") << QList{Candidate::LibraryWithoutEntry} << false;
  QTest::newRow("none of three") << QList{Candidate::Missing, Candidate::NotALibrary,
                                          Candidate::LibraryWithoutEntry}
                                 << false;
  // What dlopen would map past the file's end kills the program with SIGBUS, and a
  // FIFO would block the open for ever: both are refused before it.
  QTest::newRow("the module cut in half") << QList{Candidate::ModuleCutInHalf} << false;
  QTest::newRow("the module cut after its headers")
      << QList{Candidate::ModuleCutAfterItsHeaders} << false;
  QTest::newRow("a FIFO") << QList{Candidate::Fifo} << false;
  QTest::newRow("a folder") << QList{Candidate::Folder} << false;
  QTest::newRow("the module") << QList{Candidate::Module} << true;
  QTest::newRow("the module after a cut one and a FIFO")
      << QList{Candidate::ModuleCutInHalf, Candidate::Fifo, Candidate::Module} << true;
  QTest::newRow("the module after a missing one")
      << QList{Candidate::Missing, Candidate::LibraryWithoutEntry, Candidate::Module} << true;
}

void PrintingLibrariesTest::candidates() {
  QFETCH(QList<Candidate>, kinds);
  QFETCH(bool, loaded);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QStringList candidates;
  for (const Candidate kind : kinds) candidates << Path(kind, folder);
  QString why;
  const PrintingLibraries* libraries = PrintingLibrariesFrom(candidates, &why);
  QCOMPARE(libraries != nullptr, loaded);
  // A refusal names the module for the user, then what each candidate said.
  if (!loaded) {
    QVERIFY2(why.startsWith(QStringLiteral("印刷に使うモジュール（libzunela_printing.so）")),
             qPrintable(why));
    QCOMPARE(why.count(u'\n'), kinds.size());
  }
}

// The program's own search finds the module, and it talks: a PDF without pictures
// and with a page size comes back with the update appended.
void PrintingLibrariesTest::sessionModuleAnswers() {
  QString why;
  PrintingLibraries* libraries = LoadedPrintingLibraries(&why);
  QVERIFY2(libraries != nullptr, qPrintable(why));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("page"));
  }
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  QList<QByteArray> completed;
  QVERIFY2(libraries->AppendPictures(pdf, path, {}, {}, QSizeF(600, 850), &completed, &why),
           qPrintable(why));
  QCOMPARE(completed.first(), pdf);
  const QByteArray update = completed.mid(1).join();
  QVERIFY2(update.contains(" 600 ") && update.contains("/MediaBox"), update.constData());
  QVERIFY(update.endsWith("%%EOF\n"));
}

QTEST_MAIN(PrintingLibrariesTest)
#include "printing_libraries_test.moc"
