// SPDX-License-Identifier: GPL-3.0-or-later

#include "page_measure.h"
#include "printing_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/fine_offsets.h"
#include "print/pdf_export.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>

using namespace Qt::StringLiterals;
namespace pm = page_measure;
using pm::Distance;

namespace {

// A tool that cannot start, runs over 60 seconds or exits with an error gives an empty string,
// just like one that prints nothing. Callers notice it when their search in the text fails. Error
// output is not returned.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

using Fixture = PrintingWindowFixture;

}  // namespace

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(QPoint)

// 1:1 PDF export of the sheet from the main window, checked with poppler and qpdf.
class PdfExportTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    InstallFontSubstitutions();
  }
  void pdfAtOneToOne_data();
  void pdfAtOneToOne();
  void pdfNotWritten_data();
  void pdfNotWritten();
  void usersFilesBesideTheTargetStay_data();
  void usersFilesBesideTheTargetStay();
  void folderAsTheNameIsRefusedByName();
  void printSaysWhereItWent();
  void pdfWrittenOnce();
};

void PdfExportTest::pdfAtOneToOne_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<int>("offsetPx");  // the printer's offsets at 600 dpi; -1: no printer
  QTest::addColumn<QString>("shift");
  QTest::addColumn<QString>("pageSize");  // pdfinfo's line
  // The file output's fine offset in tenths, with two queues holding others.
  QTest::addColumn<QPoint>("fine");
  const QString a4 = u"595.276 x 841.89 pts (A4)"_s;
  QTest::newRow("A4 small8, no printer")
      << PaperKind::A4 << u"IDSmall8"_s << -1 << u"0 0"_s << a4 << QPoint();
  QTest::newRow("A4 large2, printer offsets 100 px, shifted 3 right 7 down")
      << PaperKind::A4 << u"IDLarge2"_s << 100 << u"3 7"_s << a4 << QPoint();
  QTest::newRow("B5 s4m2, printer offsets 59 px")
      << PaperKind::B5 << u"IDs4m2"_s << 59 << u"0 0"_s << u"515.905 x 728.504 pts"_s << QPoint();
  QTest::newRow("はがき middle4, no printer, shifted 2 right")
      << PaperKind::Hagaki << u"IDMiddle4"_s << -1 << u"2 0"_s << u"283.465 x 419.528 pts"_s
      << QPoint();
  QTest::newRow("A4 comment layout, printer offsets 71 px")
      << PaperKind::A4 << u"IDSmall6t"_s << 71 << u"0 0"_s << a4 << QPoint();
  QTest::newRow("A4 small8, no printer, shifted 1 right 1 down, fine offset 0.7 mm left 0.4 mm up")
      << PaperKind::A4 << u"IDSmall8"_s << -1 << u"1 1"_s << a4 << QPoint(-7, -4);
  QTest::newRow("B5 s4m2, printer offsets 59 px, fine offset 0.6 mm right 0.9 mm up")
      << PaperKind::B5 << u"IDs4m2"_s << 59 << u"0 0"_s << u"515.905 x 728.504 pts"_s
      << QPoint(6, -9);
}

// The PDF's page is the paper, the pictures land where the geometry puts them on
// the printer the sheet was made for, moved by the printer's fine offset, and viewers
// are asked not to scale it.
void PdfExportTest::pdfAtOneToOne() {
  QFETCH(PaperKind, paper);
  QFETCH(QString, layoutItem);
  QFETCH(int, offsetPx);
  QFETCH(QString, shift);
  QFETCH(QString, pageSize);
  QFETCH(QPoint, fine);
  for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages", "pdftotext", "qpdf"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP("poppler-utils or qpdf not installed");
  }
  FakePrinter caps;
  caps.dpiX = caps.dpiY = 600;
  caps.offsetX = caps.offsetY = std::max(0, offsetPx);
  // The printer on the sheet's paper: the offsets are those of that paper.
  caps.paperCode = paper == PaperKind::A4 ? 9 : paper == PaperKind::B5 ? 13 : 43;
  Fixture f(offsetPx >= 0 ? &caps : nullptr);
  f.window->Page().ApplyPaper(paper);
  f.Item(layoutItem)->trigger();
  f.FillSlots();
  f.Type(u"Text7"_s, shift.section(u' ', 0, 0));
  f.Type(u"Text8"_s, shift.section(u' ', 1, 1));
  if (!fine.isNull()) {
    FineOffsets held(QFileInfo(f.SettingsPath()).dir().filePath(FineOffsets::FileName()));
    // Named to sort either side of the file output's own.
    QVERIFY(held.Set(u"Office-laser"_s, QPoint(15, -12)));
    QVERIFY(held.Set(u"PDF"_s, fine));
    QVERIFY(held.Set(u"zunela-measure"_s, QPoint(-13, 11)));
  }

  const QString path = f.pictures.filePath(u"シート"_s);
  f.pdfDialog->answer = path;  // typed without a suffix
  f.Item(u"ID_PdfSave"_s)->trigger();
  QCOMPARE(f.pdfDialog->calls.size(), 1);
  QCOMPARE(f.pdfDialog->calls[0].fileName, u"zunela.pdf"_s);
  QCOMPARE(f.pdfDialog->calls[0].filter, u"PDFファイル (*.pdf)"_s);
  QVERIFY(f.messenger.shown.isEmpty());
  const QString pdf = path + u".pdf"_s;
  QVERIFY(QFile::exists(pdf));
  // A line under the form says where it went.
  QCOMPARE(f.window->statusBar()->currentMessage(), u"PDF ファイルに保存しました: "_s + pdf);
  QVERIFY(!QFile::exists(f.program.filePath(u"printed.pdf"_s)));  // the printer printed nothing
  // Qt's own file, written beside it first, is gone.
  QCOMPARE(QDir(f.pictures.path()).entryList({u"*.pdf"_s}, QDir::Files | QDir::Hidden),
           QStringList{u"シート.pdf"_s});

  const QSizeF paperMm = PaperSizeMm(paper);
  const QString info = Run(u"pdfinfo"_s, {pdf});
  const QRegularExpressionMatch size =
      QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(info);
  QVERIFY2(size.hasMatch(), qPrintable(info));
  QVERIFY2(info.contains(u"Page size:       "_s + pageSize), qPrintable(info));
  // Within 0.01 mm of the paper, as far as pdfinfo's three decimals tell.
  QVERIFY(std::abs(pm::PtToMm(size.captured(1).toDouble()) - paperMm.width()) < 0.01);
  QVERIFY(std::abs(pm::PtToMm(size.captured(2).toDouble()) - paperMm.height()) < 0.01);
  QVERIFY(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
  // The viewer preference sits in the document catalogue.
  const QString trailer = Run(u"qpdf"_s, {u"--show-object=trailer"_s, pdf});
  const QRegularExpressionMatch root = QRegularExpression(u"/Root (\\d+) 0 R"_s).match(trailer);
  QVERIFY2(root.hasMatch(), qPrintable(trailer));
  const QString catalogue = Run(u"qpdf"_s, {u"--show-object="_s + root.captured(1), pdf});
  QVERIFY2(catalogue.contains(u"/ViewerPreferences << /PrintScaling /None >>"_s),
           qPrintable(catalogue));

  const auto g = PrintLayout(f.window->Page());
  QVERIFY(g);
  const double origin = offsetPx < 0 ? 0 : pm::PxToMm(offsetPx, 600);
  const QPointF corner = QPointF(origin, origin) + QPointF(fine) / 10.0;
  const QImage page = pm::Rasterise(pdf, 600, u"pdftoppm"_s, f.pictures.path());
  QVERIFY(!page.isNull());
  // The rasteriser covers the page with whole pixels, the last one partly.
  QCOMPARE(page.size(), QSize(int(std::ceil(pm::MmToPx(paperMm.width(), 600))),
                              int(std::ceil(pm::MmToPx(paperMm.height(), 600)))));

  // The embedded pictures have the printed size at 600 dpi, not the files' pixels.
  const QStringList images =
      Run(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
  double maxError = 0;
  int printed = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!g->inLayout[size_t(i)] || (g->commentMode && i >= kCommentSlots)) continue;
    const Rect16& r = g->rects[size_t(i)];
    const QRectF want(corner.x() + pm::TwipsToMm(r.x), corner.y() + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    const QColor colour = kSlotColours[size_t(i)];
    const pm::Box box = pm::Find(page, 600, want.adjusted(-0.5, -0.5, 0.5, 0.5), [&](QRgb p) {
      return Distance(p, colour) < Distance(p, Qt::white);
    });
    QVERIFY2(!box.Empty(), qPrintable(u"slot %1 missing"_s.arg(i)));
    const QRectF got = box.Mm(600);
    const double errors[4] = {got.left() - want.left(), got.top() - want.top(),
                              got.right() - want.right(), got.bottom() - want.bottom()};
    for (const double e : errors) {
      maxError = std::max(maxError, std::abs(e));
      QVERIFY2(std::abs(e) <= 0.05, qPrintable(u"slot %1 edges off by %2 %3 %4 %5 mm"_s.arg(i)
                                                   .arg(errors[0], 0, 'f', 3)
                                                   .arg(errors[1], 0, 'f', 3)
                                                   .arg(errors[2], 0, 'f', 3)
                                                   .arg(errors[3], 0, 'f', 3)));
    }
    ++printed;
  }
  QCOMPARE(int(images.size()), printed);
  for (const QString& line : images) {
    const QStringList cols = line.simplified().split(u' ');
    const int w = cols.value(3).toInt();
    QVERIFY2(w != 300, qPrintable(line));  // the file's own width
    QVERIFY2(w > 300, qPrintable(line));
  }
  qInfo("largest edge error %.3f mm", maxError);

  if (g->commentMode) {
    const QString text = Run(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY2(text.contains(u"写真0.jpg"_s) && text.contains(u"写真5.jpg"_s), qPrintable(text));
  }
}

void PdfExportTest::pdfNotWritten_data() {
  QTest::addColumn<bool>("answered");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("save dialog cancelled") << false << QStringList();
  // Only a real failure is reported to the user; cancelling, in the row above, stays silent.
  QTest::newRow("a folder that does not exist") << true << QStringList{kPdfFailedMessage};
}

void PdfExportTest::pdfNotWritten() {
  QFETCH(bool, answered);
  QFETCH(QStringList, shown);
  Fixture f;
  const QString path = f.pictures.filePath(u"どこにもない/シート.pdf"_s);
  if (answered) f.pdfDialog->answer = path;
  f.Item(u"ID_PdfSave"_s)->trigger();
  QCOMPARE(f.pdfDialog->calls.size(), 1);
  QCOMPARE(f.messenger.shown, shown);
  QVERIFY(!QFile::exists(path));
  QCOMPARE(f.window->statusBar()->currentMessage(), QString());
  QCOMPARE(
      QDir(f.pictures.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList());
}

void PdfExportTest::usersFilesBesideTheTargetStay_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("suffix");
  for (const char* command : {"ID_Save", "ID_PdfSave"}) {
    for (const char* suffix : {"backup", "before", "orig01"}) {
      QTest::addRow("%s, .%s an hour old", command, suffix)
          << QString::fromLatin1(command) << QString::fromLatin1(suffix);
    }
  }
}

// A copy the user keeps beside the file (zunela.set.backup, sheet.pdf.orig01) is
// theirs, however old: only the program's own hidden temporaries are swept.
void PdfExportTest::usersFilesBesideTheTargetStay() {
  QFETCH(QString, command);
  QFETCH(QString, suffix);
  Fixture f;
  f.FillSlots();
  const bool settings = command == u"ID_Save";
  const QString target = settings ? f.SettingsPath() : f.pictures.filePath(u"sheet.pdf"_s);
  const QString folder = QFileInfo(target).absolutePath();
  const QString users = target + u'.' + suffix;
  const QString ours = QDir(folder).filePath(u".zunela-Ab12Cd.tmp"_s);
  for (const QString& path : {users, ours}) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept by hand") == 12 && file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
  }
  f.pdfDialog->answer = target;
  f.messenger.shown.clear();
  f.Item(command)->trigger();
  QCOMPARE(f.messenger.shown, settings ? QStringList{kSettingsSavedMessage} : QStringList());
  QVERIFY(QFileInfo(target).size() > 0);
  QFile kept(users);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), QByteArray("kept by hand"));
  QVERIFY(!QFile::exists(ours));
}

// A folder where the file should go is named in the message, not told as an errno.
void PdfExportTest::folderAsTheNameIsRefusedByName() {
  Fixture f;
  f.FillSlots();
  const QString target = f.pictures.filePath(u"sheet.pdf"_s);
  QVERIFY(QDir().mkpath(target));
  f.pdfDialog->answer = target;
  f.Item(u"ID_PdfSave"_s)->trigger();
  QCOMPARE(f.messenger.shown,
           QStringList{kPdfFailedMessage + u"\n「"_s + QDir::toNativeSeparators(target) +
                       u"」はフォルダのため、書き込みません。"_s});
  QVERIFY(QFileInfo(target).isDir());
}

// The print, to the print dialog's PDF file here, is told on the line under the form
// once written.
void PdfExportTest::printSaysWhereItWent() {
  Fixture f;
  f.FillSlots();
  QCOMPARE(f.window->statusBar()->currentMessage(), QString());
  f.messenger.answers = {Messenger::Answer::Ok};  // 印刷を開始します。よろしいですか？
  f.window->Command1_Click();
  QCOMPARE(f.messenger.shown.size(), 1);
  const QString printed = f.program.filePath(u"printed.pdf"_s);
  QVERIFY(QFile::exists(printed));
  QCOMPARE(f.window->statusBar()->currentMessage(), u"PDF ファイルに保存しました: "_s + printed);
}

// The engine's file is completed in memory and the PDF written once: in the folder the
// engine's file is made and written, the finished one written, and only it put in place.
void PdfExportTest::pdfWrittenOnce() {
  Fixture f;
  f.FillSlots();
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  QVERIFY(watch >= 0);
  QVERIFY(::inotify_add_watch(watch, QFile::encodeName(f.pictures.path()).constData(),
                              IN_CLOSE_WRITE | IN_MOVED_TO) >= 0);
  f.pdfDialog->answer = f.pictures.filePath(u"シート.pdf"_s);
  f.Item(u"ID_PdfSave"_s)->trigger();
  QVERIFY(f.messenger.shown.isEmpty());
  QVERIFY(QFile::exists(f.pictures.filePath(u"シート.pdf"_s)));
  int written = 0;
  QStringList movedTo;
  alignas(inotify_event) char events[16384];
  for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      if (event->mask & IN_CLOSE_WRITE) ++written;
      if (event->mask & IN_MOVED_TO) movedTo << QFile::decodeName(event->name);
    }
  }
  ::close(watch);
  qInfo("files written %d, put in place %lld", written, qint64(movedTo.size()));
  QCOMPARE(written, 3);
  QCOMPARE(movedTo, QStringList{u"シート.pdf"_s});
}

// The tests drive the real main window, so they need a GUI application object, unlike the geometry
// tests.
QTEST_MAIN(PdfExportTest)
#include "pdf_export_test.moc"
