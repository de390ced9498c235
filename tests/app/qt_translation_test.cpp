// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The text a person sees on one part of one of Qt's dialogs.
using Probe = std::function<QString()>;

// A new box is built on each call, so its texts come from the translator installed at that moment.
// The button asked for must be one of the four listed, or button() gives null.
QString MessageBoxButton(QMessageBox::StandardButton which) {
  QMessageBox box(QMessageBox::NoIcon, u"Zunela"_s, u"?"_s,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
  return box.button(which)->text();
}

QString SaveDialog(bool title) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (title) return dialog.windowTitle();
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  // Without a button box the loop runs over an empty list, and the empty result then fails the
  // comparison.
  for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>()) {
    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) return b->text();
  }
  return {};
}

QString PrintDialog(bool title) {
  QPrinter printer;
  // PDF output does not need an installed printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  QPrintDialog dialog(&printer);
  if (title) return dialog.windowTitle();
  auto* properties = dialog.findChild<QPushButton*>(u"properties"_s);
  return properties ? properties->text() : QString();
}

}  // namespace

// Lets a Probe travel through a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Probe)

class QtTranslationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs once before the other tests. The English text must be checked before the translation is
  // installed, because afterwards the same button reads キャンセル.
  void initTestCase() {
    // The system here speaks C.UTF-8: the dialogs turn Japanese all the same.
    QCOMPARE(MessageBoxButton(QMessageBox::Cancel), u"Cancel"_s);
    QVERIFY(InstallQtTranslation(*qApp));
  }
  void dialogsSpeakJapanese_data();
  void dialogsSpeakJapanese();
};

void QtTranslationTest::dialogsSpeakJapanese_data() {
  QTest::addColumn<Probe>("probe");
  QTest::addColumn<QString>("shown");
  // The column holds a callable, so each dialog is built only when its row runs.
  QTest::newRow("question Yes") << Probe([] { return MessageBoxButton(QMessageBox::Yes); })
                                << u"はい(&Y)"_s;
  QTest::newRow("question No") << Probe([] { return MessageBoxButton(QMessageBox::No); })
                               << u"いいえ(&N)"_s;
  QTest::newRow("question Cancel")
      << Probe([] { return MessageBoxButton(QMessageBox::Cancel); }) << u"キャンセル"_s;
  QTest::newRow("BMP save dialog title")
      << Probe([] { return SaveDialog(true); }) << u"名前を付けて保存"_s;
  QTest::newRow("BMP save dialog button")
      << Probe([] { return SaveDialog(false); }) << u"保存(&S)"_s;
  QTest::newRow("print dialog title") << Probe([] { return PrintDialog(true); }) << u"印刷"_s;
  QTest::newRow("printer properties button")
      << Probe([] { return PrintDialog(false); }) << u"プロパティ(&R)"_s;
  QTest::newRow("overwrite question") << Probe([] {
    // Looked up directly, without opening a dialog. Context and source text must match Qt's
    // exactly, and the file name is filled in after the lookup.
    return QCoreApplication::translate("QFileDialog",
                                       "%1 already exists.\nDo you want to replace it?")
        .arg(u"preview.bmp"_s);
  }) << u"preview.bmp は既に存在します。\n置き換えますか?"_s;
}

void QtTranslationTest::dialogsSpeakJapanese() {
  QFETCH(Probe, probe);
  // Compares with the "shown" column of the current row.
  QTEST(probe(), "shown");
}

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
