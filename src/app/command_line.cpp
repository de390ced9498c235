#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kProgramFolderOption = QStringLiteral("--program-folder");

QString Reason(const QFileInfo& file) {
  if (!file.exists()) return QStringLiteral("ファイルがありません");
  if (!file.isFile()) return QStringLiteral("ファイルではありません");
  return QStringLiteral("読み取りできません");
}

}  // namespace

QString CommandLine::Usage() {
  return QStringLiteral(
      "使い方: zunela [--program-folder フォルダ] [フォルダ] [写真…]\n"
      "  --program-folder フォルダ  設定ファイルとヘルプのあるフォルダ\n"
      "  写真                       最初の写真のフォルダを開いて読み込みます\n"
      "  --help                     この説明\n"
      "  --version                  バージョン\n");
}

QString CommandLine::UnreadableMessage() const {
  if (unreadable.isEmpty()) return {};
  return QStringLiteral("次のファイルを開けません。\n") + unreadable.join(u'\n');
}

CommandLine CommandLine::Parse(const QStringList& arguments) {
  CommandLine line;
  bool optionsEnd = false;
  const auto setFolder = [&line](const QString& folder) {
    if (!line.programFolder.isEmpty()) {
      line.error = QStringLiteral("プログラムフォルダは 1 つだけ指定できます: %1").arg(folder);
      return;
    }
    if (!QFileInfo(folder).isDir()) {
      line.error = QStringLiteral("プログラムフォルダがありません: %1").arg(folder);
      return;
    }
    line.programFolder = folder;
  };
  for (qsizetype i = 1; i < arguments.size() && line.error.isEmpty(); ++i) {
    const QString& arg = arguments.at(i);
    if (!optionsEnd && arg.startsWith(u'-') && arg.size() > 1) {
      if (arg == u"--") {
        optionsEnd = true;
      } else if (arg == u"--help" || arg == u"-h") {
        line.help = true;
      } else if (arg == u"--version") {
        line.version = true;
      } else if (arg == kProgramFolderOption) {
        if (i + 1 >= arguments.size()) {
          line.error = QStringLiteral("%1 にはフォルダを続けてください").arg(arg);
        } else {
          setFolder(arguments.at(++i));
        }
      } else if (arg.startsWith(kProgramFolderOption + u'=')) {
        setFolder(arg.mid(kProgramFolderOption.size() + 1));
      } else {
        line.error = QStringLiteral("不明なオプションです: %1").arg(arg);
      }
      continue;
    }
    const QFileInfo file(arg);
    if (file.isDir()) {
      setFolder(arg);
    } else if (file.isFile() && file.isReadable()) {
      line.photos.append(QDir::cleanPath(file.absoluteFilePath()));
    } else {
      line.unreadable.append(QStringLiteral("%1: %2").arg(arg, Reason(file)));
    }
  }
  return line;
}
