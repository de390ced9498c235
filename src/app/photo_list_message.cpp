// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/photo_list_message.h"
#include "core/translated.h"

#include <algorithm>

namespace {

// Keeps a message about refused photos short by limiting both the lines shown and the length of
// each name.
constexpr qsizetype kShownLines = 10;
constexpr qsizetype kNameChars = 60;

}  // namespace

QString PhotoListLine(const QString& name, const QString& reason) {
  QString shown = name;
  if (shown.size() > kNameChars) {
    // A name of 100 characters becomes 30 + 1 + 30 = 61.
    const qsizetype half = kNameChars / 2;
    shown = shown.left(half) + u'…' + shown.right(half);
  }
  return QStringLiteral("%1: %2").arg(shown, reason);
}

QString PhotoListMessage(const QStringList& lines) {
  if (lines.isEmpty()) return {};
  QString text = Translated("zunela", "次の写真は置けませんでした。");
  for (qsizetype i = 0; i < std::min(kShownLines, lines.size()); ++i) text += u'\n' + lines.at(i);
  // Twelve lines show ten and a count of 2.
  if (lines.size() > kShownLines) {
    text += Translated("zunela", "\nほか %1 件").arg(lines.size() - kShownLines);
  }
  return text;
}
