// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/translated.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Looks a text up in the early translator while no application object exists, and through Qt
// otherwise.
const QTranslator* g_early = nullptr;

}  // namespace

QString Translated(const char* context, const char* source, const char* disambiguation, int n) {
  if (QCoreApplication::instance() == nullptr && g_early != nullptr) {
    const QString text = g_early->translate(context, source, disambiguation, n);
    // Empty means the catalogue lacks the text; the call below then gives back the source.
    if (!text.isEmpty()) return text;
  }
  return QCoreApplication::translate(context, source, disambiguation, n);
}

void SetEarlyTranslator(const QTranslator* translator) { g_early = translator; }
