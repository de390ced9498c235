#pragma once

#include <QString>
#include <QStringList>

// What the program was started with: `zunela [--program-folder DIR] [DIR] [PHOTO…]`.
// A folder stays the program folder; files are photos to open, as a file manager's
// "Open with" passes them.
struct CommandLine {
  QString programFolder;   // empty: the executable's folder decides
  QStringList photos;      // absolute paths of readable files, in the given order
  QStringList unreadable;  // one line per file that cannot be opened, with the reason
  QString error;           // a wrong option: the program does not start
  bool help = false;
  bool version = false;

  // `arguments` as QCoreApplication::arguments() gives them, the program first.
  static CommandLine Parse(const QStringList& arguments);
  static QString Usage();
  // The message shown after start-up for the files that could not be opened.
  QString UnreadableMessage() const;
};
