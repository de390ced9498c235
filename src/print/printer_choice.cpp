// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/printer_choice.h"

#include "core/whole_file.h"

#include <QFile>
#include <QStringList>

// Remembers the chosen queue and each queue's paper in a small text file. Nothing is cached: each
// getter parses the file again, and Set reads it, changes one queue and writes everything back, so
// the other queues keep their papers.
PrinterChoice::PrinterChoice(QString path) : m_path(std::move(path)) {}

PrinterChoice::Choice PrinterChoice::Read() const {
  Choice choice;
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly)) return choice;
  // A few lines at most; anything larger is not ours.
  const QStringList lines =
      QString::fromUtf8(file.read(64 * 1024)).split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QStringList parts = lines[i].split(u'\t');
    // An empty queue name leaves a blank first line, which the split drops; the first line left
    // then has a tab and is read as a paper.
    if (i == 0 && parts.size() == 1) {
      choice.queue = parts[0];
    } else if (parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty()) {
      choice.papers[parts[0]] = parts[1];
    }
  }
  return choice;
}

QString PrinterChoice::Queue() const { return Read().queue; }

QString PrinterChoice::Paper(const QString& queue) const { return Read().papers.value(queue); }

bool PrinterChoice::Set(const QString& queue, const QString& paperKey) {
  Choice choice = Read();
  const auto clean = [](QString text) { return text.remove(u'\t').remove(u'\n'); };
  choice.queue = clean(queue);
  // An empty key keeps the paper already stored for this queue.
  if (!paperKey.isEmpty()) choice.papers[choice.queue] = clean(paperKey);
  QByteArray text = choice.queue.toUtf8() + '\n';
  for (auto it = choice.papers.cbegin(); it != choice.papers.cend(); ++it)
    text += QStringLiteral("%1\t%2\n").arg(it.key(), it.value()).toUtf8();
  return bool(WriteWholeFile(m_path, {text}));
}
