// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QTranslator;

// A text of the program in the user's language. The Japanese text is the source and the
// key: without a catalogue (a Japanese or C locale) it is shown exactly as written.
// Works before the application object exists too, through SetEarlyTranslator.
QString Translated(const char* context, const char* source, const char* disambiguation = nullptr,
                   int n = -1);

// The catalogue for texts asked for before Qt starts (the command line's answers); the
// translator outlives every such text.
void SetEarlyTranslator(const QTranslator* translator);
