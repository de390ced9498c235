#pragma once

#include "core/comment_style.h"
#include "layout/sheet_types.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class Messenger;
class SettingsTarget;

// Everything the settings file keeps, as the save command finds it.
struct SettingsSnapshot {
  QString paper;                     // the sheet frame caption
  std::optional<LayoutKind> layout;  // no line when no layout item is checked
  std::array<QString, 6> sizes;      // Text1..Text6, unchanged
  std::array<QString, 2> shift;      // Text7, Text8
  std::optional<bool> rotate;        // no line when the box is in neither state
  QString folder;
  CommentStyle style;
};

// The settings file zunela.set: cp932 text lines ended by CR LF, one setting a line.
class SettingsFile {
 public:
  explicit SettingsFile(QString path) : m_path(std::move(path)) {}

  // Beside the program when that folder is writable; otherwise (an installed
  // program) in the user's configuration folder, for reading and writing alike.
  static QString Locate(const QString& programDir);

  QString Path() const { return m_path; }

  // Reads and applies the file. A file that cannot be opened shows the missing-file
  // message and returns false; the caller then skips the rest of start-up.
  bool Load(SettingsTarget& target, Messenger& messenger) const;
  // The save command: the old file is replaced only once the new one is complete.
  bool Save(const SettingsSnapshot& snapshot, Messenger& messenger) const;

  // Applies every recognised line; nothing here can reject the file as a whole.
  static void Parse(const QByteArray& bytes, SettingsTarget& target);
  static QByteArray Format(const SettingsSnapshot& snapshot);

 private:
  QString m_path;
};

inline const QString kSettingsFileName = QStringLiteral("zunela.set");
inline const QString kSettingsMissingMessage =
    QStringLiteral("設定ファイル「zunela.set」が検出できません。");
inline const QString kSettingsSavedMessage = QStringLiteral("設定が保存されました。");
