/*
 * Registers the families Qt falls back on when these two fonts are absent.
 */
#include "comment/font_substitutes.h"

#include <QFont>

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}
