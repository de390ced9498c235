// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include "app/main_window.h"
#include "intake/browser_watch.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

bool Mounted(const QString& point) {
  QFile table(u"/proc/self/mountinfo"_s);
  return table.open(QIODevice::ReadOnly) &&
         table.readAll().contains(' ' + QFile::encodeName(point) + ' ');
}

// The FUSE file system that never answers, mounted on a folder of its own for as long
// as the object lives.
struct DeadMount {
  QTemporaryDir dir;
  QString point = dir.filePath(u"dead"_s);
  QProcess server;
  std::thread toucher;  // blocked in stat until the mount goes
  std::atomic<bool> touched{false};

  // Empty when mounted, else why not.
  QString Mount() {
#ifndef ZUNELA_DEAD_MOUNT_FS
    return u"built without libfuse3"_s;
#else
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return u"no usable /dev/fuse"_s;
    if (!QDir().mkpath(point)) return u"no mount point"_s;
    server.start(QString::fromUtf8(ZUNELA_DEAD_MOUNT_FS), {point});
    if (!server.waitForReadyRead(5000) || !server.readAll().startsWith("mounted") ||
        !Mounted(point))
      return u"the FUSE file system did not mount: "_s +
             QString::fromLocal8Bit(server.readAllStandardError());
    return {};
#endif
  }

  // Whether touching the mount hangs: a thread still in stat after a while.
  bool Hangs() {
    toucher = std::thread([this] {
      struct stat info {};
      ::stat(QFile::encodeName(point).constData(), &info);
      touched = true;
    });
    QTest::qWait(300);
    return !touched;
  }

  ~DeadMount() {
    // Ending the server aborts every request still waiting on the mount.
    server.kill();
    server.waitForFinished(5000);
    if (Mounted(point) && ::umount2(QFile::encodeName(point).constData(), MNT_DETACH) != 0)
      QProcess::execute(u"fusermount3"_s, {u"-u"_s, u"-z"_s, point});
    if (toucher.joinable()) toucher.join();
  }
};

// While it lives, the window is asked to paint every 10 ms as a busy window would be,
// and the longest wait between its paints is kept.
struct PaintClock : QObject {
  QWidget& window;
  QElapsedTimer clock;
  QTimer ask;
  qint64 last = 0;
  qint64 longest = 0;

  explicit PaintClock(QWidget& w) : window(w) {
    clock.start();
    window.installEventFilter(this);
    QObject::connect(&ask, &QTimer::timeout, &window, [this] { window.update(); });
    ask.start(10);
  }
  ~PaintClock() override { window.removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
    }
    return false;
  }
  qint64 Longest() const { return std::max(longest, clock.elapsed() - last); }
};

// The longest wait between the window's paints over `ms`.
qint64 LongestPaintGap(QWidget& window, int ms) {
  PaintClock paints(window);
  while (paints.clock.elapsed() < ms) QTest::qWait(5);
  return paints.Longest();
}

QStringList& Logged() {
  static QStringList messages;
  return messages;
}

QtMessageHandler g_shown = nullptr;

void Log(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  Logged() << message;
  g_shown(type, context, message);
}

QStringList Places(const MainWindow& window) {
  QStringList places;
  const auto* drives = window.findChild<QComboBox*>(u"Drive1"_s);
  for (int i = 0; drives && i < drives->count(); ++i) places << drives->itemText(i);
  return places;
}

}  // namespace

// A mount whose server has gone (a dead network share, a FUSE daemon that hangs)
// never holds the window: it opens and goes on repainting, and the mount is left
// out of the place list and logged.
class DeadMountTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { g_shown = qInstallMessageHandler(Log); }
  void windowPaintsOverADeadMount_data();
  void windowPaintsOverADeadMount();
};

void DeadMountTest::windowPaintsOverADeadMount_data() {
  QTest::addColumn<bool>("atStartUp");    // mounted before the window opens, or while it runs
  QTest::addColumn<bool>("savedFolder");  // the settings file opens a folder on it
  QTest::newRow("dead at start-up") << true << false;
  QTest::newRow("goes dead while running") << false << false;
  QTest::newRow("the saved folder on it at start-up") << true << true;
}

void DeadMountTest::windowPaintsOverADeadMount() {
  QFETCH(bool, atStartUp);
  QFETCH(bool, savedFolder);
  DeadMount dead;
  const auto mount = [&dead] {
    if (const QString why = dead.Mount(); !why.isEmpty()) return why;
    return dead.Hangs() ? QString() : u"the mount answered"_s;
  };
  if (atStartUp) {
    if (const QString why = mount(); !why.isEmpty()) QSKIP(qPrintable(why));
  }

  MainWindowFixture f;
  const QString saved = dead.point + u"/photos"_s;
  if (savedFolder) {
    QFile settings(f.SettingsPath());
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("path:" + QFile::encodeName(saved) + "\r\n");
  }
  QElapsedTimer startUp;
  startUp.start();
  f.Build();
  f.Show();
  QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
  qint64 loadGap = 0;
  {
    const PaintClock paints(*f.window);
    f.window->Form_Load();
    loadGap = paints.Longest();
  }
  const qint64 shown = startUp.elapsed();
  qInfo("window shown and loaded %lld ms after start-up", shown);
  QVERIFY2(shown < 2000, qPrintable(QString::number(shown)));
  if (!atStartUp) {
    if (const QString why = mount(); !why.isEmpty()) QSKIP(qPrintable(why));
  }
  if (savedFolder) {
    qInfo("longest wait between paints while the settings were read: %lld ms", loadGap);
    QVERIFY2(loadGap <= 100, qPrintable(QString::number(loadGap)));
    QVERIFY2(Logged().contains(u"saved folder: %1 does not answer; not opened"_s.arg(saved)),
             qPrintable(Logged().join(u'\n')));
  }
  // Past the deadline after which the mount is given up.
  const qint64 gap = LongestPaintGap(*f.window, 2500);
  qInfo("longest wait between paints with the mount dead: %lld ms", gap);
  QVERIFY2(gap <= 100, qPrintable(QString::number(gap)));
  // Given up by its deadline; on a loaded machine the probe's thread may start late.
  const QString leftOut = u"place list: %1 does not answer; left out"_s.arg(dead.point);
  QTRY_VERIFY2_WITH_TIMEOUT(Logged().contains(leftOut), qPrintable(Logged().join(u'\n')), 5000);
  for (const QString& place : Places(*f.window))
    QVERIFY2(!place.contains(dead.point), qPrintable(place));
  f.window->Watch().Check();  // as the window's activation does: no second wait
  QVERIFY(LongestPaintGap(*f.window, 300) <= 100);
}

QTEST_MAIN(DeadMountTest)
#include "dead_mount_test.moc"
