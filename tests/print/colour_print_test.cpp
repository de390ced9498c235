// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "colour_files.h"
#include "colour_measure.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "intake/picture_loader.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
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

using Patches = std::vector<std::vector<quint8>>;

// Ink amounts (0 none, 255 full) a press sheet is made of: the primaries and their
// pairs, a rich and a plain black (where black-point compensation shows), a pale tint.
const Patches kInks{{0, 255, 255, 0}, {255, 0, 0, 0}, {255, 255, 0, 0},     {0, 0, 255, 0},
                    {150, 0, 255, 0}, {0, 0, 0, 255}, {130, 100, 100, 200}, {60, 40, 40, 0}};
// L*, a*, b* as a Lab JPEG stores them (L* by 100/255, a* and b* offset by 128).
const Patches kLab{{128, 200, 180}, {200, 90, 220},  {90, 150, 40},  {160, 60, 190},
                   {60, 128, 128},  {230, 120, 140}, {110, 190, 90}, {180, 100, 100}};

const QString kGhostscriptProfiles = QStringLiteral("/usr/share/color/icc/ghostscript/");
const QString kFreeProfiles = QStringLiteral("/usr/share/color/icc/");

}  // namespace

class ColourPrintTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void printedColoursFollowTheProfile_data();
  void printedColoursFollowTheProfile();
  void printedColoursOfEveryLayout_data();
  void printedColoursOfEveryLayout();

 private:
  // Prints the two large slots to a PDF and measures their patches against `expected`.
  colour_measure::ProfiledPair::Figures PrintPair(const QString& folder, const QImage& converted,
                                                  const QImage& bare,
                                                  const std::vector<colour_measure::Rgb>& expected);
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

void ColourPrintTest::printedColoursOfEveryLayout_data() {
  QTest::addColumn<QString>("layout");
  // The profile the file carries; empty for none.
  QTest::addColumn<QString>("embedded");
  // The profile its numbers are expected to go through.
  QTest::addColumn<QString>("reference");
  QTest::addColumn<double>("unconvertedAtLeast");
  QTest::newRow("CMYK with its press profile")
      << QStringLiteral("cmyk") << kGhostscriptProfiles + QStringLiteral("default_cmyk.icc")
      << kGhostscriptProfiles + QStringLiteral("default_cmyk.icc") << 10.0;
  QTest::newRow("CMYK of another press")
      << QStringLiteral("cmyk") << kGhostscriptProfiles + QStringLiteral("ps_cmyk.icc")
      << kGhostscriptProfiles + QStringLiteral("ps_cmyk.icc") << 8.0;
  QTest::newRow("CMYK without a profile: taken as SWOP")
      << QStringLiteral("cmyk") << QString()
      << kGhostscriptProfiles + QStringLiteral("default_cmyk.icc") << 10.0;
  QTest::newRow("Lab") << QStringLiteral("lab") << kFreeProfiles + QStringLiteral("ITULab.icc")
                       << kFreeProfiles + QStringLiteral("ITULab.icc") << 20.0;
  QTest::newRow("RGB profile of tables only")
      << QStringLiteral("table") << kProfiles + QStringLiteral("AdobeRGB1998.icc") << QString()
      << 8.0;
}

// CMYK, Lab and table-based RGB photos, written by libjpeg, printed from slot 0 as the
// program loads them and from slot 1 as Qt's reader gives them (what printed before).
// Each patch must come out as LittleCMS itself converts its numbers.
void ColourPrintTest::printedColoursOfEveryLayout() {
  QFETCH(QString, layout);
  QFETCH(QString, embedded);
  QFETCH(QString, reference);
  QFETCH(double, unconvertedAtLeast);
  using colour_files::Layout;
  QByteArray icc = embedded.isEmpty() ? QByteArray() : colour_files::ReadFile(embedded);
  QByteArray referenceIcc = reference.isEmpty() ? QByteArray() : colour_files::ReadFile(reference);
  if (layout == QStringLiteral("table")) {
    icc = colour_files::TableProfileFrom(icc);
    QVERIFY(!icc.isEmpty());
    referenceIcc = icc;
  }
  if ((!embedded.isEmpty() && icc.isEmpty()) || referenceIcc.isEmpty())
    QSKIP("profile missing: install libgs-common, icc-profiles-free and colord-data");
  const bool cmyk = layout == QStringLiteral("cmyk");
  const Patches patches =
      cmyk ? kInks
      : layout == QStringLiteral("lab")
          ? kLab
          : Patches{{220, 0, 30},    {210, 10, 110},  {190, 10, 60},  {210, 120, 0},
                    {120, 240, 160}, {110, 230, 130}, {20, 100, 220}, {40, 170, 200}};
  const int channels = cmyk ? 4 : 3;
  const colour_files::Samples samples =
      colour_files::PatchPhoto(QSize(1200, 800), channels, patches);
  const QByteArray jpeg = colour_files::EncodeJpeg(samples,
                                                   cmyk                              ? Layout::Cmyk
                                                   : layout == QStringLiteral("lab") ? Layout::Three
                                                                                     : Layout::Rgb,
                                                   icc);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size());
  out.close();

  const QImage converted = PictureLoader::Load(path).image;
  QImageReader qt(path);
  QImage bare = qt.read().convertToFormat(QImage::Format_RGB32);
  bare.setColorSpace(QColorSpace());
  QVERIFY(!converted.isNull());
  QVERIFY(!bare.isNull());
  std::vector<colour_measure::Rgb> expected;
  for (const auto& p : patches) {
    expected.push_back(colour_files::LcmsSrgb(referenceIcc, channels, p));
    QVERIFY(expected.back().r >= 0);
  }
  const auto f = PrintPair(dir.path(), converted, bare, expected);
  qInfo("%s: dE00 converted worst %.2f; unconverted worst %.2f, mean %.2f", QTest::currentDataTag(),
        f.worstConverted, f.worstUnconverted, f.meanUnconverted);
  QVERIFY2(f.worstConverted <= 2, qPrintable(QString::number(f.worstConverted)));
  QVERIFY2(f.worstUnconverted >= unconvertedAtLeast,
           qPrintable(QString::number(f.worstUnconverted)));
}

colour_measure::ProfiledPair::Figures ColourPrintTest::PrintPair(
    const QString& folder, const QImage& converted, const QImage& bare,
    const std::vector<colour_measure::Rgb>& expected) {
  const QString pdf = QDir(folder).filePath(QStringLiteral("sheet.pdf"));
  QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(pdf);
  Sheet sheet(&printer);
  SlotPicturePreparer preparer(sheet, 2);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Large2);
  sheet.SetSlotPicture(colour_measure::ProfiledPair::kProfiledSlot, converted);
  sheet.SetSlotPicture(colour_measure::ProfiledPair::kBareSlot, bare);
  preparer.Pictures().WaitForAll();
  if (AnsweredPrint<QuietProgress>(printer, &preparer.Pictures()).Run(sheet) !=
      PrintOutcome::Printed)
    return {};
  const QImage page = page_measure::Rasterise(pdf, kDpi, QStringLiteral("gs"), folder);
  if (page.isNull()) return {};
  return colour_measure::MeasurePatches(
      page, kDpi, sheet, printer.Device().pageLayout().paintRect(QPageLayout::Millimeter).topLeft(),
      expected);
}

QTEST_MAIN(ColourPrintTest)
#include "colour_print_test.moc"
