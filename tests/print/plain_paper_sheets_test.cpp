// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "page_measure.h"
#include "print/calibration_sheet.h"
#include "print/fine_offsets.h"
#include "print/print_job.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

using Fixture = PrintingWindowFixture;

// The dry run and the calibration sheet, printed on plain paper from the main window,
// and what the calibration dialog makes of the marks measured on it.
class PlainPaperSheetsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    InstallFontSubstitutions();
  }
  void calibrationDialogProposesTheShift_data();
  void calibrationDialogProposesTheShift();
  void cancelledPlainPaperSheets_data();
  void cancelledPlainPaperSheets();
  void fineOffsetMovesThePrint();
};

void PlainPaperSheetsTest::calibrationDialogProposesTheShift_data() {
  QTest::addColumn<bool>("print");
  QTest::addColumn<QStringList>("typed");  // left, top, horizontal span, vertical span
  QTest::addColumn<bool>("applies");
  QTest::addColumn<QString>("shift");  // Text7 Text8 afterwards
  QTest::addColumn<QString>("says");
  // The marks belong at 20.0 mm, so a reading of 18.4 is 1.6 mm short and rounds to a shift of 2;
  // 19.5 is 0.5 mm short and adds no whole millimetre.
  QTest::newRow("printed, 1.6 mm left and 0.5 mm high")
      << true << QStringList{u"18.4"_s, u"19.5"_s, u"150"_s, u"250"_s} << true << u"2 0"_s
      << u"右へ 2 mm、下へ 0 mm シフトすると、正しい位置に印刷されます。"_s;
  // The boxes start at 9, so 3 and 3 show that the proposal replaces the shift rather than adding
  // to it: 20 - 17 = 3, and 20 - 16.6 = 3.4 rounds to 3. The scale is 150.2 / 150 = 100.1 % and
  // 249.8 / 250 = 99.9 %.
  QTest::newRow("measuring a sheet printed before")
      << false << QStringList{u"17"_s, u"16.6"_s, u"150.2"_s, u"249.8"_s} << true << u"3 3"_s
      << u"倍率：横 100.1 %、縦 99.9 %"_s;
  // The mark lies 2.1 mm too far right and the shift does not go below 0, so both boxes become 0
  // and the whole -2.1 mm goes to the fine offset.
  QTest::newRow("a correction to the left goes to the printer's fine offset")
      << false << QStringList{u"22.1"_s, u"20"_s, u"150"_s, u"250"_s} << true << u"0 0"_s
      << u"残りの 横 −2.1 mm、縦 0.0 mm は、このプリンタの微調整として記録します。"_s;
  // A reading of 0.1 is 19.9 mm away from the expected 20.0, past the 10 mm limit, so the apply
  // button is disabled and the 9s are kept.
  QTest::newRow("a reading the sheet cannot produce is refused")
      << false << QStringList{u"0.1"_s, u"20"_s, u"150"_s, u"250"_s} << false << u"9 9"_s
      << u"① の 0.1 mm は、十字の位置 20.0 mm から 10 mm 以上離れています。測り直してください。"_s;
  // 148.8 / 150 and 248 / 250 are both 99.2 %, while 19.8 is 0.2 mm short and rounds to a shift of
  // 0.
  QTest::newRow("a scaling printer is told how to stop it")
      << false << QStringList{u"19.8"_s, u"19.8"_s, u"148.8"_s, u"248"_s} << true << u"0 0"_s
      << u"プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。"_s;
}

void PlainPaperSheetsTest::calibrationDialogProposesTheShift() {
  QFETCH(bool, print);
  QFETCH(QStringList, typed);
  QFETCH(bool, applies);
  QFETCH(QString, shift);
  QFETCH(QString, says);
  Fixture f;
  f.Type(u"Text7"_s, u"9"_s);
  f.Type(u"Text8"_s, u"9"_s);
  QString shown;
  bool applyEnabled = false;
  f.answer = [&](QDialog& d) {
    d.show();
    const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
    for (int i = 0; i < 4; ++i) {
      auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(names[i]));
      box->setFocus();
      QTest::keyClicks(box, typed[i]);
      // A box whose input rules refuse a character would hold something other than the row says.
      // Rejecting then leaves shown empty, so the check of the text fails instead of judging other
      // readings.
      if (box->text() != typed[i]) return int(QDialog::Rejected);
    }
    shown = d.findChild<QLabel*>(u"Label5"_s)->text();
    auto* apply = d.findChild<QPushButton*>(u"Command1"_s);
    applyEnabled = apply->isEnabled();
    // A disabled button takes no click, so when the reading is refused the dialog is left through
    // Command2.
    QTest::mouseClick(applyEnabled ? apply : d.findChild<QPushButton*>(u"Command2"_s),
                      Qt::LeftButton);
    return d.result();
  };
  f.messenger.answers = {print ? Messenger::Answer::Yes : Messenger::Answer::No};
  f.Item(u"ID_Calibrate"_s)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{kCalibrationQuestion});
  QCOMPARE(f.dialogs, QStringList{u"FormCalibrate"_s});
  QCOMPARE(QFile::exists(f.program.filePath(u"printed.pdf"_s)), print);
  // The expected text has to equal one whole line of the label, not just appear within it.
  QVERIFY2(shown.split(u'\n').contains(says), qPrintable(shown));
  QCOMPARE(applyEnabled, applies);
  QCOMPARE(f.Box(u"Text7"_s)->text() + u' ' + f.Box(u"Text8"_s)->text(), shift);
}

void PlainPaperSheetsTest::cancelledPlainPaperSheets_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("question");
  QTest::newRow("試し印刷") << u"ID_DryRun"_s << kDryRunQuestion;
  QTest::newRow("印刷位置の調整") << u"ID_Calibrate"_s << kCalibrationQuestion;
}

// Cancel at the question: nothing printed, no dialog, the shift as it was.
void PlainPaperSheetsTest::cancelledPlainPaperSheets() {
  QFETCH(QString, item);
  QFETCH(QString, question);
  Fixture f;
  f.Type(u"Text7"_s, u"6"_s);
  f.messenger.answers = {Messenger::Answer::Cancel};
  f.Item(item)->trigger();
  QCOMPARE(f.messenger.shown, QStringList{question});
  QVERIFY(f.dialogs.isEmpty());
  QVERIFY(!QFile::exists(f.program.filePath(u"printed.pdf"_s)));
  QCOMPARE(f.Box(u"Text7"_s)->text(), u"6"_s);
}

namespace {

// Slot 0's box in millimetres from the paper's corner on the printed PDF; null when
// it is not there.
QRectF PrintedSlot0(const Fixture& f) {
  const QString pdf = f.program.filePath(u"printed.pdf"_s);
  const QImage page = page_measure::Rasterise(pdf, 600, u"gs"_s, f.pictures.path());
  if (page.isNull()) return {};
  const QColor colour = kSlotColours[0];
  // The search area of 1000 mm exceeds the page on both sides. The threshold decides where a
  // smoothed edge is counted, but the box is measured the same way before and after, so that
  // cancels in the difference.
  const page_measure::Box box =
      page_measure::Find(page, 600, QRectF(0, 0, 1000, 1000),
                         [&](QRgb p) { return page_measure::Distance(p, colour) < 40; });
  return box.Empty() ? QRectF() : box.Mm(600);
}

}  // namespace

// Readings 0.7 mm left and 0.3 mm high: the shift takes 1 mm right, the printer's fine
// offset keeps -0.3 / +0.3 mm, and the next print lands 0.7 mm right and 0.3 mm down
// of where it was. The dialog then shows the offset, and clearing it removes it.
void PlainPaperSheetsTest::fineOffsetMovesThePrint() {
  if (QStandardPaths::findExecutable(u"gs"_s).isEmpty()) QSKIP("ghostscript not installed");
  Fixture f;
  f.FillSlots();
  f.messenger.answers = {Messenger::Answer::Ok};
  QTest::mouseClick(f.window->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  // Measured now, because the second print goes to the same printed.pdf.
  const QRectF before = PrintedSlot0(f);
  QVERIFY(before.isValid());

  QString stored;
  f.answer = [&](QDialog& d) {
    d.show();
    // Read before anything is typed, so it holds the offset stored up to this visit.
    stored = d.findChild<QLabel*>(u"Label6"_s)->text();
    const QStringList typed{u"19.3"_s, u"19.7"_s, u"150"_s, u"250"_s};
    const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
    for (int i = 0; i < 4; ++i) {
      auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(names[i]));
      box->setFocus();
      QTest::keyClicks(box, typed[i]);
    }
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    return d.result();
  };
  f.messenger.answers = {Messenger::Answer::No};
  f.Item(u"ID_Calibrate"_s)->trigger();
  QCOMPARE(stored, u"微調整：横 0.0 mm、縦 0.0 mm"_s);
  QCOMPARE(f.Box(u"Text7"_s)->text() + u' ' + f.Box(u"Text8"_s)->text(), u"1 0"_s);
  // The offsets file lies beside the settings. The same object is asked again after the clearing,
  // so Tenths must answer with what is stored by then.
  const FineOffsets fine(QFileInfo(f.SettingsPath()).dir().filePath(FineOffsets::FileName()));
  // In tenths of a millimetre: 20 - 19.3 = 0.7 became a shift of 1 with -3 left over, and 20 -
  // 19.7 = 0.3 became no shift with +3.
  QCOMPARE(fine.Tenths(u"PDF"_s), QPoint(-3, 3));

  f.messenger.answers = {Messenger::Answer::Ok};
  QTest::mouseClick(f.window->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  const QRectF after = PrintedSlot0(f);
  QVERIFY(after.isValid());
  qInfo("moved %.3f mm right, %.3f mm down", after.left() - before.left(),
        after.top() - before.top());
  // The shift and the offset add up: 1 - 0.3 = 0.7 right and 0 + 0.3 = 0.3 down. The 0.05 mm
  // allowed is little more than one pixel, 0.042 mm.
  QVERIFY(std::abs(after.left() - before.left() - 0.7) <= 0.05);
  QVERIFY(std::abs(after.top() - before.top() - 0.3) <= 0.05);

  f.answer = [&](QDialog& d) {
    d.show();
    stored = d.findChild<QLabel*>(u"Label6"_s)->text();
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command3"_s), Qt::LeftButton);
    // Leaving through Command2 applies no readings, yet the offset cleared by Command3 has to stay
    // cleared, which the last check shows.
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command2"_s), Qt::LeftButton);
    return d.result();
  };
  f.messenger.answers = {Messenger::Answer::No};
  f.Item(u"ID_Calibrate"_s)->trigger();
  QCOMPARE(stored, u"微調整：横 −0.3 mm、縦 +0.3 mm"_s);
  QCOMPARE(fine.Tenths(u"PDF"_s), QPoint());
}

QTEST_MAIN(PlainPaperSheetsTest)
#include "plain_paper_sheets_test.moc"
