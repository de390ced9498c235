// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/fonts.h"

#include "core/messenger.h"

#include <QFont>
#include <QFontDatabase>

#include <cstdio>

// Maps Windows font names to installed ones and warns when no Japanese font is found. The message
// text depends only on the family list passed in; the warning takes that list from the font
// database and stays silent when the text comes back empty.
void InstallFontSubstitutions() {
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

QString MissingJapaneseFontMessage(const QStringList& japaneseFamilies) {
  if (!japaneseFamilies.isEmpty()) return {};
  return QStringLiteral(
      "日本語を表示できるフォントがインストールされていません。\n"
      "fonts-ipafont-gothic または fonts-noto-cjk をインストールしてください。\n\n"
      "No installed font can display Japanese.\n"
      "Please install fonts-ipafont-gothic or fonts-noto-cjk.");
}

void WarnWithoutJapaneseFont(Messenger& messenger) {
  const QString text = MissingJapaneseFontMessage(QFontDatabase::families(QFontDatabase::Japanese));
  if (text.isEmpty()) return;
  std::fprintf(stderr, "zunela: %s\n", qPrintable(text));
  messenger.Inform(text);
}
