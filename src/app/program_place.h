// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where this run of the program keeps its files. A build tree, or a folder given at
// start-up, is the program folder for settings and help alike; an installed program
// (the executable in <prefix>/bin beside <prefix>/share/zunela) never writes beside
// its executable and finds its help page in share/zunela.
struct ProgramPlace {
  QString programFolder;  // absolute
  QString dataFolder;     // holds help.htm
  bool installed = false;
  // The user's configuration folder for this program ($XDG_CONFIG_HOME/zunela):
  // an installed program keeps its settings only here.
  QString configFolder;

  // A place for a program folder given as it is (tests, a folder on the command line).
  static ProgramPlace InFolder(const QString& folder);
  // Decides from the executable's folder; a given folder, when not empty, wins.
  static ProgramPlace Locate(const QString& executableDir, const QString& givenFolder = {});
};
