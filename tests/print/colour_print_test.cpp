#include "colour_measure.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "intake/picture_loader.h"
#include "layout/sheet.h"
#include "print/derived_pictures.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"
#include "print/sheet_geometry.h"
#include "print/slot_picture_preparer.h"

#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using colour_measure::Rgb;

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

class NoProgress : public PrintProgress {
 public:
  void Show() override {}
  void Step(const QColor&) override {}
  void Close() override {}
};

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
  const QString profiled = dir.filePath(QStringLiteral("profiled.jpg"));
  const QString bare = dir.filePath(QStringLiteral("bare.jpg"));
  QVERIFY(colour_measure::SaveProfiledPhoto(profiled, QSize(1200, 800), space, kPatches, true));
  QVERIFY(colour_measure::SaveProfiledPhoto(bare, QSize(1200, 800), space, kPatches, false));

  // The expected colours come from the profile bytes in the file and the numbers stored.
  QImageReader raw(profiled);
  raw.setAutoTransform(false);
  const QImage stored = raw.read();
  const auto matrix = colour_measure::MatrixProfile::Read(stored.colorSpace().iccProfile());
  QVERIFY(matrix);

  const PictureLoader::Result withProfile = PictureLoader::Load(profiled);
  const PictureLoader::Result without = PictureLoader::Load(bare);
  QVERIFY(withProfile.failure == PictureLoader::Failure::None);
  QVERIFY(without.failure == PictureLoader::Failure::None);

  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(pdf);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Large2);
  SlotPicturePreparer preparer(sheet, 2);
  // The two large slots of the layout.
  constexpr int kProfiledSlot = 0;
  constexpr int kBareSlot = 4;
  sheet.SetSlotPicture(kProfiledSlot, withProfile.image);
  sheet.SetSlotPicture(kBareSlot, without.image);
  preparer.Pictures().WaitForAll();
  PrinterTarget target(printer);
  target.UsePictures(&preparer.Pictures());
  NoProgress progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, progress), PrintOutcome::Printed);

  const QImage page = page_measure::Rasterise(pdf, kDpi, QStringLiteral("gs"), dir.path());
  QVERIFY(!page.isNull());
  const auto geometry = PrintLayout(sheet);
  QVERIFY(geometry && geometry->inLayout[kProfiledSlot] && geometry->inLayout[kBareSlot]);
  const QPointF originMm =
      printer.Device().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
  auto slotPx = [&](int slot) {
    const Rect16& r = geometry->rects[size_t(slot)];
    const QRectF mm(originMm.x() + page_measure::TwipsToMm(r.x),
                    originMm.y() + page_measure::TwipsToMm(r.y), page_measure::TwipsToMm(r.width),
                    page_measure::TwipsToMm(r.height));
    return QRectF(page_measure::MmToPx(mm.x(), kDpi), page_measure::MmToPx(mm.y(), kDpi),
                  page_measure::MmToPx(mm.width(), kDpi), page_measure::MmToPx(mm.height(), kDpi));
  };

  const QRectF whole(QPointF(0, 0), QSizeF(stored.size()));
  double worstConverted = 0;
  double worstUnconverted = 0;
  double sumUnconverted = 0;
  for (int i = 0; i < int(kPatches.size()); ++i) {
    const QRectF window = colour_measure::PatchWindow(i);
    const Rgb expected = matrix->ToSrgb(colour_measure::Average(stored, whole, window));
    const Rgb converted = colour_measure::Average(page, slotPx(kProfiledSlot), window);
    const Rgb unconverted = colour_measure::Average(page, slotPx(kBareSlot), window);
    const double de = colour_measure::DeltaE00(converted, expected);
    const double deBare = colour_measure::DeltaE00(unconverted, expected);
    qInfo(
        "patch %d: expected %.1f %.1f %.1f, printed %.1f %.1f %.1f (dE00 %.2f), "
        "unconverted %.1f %.1f %.1f (dE00 %.2f)",
        i, expected.r, expected.g, expected.b, converted.r, converted.g, converted.b, de,
        unconverted.r, unconverted.g, unconverted.b, deBare);
    worstConverted = std::max(worstConverted, de);
    worstUnconverted = std::max(worstUnconverted, deBare);
    sumUnconverted += deBare;
  }
  qInfo("%s: dE00 converted worst %.2f; unconverted worst %.2f, mean %.2f", qPrintable(profile),
        worstConverted, worstUnconverted, sumUnconverted / double(kPatches.size()));
  QVERIFY2(worstConverted <= 2, qPrintable(QString::number(worstConverted)));
  QVERIFY2(worstUnconverted >= unconvertedAtLeast, qPrintable(QString::number(worstUnconverted)));
}

QTEST_MAIN(ColourPrintTest)
#include "colour_print_test.moc"
