// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/new_sheet_dialog.h"
#include "app/program_translation.h"
#include "app/sheet_slot_button.h"
#include "comment/comment_dialog.h"
#include "preview/cancel_window.h"
#include "preview/preview_command.h"
#include "preview/preview_window.h"
#include "print/calibration_dialog.h"
#include "print/calibration_sheet.h"
#include "print/progress_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The widest line of a caption as drawn, mnemonics left out.
int TextWidth(const QFontMetrics& metrics, QString text) {
  text.remove(u"&&"_s).remove(u'&');
  // A caption of several lines is as wide as its widest line, not as their sum. An empty text
  // gives 0 and so fits every control.
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Every caption of a window that does not fit its control: "name: needed > room".
QStringList Clipped(const QWidget& window) {
  QStringList clipped;
  // Only a need strictly greater than the room is reported, so a caption that fills its control to
  // the pixel passes. The text is read through the property system because the control is held as
  // a plain QWidget. A group box has no "text" property and is reported with empty brackets, so go
  // by its object name.
  const auto check = [&clipped](const QWidget* w, int needed, int room) {
    if (needed > room)
      clipped << QStringLiteral("%1 (%2): %3 > %4")
                     .arg(w->objectName(), w->property("text").toString())
                     .arg(needed)
                     .arg(room);
  };
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the control would show if the window did, so controls hidden on
    // purpose are left out even before the window is shown. Slot buttons are not measured here.
    if (!w->isVisibleTo(&window) || qobject_cast<const SheetSlotButton*>(w)) continue;
    const QFontMetrics metrics = w->fontMetrics();
    // The room the style gives the text inside the control.
    const auto contents = [w](QStyle::SubElement element) {
      // The style works from an option, not from the widget, so the widget's size, state and font
      // are copied in first. For a check box or radio button the result leaves out the indicator,
      // which is why the plain widget width would be too generous.
      QStyleOptionButton option;
      option.initFrom(w);
      option.text = w->property("text").toString();
      return w->style()->subElementRect(element, &option, w).width();
    };
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
      check(w, TextWidth(metrics, box->text()), contents(QStyle::SE_CheckBoxContents));
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(w)) {
      check(w, TextWidth(metrics, radio->text()), contents(QStyle::SE_RadioButtonContents));
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
      // A button without text has nothing to be cut off, and its style margins are not worth
      // measuring.
      if (!button->text().isEmpty())
        check(w, TextWidth(metrics, button->text()), contents(QStyle::SE_PushButtonContents));
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      // The text of a rich-text label holds markup, whose characters would be measured as if they
      // were drawn. Only labels set explicitly to Qt::RichText are skipped; one left on automatic
      // detection is still measured as plain text.
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      if (label->wordWrap()) {
        // A wrapping label grows downwards instead of sideways, so the height its text needs at
        // the present width is compared. Both numbers in the report are then heights.
        check(w, label->heightForWidth(label->width()), label->height());
      } else {
        check(w, TextWidth(metrics, label->text()), label->contentsRect().width());
      }
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
      // The title is drawn in the frame line, so 8 pixels are added for the frame on its sides: a
      // title 100 pixels wide needs a box at least 108 wide.
      if (!box->title().isEmpty()) check(w, TextWidth(metrics, box->title()) + 8, w->width());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      // What is measured is the text in the box at this moment, with 4 pixels to spare. A value as
      // long as the box can hold must therefore be set before the window is checked.
      check(w, TextWidth(metrics, edit->text()) + 4, edit->contentsRect().width());
    }
  }
  return clipped;
}

// A caption is not fitted by running into the next control: what a widened control now
// covers of a sibling's caption.
QStringList Overlaps(const QWidget& window) {
  QStringList found;
  // Tells whether a control draws a caption that could be covered. The visibility test is the one
  // Clipped uses, so both checks look at the same controls.
  const auto hasCaption = [&window](const QWidget* w) {
    if (!w->isVisibleTo(&window) || qobject_cast<const SheetSlotButton*>(w)) return false;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
    return false;
  };
  for (const QWidget* a : window.findChildren<QWidget*>()) {
    if (!hasCaption(a)) continue;
    // Only siblings are compared: geometry() is in the parent's coordinates, so rectangles of
    // controls with different parents cannot be intersected.
    for (const QObject* other : a->parentWidget()->children()) {
      const auto* b = qobject_cast<const QWidget*>(other);
      // Comparing addresses leaves out the control itself and keeps two captions from being
      // reported once from each side.
      if (b == nullptr || b <= a || !b->isVisibleTo(&window) || !b->isWidgetType()) continue;
      if (!hasCaption(b) && !qobject_cast<const QLineEdit*>(b)) continue;
      // Controls that touch or share a one-pixel border pass: a common area of 40x1 is accepted,
      // one of 2x2 is reported.
      const QRect common = a->geometry() & b->geometry();
      if (common.width() > 1 && common.height() > 1)
        found << a->objectName() + u" and "_s + b->objectName();
    }
  }
  return found;
}

}  // namespace

// Every caption, label and title of the program's windows fits its control, on this
// screen's scale (QT_SCALE_FACTOR is set per run of the test).
class CaptionsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallFontSubstitutions(); }
  void windowCaptionsFit_data();
  void windowCaptionsFit();
};

// Seven windows in two languages make fourteen rows. The language is part of the row's name, so a
// failure tells which catalogue holds the long caption.
void CaptionsTest::windowCaptionsFit_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("english");
  for (const bool english : {false, true}) {
    for (const char* name :
         {"main window", "preview", "calibration", "new sheet", "comment", "progress", "cancel"}) {
      QTest::newRow(qPrintable(QString::fromUtf8(name) + (english ? u", English"_s : u""_s)))
          << QString::fromUtf8(name) << english;
    }
  }
}

// Brings up one window in one language and runs both checks on it. Clipped comes first; Overlaps
// then catches captions that fit only because their control was widened over a neighbour.
void CaptionsTest::windowCaptionsFit() {
  QFETCH(QString, window);
  QFETCH(bool, english);
  QTranslator catalogue;
  if (english) {
    QVERIFY(LoadProgramCatalogue(catalogue, UiLanguage::English,
                                 QCoreApplication::applicationDirPath()));
    // Installed before the fixture builds anything, because a caption takes its language when the
    // text is looked up.
    QCoreApplication::installTranslator(&catalogue);
  }
  // Runs on every way out, including the early return of a failed QVERIFY, so one row's language
  // cannot leak into the next. It is declared after the catalogue and therefore runs before that
  // is destroyed. Without an installed catalogue the call does nothing.
  const auto uninstall =
      qScopeGuard([&catalogue] { QCoreApplication::removeTranslator(&catalogue); });
  MainWindowFixture f;
  f.Build();
  f.Show();
  f.window->Form_Load();
  // Owns a window made by the test itself; windows that belong to the main window are reached
  // through `shown` alone. Declared after the fixture, it is destroyed first, while the messenger
  // handed to the comment window still exists.
  std::unique_ptr<QWidget> own;
  QWidget* shown = f.window.get();
  if (window == u"preview") {
    f.window->Preview().ShowPreview();
    shown = f.window->Preview().Window();
  } else if (window == u"calibration") {
    // A stored fine offset as long as it gets.
    own = std::make_unique<CalibrationDialog>(CalibrationMarksFor(PaperKind::Hagaki),
                                              QPoint(-16, -14));
  } else if (window == u"new sheet") {
    own = std::make_unique<NewSheetDialog>();
  } else if (window == u"comment") {
    own = std::make_unique<CommentDialog>(f.messenger);
  } else if (window == u"progress") {
    own = std::make_unique<ProgressWindow>();
  } else if (window == u"cancel") {
    f.window->Preview().ShowPreview();
    shown = f.window->Preview().Cancel();
  }
  if (own) shown = own.get();
  QVERIFY(shown);
  shown->show();
  // Controls are measured only once the window is on the screen, when pending layout and style
  // changes have been applied.
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  const QStringList clipped = Clipped(*shown);
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
  // The window is in the language asked for: its title is not the Japanese one.
  if (english)
    QVERIFY2(!shown->windowTitle().contains(u"印刷"_s), qPrintable(shown->windowTitle()));
  const QStringList overlaps = Overlaps(*shown);
  QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u"; "_s)));
}

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
