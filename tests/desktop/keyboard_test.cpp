// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QWidget* Focus() { return QApplication::focusWidget(); }

// Tab (or Shift+Tab) until the named control has the focus; false after a round.
bool TabTo(const QString& name, bool back = false) {
  for (int i = 0; i < 60 && Focus(); ++i) {
    if (Focus()->objectName() == name) return true;
    QTest::keyClick(Focus(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  }
  return Focus() && Focus()->objectName() == name;
}

// Arrows to the folder the list names so, then the key that opens it.
bool OpenFolderByKeys(QListWidget* folders, const QString& name, Qt::Key open) {
  int row = -1;
  for (int i = 0; i < folders->count(); ++i) {
    if (folders->item(i)->data(Qt::AccessibleTextRole).toString() == name) row = i;
  }
  if (row < 0) return false;
  while (folders->currentRow() < row) QTest::keyClick(folders, Qt::Key_Down);
  while (folders->currentRow() > row) QTest::keyClick(folders, Qt::Key_Up);
  QTest::keyClick(folders, open);
  return true;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallFontSubstitutions(); }
  void wholeJobByKeysAlone();
};

// The job from start to print with the keyboard only: a folder two levels down, four
// photos into four slots, two sizes typed, Ctrl+P. Only the start folder and the
// answer to the print question are given.
void KeyboardTest::wholeJobByKeysAlone() {
  PrintingWindowFixture f;
  const QString deep = f.pictures.filePath(u"2026/夏"_s);
  QVERIFY(QDir().mkpath(deep));
  const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int i = 0; i < 4; ++i) {
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(colours[i]);
    QVERIFY(photo.save(QDir(deep).filePath(QStringLiteral("p%1.jpg").arg(i + 1))));
  }
  QVERIFY(f.window->Browser().OpenFolder(f.pictures.path()).isEmpty());
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->Control(u"Drive1"_s)->setFocus();

  QVERIFY(TabTo(u"Dir1"_s));
  auto* folders = qobject_cast<QListWidget*>(Focus());
  QVERIFY(OpenFolderByKeys(folders, u"2026"_s, Qt::Key_Return));
  QVERIFY(OpenFolderByKeys(folders, u"夏"_s, Qt::Key_Space));
  QCOMPARE(f.window->Browser().FolderPath(), deep);

  for (int i = 0; i < 4; ++i) {
    QVERIFY(TabTo(u"File1"_s, true));
    // Home and Space pick the first file; Down the next ones.
    QTest::keyClick(Focus(), Qt::Key_Home);
    QTest::keyClick(Focus(), Qt::Key_Space);
    for (int down = 0; down < i; ++down) QTest::keyClick(Focus(), Qt::Key_Down);
    QVERIFY(TabTo(QStringLiteral("Command2_%1").arg(i)));
    QTest::keyClick(Focus(), Qt::Key_Space);
  }
  for (int i = 0; i < 4; ++i) {
    QVERIFY2(f.window->Page().SlotAt(i).caption.contains(QStringLiteral("p%1.jpg").arg(i + 1)),
             qPrintable(f.window->Page().SlotAt(i).caption));
  }

  QVERIFY(TabTo(u"Text1"_s));
  QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focus(), u"60"_s);
  QTest::keyClick(Focus(), Qt::Key_Tab);
  QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focus(), u"45"_s);
  QCOMPARE(f.window->Page().SizeText(0), u"60"_s);
  QCOMPARE(f.window->Page().SizeText(1), u"45"_s);

  f.messenger.answers = {Messenger::Answer::Ok};
  QTest::keyClick(Focus(), Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(f.messenger.shown.size(), 1);  // the question before printing, answered OK
  const QString printed = f.program.filePath(u"printed.pdf"_s);
  QVERIFY(QFile::exists(printed));
  QVERIFY(f.window->statusBar()->currentMessage().endsWith(printed));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
