// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"
#include "layout/sheet_types.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class Messenger;
class SettingsTarget;
struct ProgramPlace;

// Where start-up reads zunela.set and where the save command writes it.
struct SettingsPaths {
  QString read;
  QString save;
  bool saveAway = false;  // a program folder that cannot take the file: say where it went
};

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
  explicit SettingsFile(QString path, bool tellWhere = false)
      : m_path(std::move(path)), m_tellWhere(tellWhere) {}

  // An installed program keeps the file only in the configuration folder. A program
  // folder is read whenever its file is readable and written whenever the folder is
  // writable; a save that cannot go there goes to the configuration folder, and of
  // two files the newer one is read.
  static SettingsPaths Where(const ProgramPlace& place);

  QString Path() const { return m_path; }

  // Reads and applies the file. A file that cannot be opened shows the missing-file
  // message and returns false; the caller then skips the rest of start-up. Only a
  // regular file is read, and only its first kMaxBytes.
  bool Load(SettingsTarget& target, Messenger& messenger) const;
  // The save command: the old file is replaced only once the new one is complete.
  bool Save(const SettingsSnapshot& snapshot, Messenger& messenger) const;

  // Applies every recognised line; nothing here can reject the file as a whole.
  static void Parse(const QByteArray& bytes, SettingsTarget& target);
  static QByteArray Format(const SettingsSnapshot& snapshot);

  // Far beyond any real settings file, which is a few hundred bytes.
  static constexpr qint64 kMaxBytes = 256 * 1024;

 private:
  QString m_path;
  bool m_tellWhere = false;
};

inline const QString kSettingsFileName = QStringLiteral("zunela.set");
inline const QString kSettingsMissingMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "設定ファイル「zunela.set」が検出できません。"));
inline const QString kSettingsSavedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "設定が保存されました。"));
inline const QString kSettingsNotAFileMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "zunela", "「zunela.set」は普通のファイルではないため、設定を読み込みできません。"));
