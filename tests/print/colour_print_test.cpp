// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "colour_measure.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kDpi = 150;
const QString kProfiles = QStringLiteral("/usr/share/color/icc/colord/");

// Numbers a camera writes for saturated subjects (poppies, flowers, fruit, leaves, sky,
// sea) in a wide colour space: where reading them as sRGB shifts a photo most.
const std::vector<QRgb> kPatches{qRgb(220, 0, 30),   qRgb(210, 10, 110),  qRgb(190, 10, 60),
                                 qRgb(210, 120, 0),  qRgb(120, 240, 160), qRgb(110, 230, 130),
                                 qRgb(20, 100, 220), qRgb(40, 170, 200)};

QColorSpace Space(const QString& profile) {
  if (profile == QStringLiteral("DisplayP3")) return QColorSpace(QColorSpace::DisplayP3);
  QFile file(kProfiles + profile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QColorSpace::fromIccProfile(file.readAll());
}

}  // namespace

class ColourPrintTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void printedColoursFollowTheProfile_data();
  void printedColoursFollowTheProfile();
};

void ColourPrintTest::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
    QSKIP("ghostscript not installed");
}

void ColourPrintTest::printedColoursFollowTheProfile_data() {
  QTest::addColumn<QString>("profile");
  // How far the worst patch must be off when the profile is ignored. Display P3 lies
  // too close to sRGB for more: no colour read the wrong way is 7 apart.
  QTest::addColumn<double>("unconvertedAtLeast");
  QTest::newRow("Adobe RGB (1998)") << QStringLiteral("AdobeRGB1998.icc") << 8.0;
  QTest::newRow("Display P3 written by Qt") << QStringLiteral("DisplayP3") << 6.0;
  QTest::newRow("red and green swapped") << QStringLiteral("SwappedRedAndGreen.icc") << 8.0;
}

// One slot holds a photo with its profile, the other the same numbers without one (what the
// page showed before profiles were read). Each patch printed from slot 0 is the colour
// the profile gives its numbers; slot 1's are far from it.
void ColourPrintTest::printedColoursFollowTheProfile() {
  QFETCH(QString, profile);
  QFETCH(double, unconvertedAtLeast);
  const QColorSpace space = Space(profile);
  if (!space.isValid()) QSKIP("profile missing: install colord-data");
  QTemporaryDir dir;
  colour_measure::ProfiledPair pair;
  QVERIFY(pair.Make(dir.path(), space, kPatches));

  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(pdf);
  Sheet sheet(&printer);
  SlotPicturePreparer preparer(sheet, 2);
  pair.Fill(sheet);
  preparer.Pictures().WaitForAll();
  QCOMPARE(AnsweredPrint<QuietProgress>(printer, &preparer.Pictures()).Run(sheet),
           PrintOutcome::Printed);

  const QImage page = page_measure::Rasterise(pdf, kDpi, QStringLiteral("gs"), dir.path());
  QVERIFY(!page.isNull());
  const auto f = pair.Measure(
      page, kDpi, sheet, printer.Device().pageLayout().paintRect(QPageLayout::Millimeter).topLeft(),
      int(kPatches.size()));
  qInfo("%s: dE00 converted worst %.2f; unconverted worst %.2f, mean %.2f", qPrintable(profile),
        f.worstConverted, f.worstUnconverted, f.meanUnconverted);
  QVERIFY2(f.worstConverted <= 2, qPrintable(QString::number(f.worstConverted)));
  QVERIFY2(f.worstUnconverted >= unconvertedAtLeast,
           qPrintable(QString::number(f.worstUnconverted)));
}

QTEST_MAIN(ColourPrintTest)
#include "colour_print_test.moc"
