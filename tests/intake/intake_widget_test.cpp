// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/file_browser.h"
#include "intake/file_browser_view.h"
#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "intake_fixtures.h"
#include "layout/sheet.h"
#include "scripted_messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// The real lists, a real sheet and a stand-in slot button, driven by clicks.
class IntakeWidgetTest : public QObject {
  Q_OBJECT

  static QListWidgetItem* Find(QListWidget* list, const QString& text) {
    // The match looks only at the end of the text, so anything a list puts before a name does not
    // matter. Without a match the result is null, which callers rule out with QVERIFY before using
    // the item; with several, the first one counts.
    const auto found = list->findItems(text, Qt::MatchEndsWith);
    return found.isEmpty() ? nullptr : found.first();
  }

 private Q_SLOTS:
  void BrowseClickFileThenSlot() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"photos"_s));
    const QString photos = dir.filePath(u"photos"_s);
    QVERIFY(fixtures::SaveJpeg(fixtures::Halves(48, 36), photos + u"/夏の海.jpg"_s));
    QVERIFY(fixtures::Pattern(8, 8).save(photos + u"/other.bmp"_s, "BMP"));

    Sheet sheet;
    // The comment checked further down needs this layout: here a slot takes the file's name as its
    // comment, as SlotCaptionAndComment in the picture intake test spells out.
    sheet.ApplyLayout(LayoutKind::Small6t);
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    PictureIntake intake(sheet, messenger);
    QWidget window;
    FileBrowserView view(browser, intake, &window);
    view.Drive1()->setGeometry(8, 32, 153, 21);
    view.Dir1()->setGeometry(8, 56, 153, 111);
    view.File1()->setGeometry(168, 32, 169, 136);
    auto* slot = new QPushButton(u"小"_s, &window);
    slot->setObjectName(u"Command2_3"_s);
    slot->setGeometry(8, 180, 80, 60);
    auto* check2 = new QCheckBox(u"90度回転して読み込む"_s, &window);
    check2->setGeometry(100, 180, 170, 17);
    // The button and the box only pass their clicks on to AssignSlot and Check2_Click. The sheet
    // and the intake are declared before the window, so they outlive the widgets whose lambdas
    // refer to them.
    QObject::connect(slot, &QPushButton::clicked, &window, [&] { AssignSlot(sheet, intake, 3); });
    QObject::connect(check2, &QCheckBox::toggled, &window,
                     [&](bool on) { intake.Check2_Click(on); });
    window.resize(360, 260);
    window.show();
    // Item rectangles and mouse positions mean something only once the lists are shown and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.findChild<QListWidget*>(u"File1"_s), view.File1());
    browser.OpenFolder(dir.path());
    QListWidgetItem* folder = Find(view.Dir1(), u"photos"_s);
    QVERIFY(folder);
    // visualItemRect is in viewport coordinates, which is why the events go to the viewport and
    // not to the list. The point is kept by value and serves both the single and the double click.
    const QPoint at = view.Dir1()->visualItemRect(folder).center();
    QTest::mouseClick(view.Dir1()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(browser.FolderPath(), dir.path());  // a single click opens nothing
    QTest::mouseDClick(view.Dir1()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(browser.FolderPath(), photos);
    QCOMPARE(view.File1()->count(), 2);

    QListWidgetItem* file = Find(view.File1(), u"夏の海.jpg"_s);
    QVERIFY(file);
    QTest::mouseClick(view.File1()->viewport(), Qt::LeftButton, {},
                      view.File1()->visualItemRect(file).center());
    QCOMPARE(intake.Label3Text(), u"48X36 ピクセル"_s);
    QTest::mouseClick(slot, Qt::LeftButton);

    const Slot& s = sheet.SlotAt(3);
    QCOMPARE(s.caption, u"小.夏の海.jpg"_s);
    QCOMPARE(s.picture.size(), QSize(48, 36));
    QCOMPARE(s.comment, u"夏の海.jpg"_s);
    QCOMPARE(s.commentStyle, sheet.CurrentStyle());
    QCOMPARE(messenger.shown, QStringList());

    // Ticking the box drops the list's selection: the next slot click stores nothing.
    QTest::mouseClick(check2, Qt::LeftButton, {}, QPoint(6, check2->height() / 2));
    // The click landed 6 pixels from the left edge, on the indicator: a check box does not react
    // over the empty space beyond its text.
    QVERIFY(intake.Rotated());
    QVERIFY(view.File1()->selectedItems().isEmpty());
    // Back to the bare caption, so that anything the next click stored would show.
    sheet.SetSlotCaption(3, u"小"_s);
    QTest::mouseClick(slot, Qt::LeftButton);
    QCOMPARE(sheet.SlotAt(3).caption, u"小"_s);
  }

  // A folder and a file whose names are not valid UTF-8: double-clicked and clicked
  // in the real lists, the picture loads by the real bytes of its name.
  void NamesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("folder");  // empty: the file sits in the opened folder
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("file with a Latin-1 byte") << QByteArray() << QByteArray("caf\xe9.jpg");
    QTest::newRow("folder with a lone 0xFF") << QByteArray("f\xff") << QByteArray("a.jpg");
    // The bytes 0x8e and 0x8a cannot start a UTF-8 character, while 0x5e and 0x43 are plain ASCII:
    // bad and good bytes mix within one name.
    QTest::newRow("both, cp932 bytes")
        << QByteArray("\x8e\xca\x90\x5e") << QByteArray("\x8a\x43.bmp");
  }
  void NamesThatAreNotUtf8() {
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    // The path is built as bytes all the way, since a QString could not carry the invalid ones to
    // mkdir and rename.
    QByteArray where = QFile::encodeName(dir.path());
    if (!folder.isEmpty()) {
      where += '/' + folder;
      QVERIFY(::mkdir(where.constData(), 0700) == 0);
    }
    // Written under a plain name, then renamed by bytes: Qt cannot name it.
    const QString plain = dir.filePath(file.endsWith(".bmp") ? u"p.bmp"_s : u"p.jpg"_s);
    // The format follows the extension, because a picture whose content and extension disagree is
    // refused (see "PNG named .jpg" in the picture intake test).
    QVERIFY(fixtures::Pattern(20, 10).save(plain, file.endsWith(".bmp") ? "BMP" : "JPEG"));
    QVERIFY(::rename(QFile::encodeName(plain).constData(), (where + '/' + file).constData()) == 0);

    Sheet sheet;
    ScriptedMessenger messenger;
    FileBrowser browser(messenger);
    PictureIntake intake(sheet, messenger);
    QWidget window;
    FileBrowserView view(browser, intake, &window);
    view.Dir1()->setGeometry(8, 56, 153, 111);
    view.File1()->setGeometry(168, 32, 169, 136);
    window.resize(360, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    browser.OpenFolder(dir.path());
    if (!folder.isEmpty()) {
      // Decoding loses the invalid bytes, so this text finds the item but could not open the
      // folder.
      QListWidgetItem* item = Find(view.Dir1(), QFile::decodeName(folder));
      QVERIFY(item);
      const QPoint at = view.Dir1()->visualItemRect(item).center();
      QTest::mouseClick(view.Dir1()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(view.Dir1()->viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(browser.FolderPath(), QFile::decodeName(where));
    }
    QListWidgetItem* item = Find(view.File1(), QFile::decodeName(file));
    QVERIFY(item);
    QTest::mouseClick(view.File1()->viewport(), Qt::LeftButton, {},
                      view.File1()->visualItemRect(item).center());
    // Checked before the label, so that a failed load reports its message and not just a wrong
    // size.
    QCOMPARE(messenger.shown, QStringList());
    QCOMPARE(intake.Label3Text(), u"20X10 ピクセル"_s);
    QCOMPARE(intake.LoadedSize(), QSize(20, 10));
  }
};

// Returns the number of failed tests, which main adds up.
int RunIntakeWidgetTest(int argc, char** argv) {
  IntakeWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "intake_widget_test.moc"
