// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_translation.h"
#include "app/command_line.h"
#include "core/translated.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

// Checks that a locale picks Japanese or English, and that the English texts reach both the
// program and Qt's own buttons. Qt Test runs the slots in declaration order within one application
// object. The catalogue check relies on this: it expects the Japanese usage text, so it must run
// before the last test installs the translation.
Q_DECLARE_METATYPE(UiLanguage)

class ProgramTranslationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void languageFollowsTheLocale_data();
  void languageFollowsTheLocale();
  void englishBeforeQtStarts();
  void englishWindowAndQtsDialogs();
};

void ProgramTranslationTest::languageFollowsTheLocale_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<UiLanguage>("language");
  // QLocale gives C a language of its own, so a plain "not Japanese means English" rule would fail
  // this row.
  QTest::newRow("C stays Japanese") << u"C"_s << UiLanguage::Japanese;
  QTest::newRow("Japanese") << u"ja_JP"_s << UiLanguage::Japanese;
  QTest::newRow("US English") << u"en_US"_s << UiLanguage::English;
  QTest::newRow("British English") << u"en_GB"_s << UiLanguage::English;
  QTest::newRow("German: English, not Japanese") << u"de_DE"_s << UiLanguage::English;
  QTest::newRow("Chinese: English") << u"zh_CN"_s << UiLanguage::English;
}

void ProgramTranslationTest::languageFollowsTheLocale() {
  QFETCH(QString, locale);
  QFETCH(UiLanguage, language);
  QCOMPARE(LanguageFor(QLocale(locale)), language);
}

// The command line's answers come before the application object: the early catalogue
// gives them in English.
void ProgramTranslationTest::englishBeforeQtStarts() {
  QTranslator early;
  QVERIFY(LoadProgramCatalogue(early, UiLanguage::English, QCoreApplication::applicationDirPath()));
  // The refused Japanese request must leave the loaded English entries in place, because the next
  // line asks the same translator.
  QVERIFY(!LoadProgramCatalogue(early, UiLanguage::Japanese, QString()));
  QCOMPARE(early.translate("zunela", "不明なオプションです: %1"), u"Unknown option: %1"_s);
  QVERIFY(CommandLine::Usage().startsWith(u"使い方"_s));  // no catalogue installed yet
}

// In English the program's texts and Qt's own buttons are both English.
void ProgramTranslationTest::englishWindowAndQtsDialogs() {
  // Nothing removes the translation again, so a test added after this one would start in English.
  QVERIFY(InstallProgramTranslation(*qApp, UiLanguage::English,
                                    QCoreApplication::applicationDirPath()));
  QCOMPARE(Translated("zunela", "印刷サイズ"), u"Print size"_s);
  QVERIFY(CommandLine::Usage().startsWith(u"Usage: zunela"_s));
  QMessageBox box(QMessageBox::NoIcon, u"Zunela"_s, u"?"_s, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(box.button(QMessageBox::Yes)->text(), u"&Yes"_s);
  // A text with no entry stays as written.
  QCOMPARE(Translated("zunela", "未知の文"), u"未知の文"_s);
}

QTEST_MAIN(ProgramTranslationTest)
#include "program_translation_test.moc"
