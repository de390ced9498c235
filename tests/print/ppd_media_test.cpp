// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/ppd_media.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks how PPD text is turned into paper sizes and printable areas, and how its filter lines
// decide whether a queue takes raster alone. Qt Test runs each test slot once per row of its
// matching _data slot, and both tests read the same constant PPD text, the second with filter
// lines appended. Rows either expect figures worked out from that text by hand or expect no
// result, so changing a number in the text means changing the rows that use it.
class PpdMediaTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void media_data();
  void media();
  void rasterOnly_data();
  void rasterOnly();
};

namespace {

// The entries are irregular on purpose: CRLF endings, a key without a translation, a word where a
// number belongs, a size without an area, and a borderless area placed before its size. Several
// keys also begin with another key, as A4.Borderless does with A4, so a lookup has to match the
// whole key.
const QByteArray kPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*DefaultPageSize: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*ImageableArea A4/A4: \"12 10 583 832\"\n"
    "*PaperDimension B5/B5 (182 x 257 mm): \"516.239990234375 728.640014648438\"\n"
    "*ImageableArea B5/B5 (182 x 257 mm): \"12 12 506 716\"\n"
    "*PaperDimension Postcard: \"283.46 419.53\"\r\n"
    "*ImageableArea Postcard: \"15.12  12.0 270.88 406.92\"\r\n"
    "*PaperDimension PostcardDouble/Double: \"567 419\"\n"
    "*ImageableArea PostcardDouble/Double: \"12 12 555 407\"\n"
    "*PaperDimension Letter/Letter: \"612 792\"\n"
    "*ImageableArea Letter/Letter: \"12 12 six 780\"\n"
    "*PaperDimension Hagaki/Hagaki: \"284 420\"\n"
    "*ImageableArea A4.Borderless/A4 (Borderless): \"0 0 595.275590551181 841.889763779528\"\n"
    "*PaperDimension A4.Borderless/A4 (Borderless): \"595.275590551181 841.889763779528\"\n";

}  // namespace

void PpdMediaTest::media_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QSizeF>("paper");
  QTest::addColumn<QPointF>("corner");
  QTest::addColumn<QSizeF>("area");
  QTest::addColumn<bool>("borderless");
  // A PPD area is left, bottom, right, top, measured from the bottom-left. For A4, "12 10 583 832"
  // on a height of 842 puts the corner at 12 from the left and 842 - 832 = 10 from the top, with
  // an area of 571 x 822.
  QTest::newRow("whole points") << u"A4"_s << true << QSizeF(595, 842) << QPointF(12, 10)
                                << QSizeF(571, 822) << false;
  // The top margin here is 12.64 and the bottom one 12, so a corner taken from the wrong edge
  // shows up.
  QTest::newRow("single-precision sizes")
      << u"B5"_s << true << QSizeF(516.239990234375, 728.640014648438)
      << QPointF(12, 728.640014648438 - 716) << QSizeF(494, 704) << false;
  QTest::newRow("no translation, CRLF, doubled spaces")
      << u"Postcard"_s << true << QSizeF(283.46, 419.53) << QPointF(15.12, 419.53 - 406.92)
      << QSizeF(270.88 - 15.12, 406.92 - 12) << false;
  QTest::newRow("borderless entry after its bordered one")
      << u"A4.Borderless"_s << true << QSizeF(595.275590551181, 841.889763779528) << QPointF()
      << QSizeF(595.275590551181, 841.889763779528) << true;
  // PostcardDouble is in the text, but a mere prefix of it must not count as found.
  QTest::newRow("a key that only starts another")
      << u"PostcardDou"_s << false << QSizeF() << QPointF() << QSizeF() << false;
  // The third number of Letter's area is the word "six", so the whole paper is given up, although
  // its size reads well.
  QTest::newRow("unreadable area")
      << u"Letter"_s << false << QSizeF() << QPointF() << QSizeF() << false;
  QTest::newRow("no printable area")
      << u"Hagaki"_s << false << QSizeF() << QPointF() << QSizeF() << false;
  QTest::newRow("unknown paper") << u"A3"_s << false << QSizeF() << QPointF() << QSizeF() << false;
}

// The queue's paper and printable corner, from the top-left, in the PPD's own points.
void PpdMediaTest::media() {
  QFETCH(QString, key);
  QFETCH(bool, found);
  QFETCH(QSizeF, paper);
  QFETCH(QPointF, corner);
  QFETCH(QSizeF, area);
  QFETCH(bool, borderless);
  const std::optional<PpdMedia> media = PpdMediaFor(kPpd, key);
  QCOMPARE(media.has_value(), found);
  // The optional is empty in these rows and must not be dereferenced below.
  if (!found) return;
  QCOMPARE(*media, (PpdMedia{paper, corner, area}));
  QCOMPARE(media->Borderless(), borderless);
}

void PpdMediaTest::rasterOnly_data() {
  QTest::addColumn<QByteArray>("filters");
  QTest::addColumn<bool>("rasterOnly");
  QTest::newRow("PWG raster only")
      << QByteArray("*cupsFilter2: \"image/pwg-raster image/pwg-raster 0 -\"\n") << true;
  QTest::newRow("Apple raster only")
      << QByteArray("*cupsFilter2: \"image/urf image/urf 100 -\"\n") << true;
  // A single line that passes PDF on is enough to make the answer false, even when it follows a
  // raster line.
  QTest::newRow("PDF and raster: the PDF goes")
      << QByteArray(
             "*cupsFilter2: \"image/urf image/urf 100 -\"\n"
             "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 10 -\"\n")
      << false;
  QTest::newRow("PostScript driver")
      << QByteArray("*cupsFilter: \"application/vnd.cups-postscript 100 foomatic-rip\"\n") << false;
  // This raster goes to a driver's filter and not straight to the printer, so it does not count.
  QTest::newRow("a driver's own raster")
      << QByteArray("*cupsFilter: \"application/vnd.cups-raster 0 rastertoepson\"\n") << false;
  QTest::newRow("no filters") << QByteArray() << false;
}

// Only a queue whose printer takes nothing but raster is rasterised in whole points.
void PpdMediaTest::rasterOnly() {
  QFETCH(QByteArray, filters);
  QFETCH(bool, rasterOnly);
  // The filter lines are appended to the full text, so they have to be found behind the paper
  // entries.
  QCOMPARE(RasterOnlyQueue(kPpd + filters), rasterOnly);
}

QTEST_APPLESS_MAIN(PpdMediaTest)
#include "ppd_media_test.moc"
