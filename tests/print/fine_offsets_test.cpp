// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/fine_offsets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

// The fine-offset file is the program's and the user's at once: it is never a reason to
// block, never loses a line another window stored or one it cannot read, and a file far
// too large for it is left alone.
class FineOffsetsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void notARegularFileIsLeftAlone_data();
  void notARegularFileIsLeftAlone();
  void twoWindowsStoringAtOnceKeepBoth();
  void linesItCannotReadAreKept();
  void aFileFarTooLargeIsNotRewritten();
};

void FineOffsetsTest::notARegularFileIsLeftAlone_data() {
  QTest::addColumn<bool>("link");
  QTest::newRow("a FIFO") << false;
  QTest::newRow("a link to a FIFO") << true;
}

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
// would hang the test. Loading must give the zero offset and storing must report failure, both
// within one second in total.
void FineOffsetsTest::notARegularFileIsLeftAlone() {
  QFETCH(bool, link);
  QTemporaryDir dir;
  const QString path = dir.filePath(FineOffsets::FileName());
  // In the link row the FIFO gets its own name and the offsets path is a symbolic link to it;
  // otherwise the path is the FIFO itself.
  const QString fifo = link ? dir.filePath(u"pipe"_s) : path;
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  if (link) QVERIFY(QFile::link(fifo, path));
  QElapsedTimer clock;
  clock.start();
  const FineOffsets offsets(path);
  QCOMPARE(offsets.Tenths(u"queue"_s), QPoint());
  QVERIFY(!FineOffsets(path).Set(u"queue"_s, QPoint(3, 4)));
  QVERIFY(clock.elapsed() < 1000);
  struct stat info {};
  // A store that put a fresh file in the FIFO's place would leave a regular file under this name.
  QVERIFY(::stat(QFile::encodeName(fifo).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
}

// Two windows, each storing its own printers' offsets over and over: every value each
// stored last is there at the end.
void FineOffsetsTest::twoWindowsStoringAtOnceKeepBoth() {
  QTemporaryDir dir;
  const QString path = dir.filePath(FineOffsets::FileName());
  // Below 200, so i % 200 does not wrap and the last value each thread stores is QPoint(150, 1).
  constexpr int kStores = 150;
  const auto window = [&path](const QString& queue) {
    // A new object for each store makes the two threads meet only in the file, as separate windows
    // would; a lost update there would drop the other queue's line.
    for (int i = 1; i <= kStores; ++i) FineOffsets(path).Set(queue, QPoint(i % 200, 1));
  };
  std::thread first(window, u"left"_s);
  std::thread second(window, u"right"_s);
  first.join();
  second.join();
  const FineOffsets offsets(path);
  QCOMPARE(offsets.Tenths(u"left"_s), QPoint(kStores, 1));
  QCOMPARE(offsets.Tenths(u"right"_s), QPoint(kStores, 1));
}

void FineOffsetsTest::linesItCannotReadAreKept() {
  QTemporaryDir dir;
  const QString path = dir.filePath(FineOffsets::FileName());
  const QByteArray before =
      "# the office printer, measured in May\n"
      "office\t5\t-7\n"
      "a line a later version wrote\tx\ty\tz\n"
      "home\t999\t0\n";
  {
    // The inner scope closes the file, so its buffered bytes are written out before Set reads it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
  }
  // The office line changes in place, between its neighbours, while the queue not yet listed goes
  // to the end.
  QVERIFY(FineOffsets(path).Set(u"office"_s, QPoint(6, -7)));
  QVERIFY(FineOffsets(path).Set(u"new"_s, QPoint(1, 2)));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("# the office printer, measured in May\n"
                                      "office\t6\t-7\n"
                                      "a line a later version wrote\tx\ty\tz\n"
                                      "home\t999\t0\n"
                                      "new\t1\t2\n"));
}

void FineOffsetsTest::aFileFarTooLargeIsNotRewritten() {
  QTemporaryDir dir;
  const QString path = dir.filePath(FineOffsets::FileName());
  // One line of 10,485,760 '#' characters and then a well-formed entry, 10,485,770 bytes in all.
  const QByteArray large = QByteArray(10 << 20, '#') + "\nlast\t3\t4\n";
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(large) == large.size());
  }
  QVERIFY(!FineOffsets(path).Set(u"queue"_s, QPoint(1, 1)));
  QCOMPARE(QFileInfo(path).size(), qint64(large.size()));
}

QTEST_MAIN(FineOffsetsTest)
#include "fine_offsets_test.moc"
