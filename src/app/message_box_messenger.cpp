// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/message_box_messenger.h"

#include "app/message_lines.h"
#include "core/translated.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// The width at which the box starts wrapping (Qt's own), and what its margins and icon
// take of it.
constexpr int kSoftLimit = 500;
constexpr int kBoxFurniture = 120;

// Messages made of fixed texts, joined line by line with what they name, are put in the
// user's language here, a line at a time; a line that is no fixed text stays as it is.
QString TranslatedLines(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) {
    const QByteArray source = line.toUtf8();
    if (!line.isEmpty()) line = Translated("zunela", source.constData());
  }
  return lines.join(u'\n');
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons) {
  // A box over the disabled main window (an open preview) would be disabled too:
  // centre it on whatever window is active instead.
  if (parent != nullptr && !parent->isEnabled()) parent = QApplication::activeWindow();
  QMessageBox box(icon, kAppTitle, QString(), buttons, parent);
  // The box wraps a line wider than about half the screen anywhere, Japanese having no
  // spaces: the lines are broken first where a reader would break them.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const int half = screen ? screen->availableGeometry().width() / 2 : 1000;
  const int limit = std::min(half, kSoftLimit) - kBoxFurniture;
  const QFontMetrics metrics(box.font());
  box.setText(BreakMessageLines(TranslatedLines(text), limit, [&metrics](QStringView piece) {
    return metrics.horizontalAdvance(piece.toString());
  }));
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void MessageBoxMessenger::Inform(const QString& text) {
  Show(m_parent, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool MessageBoxMessenger::AskOkCancel(const QString& text) {
  return Show(m_parent, QMessageBox::NoIcon, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

Messenger::Answer MessageBoxMessenger::AskYesNoCancel(const QString& text) {
  switch (Show(m_parent, QMessageBox::NoIcon, text,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Cancel also arrives here when the box is closed with Escape, because QMessageBox reports its
    // Cancel button for that.
    default:
      return Answer::Cancel;
  }
}

bool MessageBoxMessenger::AskYesNo(const QString& text) {
  // With no Cancel button, Escape counts as No, so closing the box returns false.
  return Show(m_parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool MessageBoxMessenger::AskRetryCancel(const QString& text) {
  return Show(m_parent, QMessageBox::Information, text, QMessageBox::Retry | QMessageBox::Cancel) ==
         QMessageBox::Retry;
}
