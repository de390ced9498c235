// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Breaks a message's lines that are wider than `limit` where Japanese and English both
// may break: after 、。！？ and closing brackets, before opening ones, and at spaces
// outside brackets, so that "「はがき」です。" and "（約 96 dpi）" stay whole. A line with
// no such place is left for the message box to wrap. `width` measures a piece of text.
QString BreakMessageLines(const QString& text, int limit,
                          const std::function<int(QStringView)>& width);
