// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QString>

// The printer chosen in the set-up and the paper chosen for each queue, kept between
// sessions beside the settings file in a file of the fine offsets' form: the chosen
// queue on the first line, then one line per queue: queue, tab, the paper's key.
class PrinterChoice {
 public:
  explicit PrinterChoice(QString path);

  QString Queue() const;
  // The paper key ("A4", "Postcard", "A4.Borderless") last chosen for the queue.
  QString Paper(const QString& queue) const;
  // The queue is the chosen one from now, on that paper. False when the file could not
  // be written.
  bool Set(const QString& queue, const QString& paperKey);

  static QString FileName() { return QStringLiteral("zunela-printer.txt"); }

 private:
  struct Choice {
    QString queue;
    QMap<QString, QString> papers;
  };
  Choice Read() const;
  QString m_path;
};
