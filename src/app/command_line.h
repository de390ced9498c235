// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the program was started with: `zunela [--program-folder DIR] [DIR] [PHOTO…]`.
// A folder stays the program folder; files are photos to open, as a file manager's
// "Open with" passes them. Read from the raw arguments before Qt starts, so that a
// terminal without a display still gets its answer, and names are kept as bytes.
struct CommandLine {
  QString programFolder;     // empty: the executable's folder decides
  QList<QByteArray> photos;  // absolute paths of readable files as bytes, in the given order
  QStringList unreadable;    // one line per file that cannot be opened, with the reason
  QString error;             // a wrong option: the program does not start
  bool help = false;
  bool version = false;

  static constexpr int kExitWrongOption = 2;

  // `arguments` as the system passes them, the program first.
  static CommandLine Parse(const QList<QByteArray>& arguments);
  static CommandLine Parse(int argc, char** argv);
  static QString Usage();
  static QString Version();
  // What stops the window from opening: empty when the platform Qt will use (-platform,
  // else QT_QPA_PLATFORM, else the session's) finds the display it needs; `env` reads
  // the environment. Asked before Qt, which would abort the program instead.
  static QString MissingDisplay(const QList<QByteArray>& arguments,
                                const std::function<QString(const char*)>& env);
};
