// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_colour.h"
#include "colour_files.h"

#include <QtTest>

#include <lcms2.h>

#include <memory>
#include <vector>

namespace {

constexpr quint32 kColours = 1u << 24;

QByteArray Profile(const QString& name) {
  // Three different curves: the vector loops then look up each channel in its own table.
  return name == QStringLiteral("three curves")
             ? colour_files::CurvesProfile(1.8, 2.2, 2.6)
             : colour_files::ReadFile(QStringLiteral("/usr/share/color/icc/colord/") + name);
}

// Every 24-bit colour once, under alpha values that vary.
std::vector<QRgb> EveryColour() {
  std::vector<QRgb> all(kColours);
  for (quint32 i = 0; i < kColours; ++i) all[i] = ((i * 2654435761u) & 0xff000000u) | i;
  return all;
}

}  // namespace

class PictureColourTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Profiles_data() {
    QTest::addColumn<QString>("profile");
    QTest::newRow("Adobe RGB") << QStringLiteral("AdobeRGB1998.icc");
    QTest::newRow("ProPhoto") << QStringLiteral("ProPhotoRGB.icc");
    QTest::newRow("three curves") << QStringLiteral("three curves");
  }

  // Whatever vector instructions the processor has, the numbers are the plain loops'
  // for every colour, in rows of every length (the last pixels of a row that fill no
  // vector) and with the alpha byte kept.
  void VectorsAgreeWithPlainLoops_data() { Profiles_data(); }
  void VectorsAgreeWithPlainLoops() {
    QFETCH(QString, profile);
    const QByteArray icc = Profile(profile);
    if (icc.isEmpty()) QSKIP("profile missing: install scripts/setup's packages");
    const auto conversion = SrgbConversion::For(icc, SrgbConversion::Pixels::Picture32);
    QVERIFY(conversion);
    const std::vector<QRgb> all = EveryColour();
    std::vector<QRgb> fast(kColours), plain(kColours);
    conversion->ConvertPlainly(all.data(), plain.data(), int(kColours));
    quint32 at = 0;
    for (int length = 1; at < kColours; length = length % 37 + 1) {
      const int count = int(std::min<quint32>(quint32(length) * 977, kColours - at));
      conversion->Convert(all.data() + at, fast.data() + at, count);
      at += quint32(count);
    }
    qsizetype differ = 0, alphaLost = 0;
    for (quint32 i = 0; i < kColours; ++i) {
      differ += fast[i] != plain[i];
      alphaLost += qAlpha(fast[i]) != qAlpha(all[i]);
    }
    QCOMPARE(differ, qsizetype(0));
    QCOMPARE(alphaLost, qsizetype(0));
    // Converted in place, as decoders do.
    std::vector<QRgb> inPlace(all.begin(), all.begin() + 100003);
    conversion->Convert(inPlace.data(), inPlace.data(), int(inPlace.size()));
    QVERIFY(std::equal(inPlace.begin(), inPlace.end(), plain.begin()));
  }

  // No banding: every colour lands within one level of LittleCMS's own transform.
  void WithinALevelOfLittleCms_data() { Profiles_data(); }
  void WithinALevelOfLittleCms() {
    QFETCH(QString, profile);
    const QByteArray icc = Profile(profile);
    if (icc.isEmpty()) QSKIP("profile missing: install scripts/setup's packages");
    const auto conversion = SrgbConversion::For(icc, SrgbConversion::Pixels::Picture32);
    QVERIFY(conversion);
    cmsHPROFILE input = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM reference =
        cmsCreateTransform(input, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(input);
    cmsCloseProfile(srgb);
    QVERIFY(reference != nullptr);
    const std::vector<QRgb> all = EveryColour();
    std::vector<QRgb> ours(kColours), theirs(kColours);
    conversion->Convert(all.data(), ours.data(), int(kColours));
    cmsDoTransform(reference, all.data(), theirs.data(), kColours);
    cmsDeleteTransform(reference);
    int worst = 0;
    QRgb worstAt = 0;
    for (quint32 i = 0; i < kColours; ++i)
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(int((ours[i] >> shift) & 0xff) - int((theirs[i] >> shift) & 0xff));
        if (d > worst) worst = d, worstAt = all[i];
      }
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1 levels off at #%2")
                                        .arg(worst)
                                        .arg(worstAt & 0xffffff, 6, 16, QLatin1Char('0'))));
  }
};

int RunPictureColourTest(int argc, char** argv) {
  PictureColourTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "picture_colour_test.moc"
