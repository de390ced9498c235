// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "core/translated.h"

#include "app/photo_list_message.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sorts the program's raw arguments into a CommandLine value and tells whether a display can be
// reached. The argc/argv form of Parse only copies its strings into a list for the other form,
// which walks that list once and files what it finds as switches, the program folder, photos or
// unreadable lines. MissingDisplay scans the same list on its own and shares no state with Parse.
// Nothing here prints or exits: wrong input comes back as text for the caller to act on.
const QByteArray kProgramFolderOption = "--program-folder";

// Qt's own options, which the application object takes out of the arguments later.
const QList<QByteArray> kQtOptionsWithValue{"-platform",        "-platformpluginpath",
                                            "-platformtheme",   "-plugin",
                                            "-qwindowgeometry", "-qwindowtitle",
                                            "-qwindowicon",     "-style",
                                            "-stylesheet",      "-session",
                                            "-display",         "-geometry"};
const QList<QByteArray> kQtFlags{"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// The path as bytes, absolute and without "." and doubled slashes; Latin-1 carries
// every byte through the cleaning unchanged.
QByteArray AbsoluteNative(const QByteArray& path) {
  QByteArray absolute = path;
  // The current folder is encoded to bytes first, so that both halves of the joined path are in
  // file name bytes. In /home/a, "../b.jpg" ends as "/home/b.jpg".
  if (!path.startsWith('/')) absolute = QFile::encodeName(QDir::currentPath()) + '/' + path;
  return QDir::cleanPath(QString::fromLatin1(absolute)).toLatin1();
}

}  // namespace

QString CommandLine::Usage() {
  return Translated("zunela",
                    "使い方: zunela [--program-folder フォルダ] [フォルダ] [写真…]\n"
                    "  --program-folder フォルダ  設定ファイルとヘルプのあるフォルダ\n"
                    "  写真                       シートの空いているスロットに順に置きます\n"
                    "  --help                     この説明\n"
                    "  --version                  バージョン\n");
}

QString CommandLine::Version() { return QStringLiteral("Zunela Ver2.0\n"); }

QString CommandLine::MissingDisplay(const QList<QByteArray>& arguments,
                                    const std::function<QString(const char*)>& env) {
  QString platforms = env("QT_QPA_PLATFORM");
  // Stopping one short of the end ignores a final -platform with no value; of several, the last
  // one counts.
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments.at(i) == "-platform") platforms = QString::fromLocal8Bit(arguments.at(i + 1));
  }
  const bool x11 = !env("DISPLAY").isEmpty();
  const QString runtime = env("XDG_RUNTIME_DIR");
  // With WAYLAND_DISPLAY unset, Wayland clients fall back to the socket wayland-0 in the runtime
  // folder, so its presence is enough.
  const bool wayland =
      !env("WAYLAND_DISPLAY").isEmpty() ||
      (!runtime.isEmpty() && QFile::exists(runtime + QStringLiteral("/wayland-0")));
  if (platforms.isEmpty()) platforms = QStringLiteral("xcb;wayland");
  // A list is tried in turn; the first that finds its display is used.
  for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
    // An entry may carry plugin parameters after a colon: "vnc:size=800x600" is judged as "vnc".
    const QString name = entry.section(u':', 0, 0);
    if (name == u"xcb") {
      if (x11) return {};
    } else if (name.startsWith(u"wayland")) {
      if (wayland) return {};
    } else {
      return {};  // offscreen, vnc, eglfs …: nothing to look for here
    }
  }
  return Translated("zunela", "画面に接続できません（DISPLAY も WAYLAND_DISPLAY もありません）");
}

CommandLine CommandLine::Parse(int argc, char** argv) {
  QList<QByteArray> arguments;
  arguments.reserve(argc);
  for (int i = 0; i < argc; ++i) arguments.append(QByteArray(argv[i]));
  return Parse(arguments);
}

CommandLine CommandLine::Parse(const QList<QByteArray>& arguments) {
  CommandLine line;
  bool optionsEnd = false;
  // Used for the option and for a plain folder argument alike, so a second folder is refused
  // however the two were given. A failure only sets the error, which ends the loop below.
  const auto setFolder = [&line](const QByteArray& native) {
    const QString folder = QFile::decodeName(native);
    if (!line.programFolder.isEmpty()) {
      line.error =
          Translated("zunela", "プログラムフォルダは 1 つだけ指定できます: %1").arg(folder);
      return;
    }
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      line.error = Translated("zunela", "プログラムフォルダがありません: %1").arg(folder);
      return;
    }
    line.programFolder = folder;
  };
  for (qsizetype i = 1; i < arguments.size() && line.error.isEmpty(); ++i) {
    const QByteArray& arg = arguments.at(i);
    // A lone "-" counts as a file name, and so does everything after "--", even if it starts with
    // a dash.
    if (!optionsEnd && arg.startsWith('-') && arg.size() > 1) {
      const QByteArray key = arg.left(arg.indexOf('='));
      if (arg == "--") {
        optionsEnd = true;
      } else if (arg == "--help" || arg == "-h") {
        line.help = true;
      } else if (arg == "--version") {
        line.version = true;
      } else if (arg == kProgramFolderOption) {
        if (i + 1 >= arguments.size()) {
          line.error =
              Translated("zunela", "%1 にはフォルダを続けてください").arg(QString::fromLatin1(arg));
        } else {
          // Taking the next argument here keeps the loop from reading it again, and lets a
          // folder's name begin with a dash.
          setFolder(arguments.at(++i));
        }
      } else if (key == kProgramFolderOption) {
        setFolder(arg.mid(kProgramFolderOption.size() + 1));
      } else if (kQtOptionsWithValue.contains(key)) {
        if (key == arg) ++i;
      } else if (!kQtFlags.contains(arg)) {
        line.error = Translated("zunela", "不明なオプションです: %1").arg(QFile::decodeName(arg));
      }
      continue;
    }
    struct stat info {};
    const bool exists = ::stat(arg.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
      setFolder(arg);
    } else if (exists && S_ISREG(info.st_mode) && ::access(arg.constData(), R_OK) == 0) {
      line.photos.append(AbsoluteNative(arg));
    } else {
      // The order matters: info is filled in only when stat succeeded, and a regular file gets
      // this far only when access refused it.
      const QString reason = !exists ? Translated("zunela", "ファイルがありません")
                             : !S_ISREG(info.st_mode)
                                 ? Translated("zunela", "ファイルではありません")
                                 : Translated("zunela", "読み取りできません");
      // Unlike a wrong option, this leaves the error empty, so the remaining arguments are still
      // read.
      line.unreadable.append(PhotoListLine(QFile::decodeName(arg), reason));
    }
  }
  // Help and version do not end the walk, so either can be set together with an error from a later
  // argument.
  return line;
}
