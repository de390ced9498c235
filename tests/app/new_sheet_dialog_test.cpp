// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted_messenger.h"

#include "app/help.h"
#include "app/new_sheet_dialog.h"
#include "layout/sheet.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the sheet has no layout, so a comparison with a row's text then fails
// instead of dereferencing nothing.
QString LayoutName(const Sheet& s) {
  const auto k = s.Layout();
  return k ? QString::fromUtf8(Spelling(*k).labelName) : QString();
}

// The dialog wired to a sheet as the main window wires it, shown and active, with
// every request it makes written down.
struct Fixture {
  Sheet sheet;
  NewSheetDialog dialog;
  QStringList requests;

  Fixture(PaperKind paper, LayoutKind layout) {
    sheet.ApplyPaper(paper);
    sheet.ApplyLayout(layout);
    // The request is written down before the sheet acts on it, so the list keeps the order in
    // which the dialog asked. The sheet is the context object, so the connection ends with it.
    QObject::connect(&dialog, &NewSheetDialog::PaperRequested, &sheet, [this](PaperKind p) {
      requests << u"paper "_s + PaperText(p);
      sheet.RequestPaper(p);
    });
    QObject::connect(&dialog, &NewSheetDialog::LayoutRequested, &sheet, [this](LayoutKind k) {
      requests << u"layout "_s + QString::fromUtf8(Spelling(k).labelName);
      sheet.RequestLayout(k);
    });
    // Prepare runs after the connections are made, so a request caused merely by filling in the
    // dialog would be recorded too. The tests that expect an empty list right after opening depend
    // on this order.
    dialog.Prepare(sheet.FrameCaption(), sheet.Layout());
    dialog.show();
    dialog.activateWindow();
  }
  // The name must belong to a radio button of the dialog: findChild gives null otherwise, and
  // callers dereference the result at once.
  QRadioButton* Option(const QString& name) { return dialog.findChild<QRadioButton*>(name); }
  // Looks the name up as a plain QWidget so that it serves the radio buttons and the OK button
  // alike. A failing QVERIFY2 returns from this helper only; the calling test is marked failed but
  // runs on.
  void Click(const QString& name) {
    QWidget* w = dialog.findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    // On the round button itself: a radio button takes clicks only on its indicator
    // and caption, not on the blank rest of its rectangle.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  }
  // The prefix picks the group, "Option1_" for papers and "Option2_" for layouts, since one button
  // in each can be checked at the same time. The result is empty if none is checked.
  QString Checked(const QString& prefix) {
    for (auto* b : dialog.findChildren<QRadioButton*>()) {
      if (b->objectName().startsWith(prefix) && b->isChecked()) return b->objectName();
    }
    return {};
  }
};

}  // namespace

class NewSheetDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void choices_data();
  void choices();
  void commentOptionOnHagaki();
  void opensOnCurrentSheet();
  void helpPage();
  void helpWithoutBrowser_data();
  void helpWithoutBrowser();
};

void NewSheetDialogTest::choices_data() {
  QTest::addColumn<QStringList>("clicks");
  QTest::addColumn<QStringList>("requests");
  QTest::addColumn<QString>("sheet");  // paper and layout afterwards

  // The single click on B5 makes two requests: the paper, then layout small8. The click on
  // Option2_4 then replaces small8 with middle4, and OK adds no request of its own.
  QTest::newRow("B5 then 中4") << QStringList{u"Option1_1"_s, u"Option2_4"_s, u"OKButton"_s}
                               << QStringList{u"paper B5"_s, u"layout small8"_s,
                                              u"layout middle4"_s}
                               << u"B5 middle4"_s;
  QTest::newRow("OK at once applies nothing")
      << QStringList{u"OKButton"_s} << QStringList{} << u"A4 s4l1"_s;
  // The sheet is A4 from the start, so this also shows that clicking the paper already checked
  // still makes a request and resets large2 to small8.
  QTest::newRow("a paper choice resets the layout to 小8枚")
      << QStringList{u"Option2_6"_s, u"Option1_0"_s}
      << QStringList{u"layout large2"_s, u"paper A4"_s, u"layout small8"_s} << u"A4 small8"_s;
  QTest::newRow("comment layout and はがき")
      << QStringList{u"Option2_7"_s, u"Option1_2"_s}
      << QStringList{u"layout small6t"_s, u"paper はがき"_s, u"layout small8"_s}
      << u"はがき small8"_s;
}

void NewSheetDialogTest::choices() {
  QFETCH(QStringList, clicks);
  QFETCH(QStringList, requests);
  QFETCH(QString, sheet);
  // Starts from a layout other than small8, so that a reset to small8 is visible in the result.
  Fixture f(PaperKind::A4, LayoutKind::S4l1);
  QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
  for (const QString& c : clicks) f.Click(c);
  QCOMPARE(f.requests, requests);
  QCOMPARE(f.sheet.FrameCaption() + u' ' + LayoutName(f.sheet), sheet);
  // Only rows that end with OK expect the dialog to be closed. Each row needs at least one click,
  // because last() must not be called on an empty list.
  if (clicks.last() == u"OKButton"_s) QVERIFY(!f.dialog.isVisible());
}

void NewSheetDialogTest::commentOptionOnHagaki() {
  Fixture f(PaperKind::Hagaki, LayoutKind::Small6t);  // reachable through the settings file
  QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
  QVERIFY(!f.Option(u"Option2_7"_s)->isEnabled());
  // The dialog falls back to showing Option2_0 while the sheet itself keeps Small6t, so the two
  // differ until the user chooses something.
  QCOMPARE(f.Checked(u"Option2_"_s), u"Option2_0"_s);
  QVERIFY(f.requests.isEmpty());  // opening leaves the composed sheet alone
  QVERIFY(f.sheet.CommentMode());

  // The comment option follows the paper while the dialog is open: B5 enables it, and going back
  // to はがき disables it again.
  f.Click(u"Option1_1"_s);
  QVERIFY(f.Option(u"Option2_7"_s)->isEnabled());
  f.Click(u"Option1_2"_s);
  QVERIFY(!f.Option(u"Option2_7"_s)->isEnabled());
}

void NewSheetDialogTest::opensOnCurrentSheet() {
  Fixture f(PaperKind::A4, LayoutKind::Small6t);
  QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
  QCOMPARE(f.Checked(u"Option1_"_s), u"Option1_0"_s);
  // On A4 the same layout is shown as it is, without the fallback seen on はがき.
  QCOMPARE(f.Checked(u"Option2_"_s), u"Option2_7"_s);
  QCOMPARE(f.dialog.focusWidget()->objectName(), u"OKButton"_s);
  QVERIFY(f.requests.isEmpty());
}

void NewSheetDialogTest::helpPage() {
  QTemporaryDir dir;
  ScriptedMessenger messenger;
  QList<QUrl> opened;
  const auto browser = [&](bool works) {
    return [&opened, works](const QUrl& url) {
      opened << url;
      return works;
    };
  };
  QVERIFY(OpenHelpPage(dir.path(), messenger, browser(true)));
  QVERIFY(OpenHelpPage(dir.path(), messenger, browser(true)));  // a new window each time
  QVERIFY(messenger.shown.isEmpty());
  QVERIFY(!OpenHelpPage(dir.path(), messenger, browser(false)));
  // The failed attempt counts as well: the browser was asked all three times, but only the last
  // call led to a message.
  QCOMPARE(opened.size(), 3);
  QCOMPARE(opened.front(), QUrl::fromLocalFile(dir.filePath(u"help.htm"_s)));
  QCOMPARE(messenger.shown.size(), 1);
  QVERIFY(messenger.shown.front().startsWith(kHelpFailedMessage));
}

void NewSheetDialogTest::helpWithoutBrowser_data() {
  QTest::addColumn<QString>("opener");  // the xdg-open found on the path; empty: none
  QTest::addColumn<bool>("told");
  QTest::newRow("xdg-open finds no browser")
      << u"#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n"_s << true;
  QTest::newRow("no xdg-open at all") << QString() << true;
  QTest::newRow("a browser opens it") << u"#!/bin/sh\nexit 0\n"_s << false;
}

// Without a browser the help is still reachable: the message names the page's file.
void NewSheetDialogTest::helpWithoutBrowser() {
  QFETCH(QString, opener);
  QFETCH(bool, told);
  QTemporaryDir bin;
  // For the row without an opener the directory stays empty, so the search of the path finds
  // nothing.
  if (!opener.isEmpty()) {
    QFile script(bin.filePath(u"xdg-open"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(opener.toUtf8());
    script.close();
    // Without the execute permission the script could not be started, and the row would test a
    // missing opener instead.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  // The path is replaced, not extended, so that an xdg-open installed on the machine can't be
  // found. The scripts still run, since they name /bin/sh in full and use only echo and exit,
  // which the shell has built in.
  qputenv("PATH", QFile::encodeName(bin.path()));
  // The guard restores the path even when a failing check returns from the test early.
  const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
  QTemporaryDir dir;
  ScriptedMessenger messenger;
  // True is expected in every row, even where no browser opens. The failure shows only in the
  // message, which is waited for below.
  QVERIFY(OpenHelpPage(dir.path(), messenger));
  const QString page = dir.filePath(u"help.htm"_s);
  if (told) {
    QTRY_COMPARE(messenger.shown.size(), 1);
    QVERIFY(messenger.shown.front().startsWith(kHelpFailedMessage));
    QVERIFY(messenger.shown.front().endsWith(page));
  } else {
    // The opener has run its course once its process object is gone.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    QVERIFY(messenger.shown.isEmpty());
  }
}

QTEST_MAIN(NewSheetDialogTest)
#include "new_sheet_dialog_test.moc"
