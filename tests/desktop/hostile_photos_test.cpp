// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"
#include "window_driving.h"

#include "app/main_window.h"
#include "intake/picture_intake.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kUnknownError = u"原因不明のエラーで読み込みできません。"_s;

QByteArray Jpeg(QSize size, bool progressive) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(120, 160, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  writer.write(image);
  return bytes;
}

// A progressive JPEG whose last scan is repeated until it has `scans` more: each is a
// pass over the whole photo for the decoder, and costs the file a few bytes.
QByteArray ManyScans(QSize size, int scans) {
  const QByteArray jpeg = Jpeg(size, true);
  const qsizetype last = jpeg.lastIndexOf("\xFF\xDA");
  const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
  return jpeg.left(end) + jpeg.mid(last, end - last).repeated(scans) + "\xFF\xD9";
}

// A small JPEG whose frame header claims `claimed`.
QByteArray LyingHeader(QSize claimed) {
  QByteArray jpeg = Jpeg(QSize(8, 8), true);
  const qsizetype frame = jpeg.indexOf("\xFF\xC2");
  jpeg[frame + 5] = char(claimed.height() >> 8);
  jpeg[frame + 6] = char(claimed.height());
  jpeg[frame + 7] = char(claimed.width() >> 8);
  jpeg[frame + 8] = char(claimed.width());
  return jpeg;
}

// The peak memory of this process since the last call, in megabytes.
qint64 PeakMb() {
  QFile status(u"/proc/self/status"_s);
  qint64 peak = -1;
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').first().toLongLong();
    }
  }
  QFile reset(u"/proc/self/clear_refs"_s);
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // the peak starts again from now
  return peak / 1024;
}

// The longest the window's thread went without its events while `until` is false,
// for at most `ms`.
qint64 LongestStall(const std::function<bool()>& until, int ms) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(5);
  while (!until() && clock.elapsed() < ms) QTest::qWait(5);
  return std::max(longest, clock.elapsed() - last);
}

}  // namespace

// Photos made to tie a decoder up or to make it reserve memory for pixels that are not
// there: the click never holds the window, and each is refused in moments or given up
// with Esc.
class HostilePhotosTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void refusedWithoutHoldingTheWindow_data();
  void refusedWithoutHoldingTheWindow();
  void longDecodeEndsWithEsc();
  void readStopsAtTheSizeOfTheClick();
};

void HostilePhotosTest::refusedWithoutHoldingTheWindow_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("atTheClick");  // refused before the click returns
  QTest::newRow("1000 x 1000, 60 000 empty scans") << ManyScans({1000, 1000}, 60000) << false;
  QTest::newRow("2000 x 2000, 60 000 empty scans") << ManyScans({2000, 2000}, 60000) << false;
  QTest::newRow("6000 x 4000, 60 000 empty scans") << ManyScans({6000, 4000}, 60000) << false;
  QTest::newRow("small file claiming 10000 x 10000") << LyingHeader({10000, 10000}) << true;
  QTest::newRow("small file claiming 14000 x 14000") << LyingHeader({14000, 14000}) << true;
  const QByteArray whole = Jpeg({3000, 2000}, true);
  QTest::newRow("3000 x 2000 cut after its header")
      << whole.left(whole.indexOf("\xFF\xDA") + 20) << true;
}

void HostilePhotosTest::refusedWithoutHoldingTheWindow() {
  QFETCH(QByteArray, file);
  QFETCH(bool, atTheClick);
  QTemporaryDir dir;
  {
    QFile out(dir.filePath(u"bomb.jpg"_s));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
  }
  MainWindowFixture f;
  f.Build();
  f.Show();
  QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
  f.window->Form_Load();
  f.messenger.shown.clear();
  PeakMb();

  QElapsedTimer clock;
  clock.start();
  // A file refused at the click leaves nothing selected.
  QCOMPARE(ClickFile(*f.window, dir.path(), u"bomb.jpg"_s), !atTheClick);
  const qint64 click = clock.elapsed();
  if (atTheClick) QCOMPARE(f.messenger.shown, QStringList{kUnknownError});
  const qint64 stall = LongestStall([&f] { return !f.messenger.shown.isEmpty(); }, 2000);
  const qint64 told = clock.elapsed();
  const qint64 peak = PeakMb();
  qInfo("%lld bytes: click %lld ms, longest stall %lld ms, told after %lld ms, peak %lld MB",
        qint64(file.size()), click, stall, told, peak);
  QCOMPARE(f.messenger.shown, QStringList{kUnknownError});
  QVERIFY2(click <= 50, qPrintable(QString::number(click)));
  QVERIFY2(stall <= 50, qPrintable(QString::number(stall)));
  QVERIFY2(told <= 2000, qPrintable(QString::number(told)));
  QVERIFY2(peak < 500, qPrintable(QString::number(peak)));
  QVERIFY(f.window->Intake().LoadedPhoto().IsNull());
}

// A photo that is allowed but slow to decode (many scans over many pixels) is given
// up with Esc at once, without a message.
void HostilePhotosTest::longDecodeEndsWithEsc() {
  QTemporaryDir dir;
  {
    const QByteArray file = ManyScans({6000, 4000}, 990);
    QFile out(dir.filePath(u"slow.jpg"_s));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
  }
  MainWindowFixture f;
  f.Build();
  f.Show();
  QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
  f.window->Form_Load();
  f.messenger.shown.clear();
  QVERIFY(ClickFile(*f.window, dir.path(), u"slow.jpg"_s));
  QTest::qWait(300);
  QVERIFY2(!f.window->Intake().Decoded(), "decoded before Esc could be pressed");
  QElapsedTimer clock;
  clock.start();
  QTest::keyClick(f.window.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(f.window->Intake().Decoded(), 2000);
  qInfo("given up %lld ms after Esc", clock.elapsed());
  QVERIFY(clock.elapsed() <= 500);
  QVERIFY(f.window->Intake().LoadedPhoto().IsNull());
  QCOMPARE(f.messenger.shown, QStringList());
}

// A photo that grows after its click (a copy still running, or on purpose) is read
// only as far as it went at the click.
void HostilePhotosTest::readStopsAtTheSizeOfTheClick() {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"growing.jpg"_s);
  const QByteArray photo = Jpeg({3000, 2000}, false);
  {
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(photo) == photo.size());
  }
  MainWindowFixture f;
  f.Build();
  f.Show();
  QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
  f.window->Form_Load();
  f.messenger.shown.clear();
  QVERIFY(ClickFile(*f.window, dir.path(), u"growing.jpg"_s));
  {
    // A gigabyte more, as a hole: no disk is used, but a whole read would take it all.
    QFile grown(path);
    QVERIFY(grown.open(QIODevice::ReadWrite) && grown.resize(photo.size() + (qint64(1) << 30)));
  }
  PeakMb();
  QTRY_VERIFY_WITH_TIMEOUT(f.window->Intake().Decoded(), 10000);
  const qint64 peak = PeakMb();
  qInfo("peak %lld MB while the grown file was decoded", peak);
  QVERIFY2(peak < 500, qPrintable(QString::number(peak)));
  QCOMPARE(f.window->Intake().LoadedPhoto().Size(), QSize(3000, 2000));
  QVERIFY(!f.window->Intake().LoadedPicture().isNull());
  QCOMPARE(f.messenger.shown, QStringList());
}

QTEST_MAIN(HostilePhotosTest)
#include "hostile_photos_test.moc"
