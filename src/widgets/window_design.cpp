// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/window_design.h"

#include "core/translated.h"
#include "core/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace {

int CaptionWidth(const QFontMetrics& metrics, QString text) {
  text.remove(QStringLiteral("&&")).remove(u'&');
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// How much wider a control must be for its caption, 0 when it fits.
int Shortfall(const QWidget& w) {
  const QFontMetrics metrics = w.fontMetrics();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
    if (button->text().isEmpty() || !button->icon().isNull()) return 0;
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&w)) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&w)) element = QStyle::SE_RadioButtonContents;
    if (!qobject_cast<const QPushButton*>(&w) && element == QStyle::SE_PushButtonContents) return 0;
    QStyleOptionButton option;
    option.initFrom(&w);
    option.text = button->text();
    const int room = w.style()->subElementRect(element, &option, &w).width();
    return std::max(0, CaptionWidth(metrics, button->text()) - room);
  }
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
      return 0;
    return std::max(0, CaptionWidth(metrics, label->text()) - label->contentsRect().width());
  }
  return 0;
}

// Widens what a wider font or another language would cut, once the window is about to
// show and its fonts are final. The controls grow to the right, where the designs leave
// room; a caption is never cut.
class CaptionFitter : public QObject {
 public:
  explicit CaptionFitter(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) FitCaptions(*static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void FitCaptions(QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Controls that keep their own captions to their size say so.
    if (w->property("keepsItsWidth").toBool()) continue;
    if (const int more = Shortfall(*w); more > 0) w->resize(w->width() + more + 1, w->height());
  }
}

// Gives a window its name, title, size and font, leaving size or font alone when the design's
// numbers for them are not positive.
QFont DesignFont(double points, const char* family) {
  QFont font(QString::fromUtf8(family));
  font.setPointSizeF(points);
  return font;
}

void SetUpWindow(QWidget& window, const WindowDesign& design) {
  window.setObjectName(QString::fromUtf8(design.name));
  window.setWindowTitle(Translated("zunela", design.title));
  if (design.width > 0 && design.height > 0)
    window.setFixedSize(TwipsToPixels(design.width), TwipsToPixels(design.height));
  if (design.fontPoints > 0) window.setFont(DesignFont(design.fontPoints, design.fontFamily));
  if (!window.property("zunelaCaptionsFitted").toBool()) {
    window.setProperty("zunelaCaptionsFitted", true);
    new CaptionFitter(window);
  }
}
