// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/message_lines.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lines are measured as 10 pixels a character, so that the limits read as characters.
class MessageLinesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QTest pairs a slot with the _data slot of the same name, so the two names must change together
  // for the rows to reach the test.
  void breaksWhereAReaderWould_data();
  void breaksWhereAReaderWould();
};

void MessageLinesTest::breaksWhereAReaderWould_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("characters");  // the limit
  QTest::addColumn<QString>("lines");
  QTest::newRow("short enough: as it is") << u"「はがき」です。"_s << 20 << u"「はがき」です。"_s;
  // The first line has 17 characters. The whole text has 31, over the limit of 20, so it breaks
  // after the comma.
  QTest::newRow("after the comma, the bracket kept whole")
      << u"プリンタの用紙は「はがき」ですが、シートの用紙は「A4」です。"_s << 20
      << u"プリンタの用紙は「はがき」ですが、\nシートの用紙は「A4」です。"_s;
  QTest::newRow("never at the space inside brackets")
      << u"写真A.jpg（約 96 dpi）、写真B.jpg（約 98 dpi）"_s << 20
      << u"写真A.jpg（約 96 dpi）、\n写真B.jpg（約 98 dpi）"_s;
  QTest::newRow("a given line break stays")
      << u"このまま印刷しますか？\n「はい」で印刷します。"_s << 12
      << u"このまま印刷しますか？\n「はい」で印刷します。"_s;
  // The first line has 28 characters; adding " 150" would make 32, over the limit of 30. The space
  // at the break is dropped.
  QTest::newRow("English at spaces, the brackets whole")
      << u"Some photos will print below 150 dpi: a.jpg (about 96 dpi)"_s << 30
      << u"Some photos will print below\n150 dpi: a.jpg (about 96 dpi)"_s;
  QTest::newRow("no place to break: left to the box")
      << u"ああああああああああああああああああああああああ"_s << 10
      << u"ああああああああああああああああああああああああ"_s;
  // The first sentence alone is 18 characters against a limit of 10, and is still kept in one
  // piece.
  QTest::newRow("a little over rather than mid-word")
      << u"設定ファイルを書き込めませんでした。別の場所"_s << 10
      << u"設定ファイルを書き込めませんでした。\n別の場所"_s;
}

void MessageLinesTest::breaksWhereAReaderWould() {
  QFETCH(QString, text);
  QFETCH(int, characters);
  QFETCH(QString, lines);
  // QStringView::size counts UTF-16 units, which is one for each character in these rows.
  const QString broken = BreakMessageLines(
      text, characters * 10, [](QStringView piece) { return int(piece.size()) * 10; });
  QCOMPARE(broken, lines);
}

QTEST_GUILESS_MAIN(MessageLinesTest)
#include "message_lines_test.moc"
