// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class Messenger;

// The Japanese Windows font names the program asks for, mapped to the installed
// IPA fonts so that captions and comments render with the intended metrics.
void InstallFontSubstitutions();

// The start-up notice when none of `japaneseFamilies` is installed, in English as well,
// since without such a font the Japanese half cannot be read; empty when one is.
QString MissingJapaneseFontMessage(const QStringList& japaneseFamilies);
// Tells once, on standard error and in a message, when no installed font draws Japanese.
void WarnWithoutJapaneseFont(Messenger& messenger);
