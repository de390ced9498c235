// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/message_lines.h"

#include <QList>
#include <QStringList>

namespace {

// Cuts each line of a message greedily. While what remains is too wide, BreakPlaces lists where it
// may be cut, the last place whose piece still fits is taken, and the remainder goes round again.
// Line breaks already in the text stay, since each line is handled apart and joined again at the
// end.
bool Opens(QChar c) { return QStringView(u"「『（(【").contains(c); }
bool Closes(QChar c) { return QStringView(u"」』）)】").contains(c); }
bool EndsClause(QChar c) { return QStringView(u"、。，！？").contains(c); }

// Where a line may break: before the character at each returned index.
QList<qsizetype> BreakPlaces(QStringView line) {
  QList<qsizetype> places;
  int depth = 0;
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QChar before = line[i - 1];
    const QChar here = line[i];
    if (Opens(before)) ++depth;
    // A closing bracket without its opener must not take the depth below zero, or later text
    // outside brackets would no longer count as depth 0.
    if (Closes(before) && depth > 0) --depth;
    const bool space = here == u' ' && depth == 0;
    const bool afterClause =
        (EndsClause(before) || Closes(before)) && !Closes(here) && !EndsClause(here) && depth == 0;
    const bool beforeOpening = Opens(here) && before != u' ' && depth == 0;
    if (space || afterClause || beforeOpening) places << i;
  }
  return places;
}

}  // namespace

QString BreakMessageLines(const QString& text, int limit,
                          const std::function<int(QStringView)>& width) {
  QStringList out;
  for (const QString& whole : text.split(u'\n')) {
    QStringView rest(whole);
    while (width(rest) > limit) {
      const QList<qsizetype> places = BreakPlaces(rest);
      qsizetype cut = -1;
      for (qsizetype place : places) {
        if (width(rest.left(place).trimmed()) > limit) {
          // Rather a little over than a word broken: the first place, if none fits.
          if (cut < 0) cut = place;
          break;
        }
        cut = place;
      }
      // Places start at 1, so this happens only when there are none; each cut therefore shortens
      // the remainder and the loop ends.
      if (cut <= 0) break;
      out << rest.left(cut).trimmed().toString();
      rest = rest.mid(cut).trimmed();
    }
    out << rest.toString();
  }
  return out.join(u'\n');
}
