// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_file.h"
#include "core/translated.h"

#include "app/program_place.h"
#include "app/settings_target.h"
#include "core/messenger.h"
#include "core/regular_file.h"
#include "core/whole_file.h"
#include "layout/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Qt resolves this through ICU or iconv to the Windows flavour of Shift_JIS, the one
// whose files the program has always written.
constexpr const char* kCodePage = "windows-31j";

std::optional<bool> ParseFlag(QStringView word) {
  if (word == u"True") return true;
  if (word == u"False") return false;
  return std::nullopt;
}

void ApplyLine(QStringView line, SettingsTarget& target) {
  const QStringView first2 = line.left(2);
  if (first2 == u"A4") {
    target.ApplyPaper(PaperKind::A4);
  } else if (first2 == u"B5") {
    target.ApplyPaper(PaperKind::B5);
  } else if (first2 == u"はが") {
    target.ApplyPaper(PaperKind::Hagaki);
  }

  if (const auto layout = LayoutFromSettingsCode(line.left(5).toString())) {
    target.ApplyLayout(*layout);
  }

  if (line.size() >= 2 && line[1] == u':') {
    const char16_t key = line[0].unicode();
    if (key >= u'1' && key <= u'6') target.SetSizeText(int(key - u'1'), line.mid(2).toString());
    if (key == u'X') target.SetShiftText(0, line.mid(2, 2).toString());
    if (key == u'Y') target.SetShiftText(1, line.mid(2, 2).toString());
  }

  if (line.left(8) == u"norotate") {
    target.SetRotation(false);
  } else if (line == u"rotate") {
    target.SetRotation(true);
  }

  if (line.startsWith(u"path:")) target.SetFolder(line.mid(5).toString());

  if (line.size() < 5 || line[4] != u':') return;
  const QStringView key = line.left(5);
  CommentStyle style = target.Style();
  if (key == u"font:") {
    style.fontName = line.mid(5, 25).toString();
  } else if (key == u"bold:" || key == u"ital:" || key == u"strk:" || key == u"unde:") {
    const auto flag = ParseFlag(line.mid(5, key == u"bold:" ? 10 : 6));
    if (!flag) return;
    bool& field = key == u"bold:"   ? style.bold
                  : key == u"ital:" ? style.italic
                  : key == u"strk:" ? style.strikeout
                                    : style.underline;
    field = *flag;
  } else if (key == u"colr:") {
    // Numbers are read the way every number of the program is: what the text starts with.
    const double code = numbers::LeadingNumber(line.mid(5, 10).toString());
    if (code < 0 || code > 0xFFFFFF || code != std::floor(code)) return;
    style.color = ColorFromCode(qint64(code));
  } else if (key == u"size:") {
    const double size = numbers::LeadingNumber(line.mid(5, 2).toString());
    if (!std::isfinite(size) || size <= 0) return;
    style.size = size;
  } else {
    return;
  }
  target.SetStyle(style);
}

// The folder line must read back as the same folder and must not split the file:
// a folder whose name holds a line break or a character cp932 cannot carry is
// written as the nearest enclosing folder that can be.
QString WritableFolder(const QString& folder) {
  const auto fits = [](const QString& path) {
    if (path.contains(u'\r') || path.contains(u'\n')) return false;
    QStringEncoder encoder(kCodePage);
    QStringDecoder decoder(kCodePage, QStringDecoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(path);
    return !encoder.hasError() && decoder.decode(bytes) == path && !decoder.hasError();
  };
  QString path = folder;
  while (!fits(path)) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return {};
    path = parent;
  }
  return path;
}

}  // namespace

SettingsPaths SettingsFile::Where(const ProgramPlace& place) {
  const QString config = QDir(place.configFolder).filePath(kSettingsFileName);
  if (place.installed) return {config, config, false};

  const QString beside = QDir(place.programFolder).filePath(kSettingsFileName);
  const QFileInfo folder(place.programFolder);
  SettingsPaths paths;
  paths.saveAway = !(folder.isDir() && folder.isWritable());
  paths.save = paths.saveAway ? config : beside;

  // A save made while the folder was read-only went to the configuration folder;
  // once the folder is writable again its old file must not shadow that save.
  const QFileInfo here(beside);
  const QFileInfo there(config);
  const bool hereReadable = here.exists() && here.isReadable();
  const bool thereWins =
      there.isFile() && (!hereReadable || there.lastModified() > here.lastModified());
  paths.read = thereWins ? config : beside;
  return paths;
}

void SettingsFile::Parse(const QByteArray& bytes, SettingsTarget& target) {
  // Lines are split on the raw bytes: 0x0A never occurs inside a cp932 character,
  // so a damaged character cannot swallow a line end.
  QStringDecoder decoder(kCodePage, QStringDecoder::Flag::Stateless);
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    if (end < 0) end = bytes.size();
    QByteArrayView raw(bytes.constData() + start, end - start);
    if (raw.endsWith('\r')) raw.chop(1);
    start = next;
    const QString line = decoder.decode(raw);
    try {
      ApplyLine(line, target);
    } catch (...) {
      // A line whose application fails is skipped; reading goes on.
    }
  }
  target.Finished();
}

QByteArray SettingsFile::Format(const SettingsSnapshot& s) {
  QStringList lines;
  lines << s.paper;
  if (s.layout) lines << QString::fromUtf8(Spelling(*s.layout).settingsCode);
  for (int b = 0; b < 6; ++b) lines << QString::number(b + 1) + u':' + s.sizes[size_t(b)];
  lines << u"X:"_s + s.shift[0] << u"Y:"_s + s.shift[1];
  if (s.rotate) lines << (*s.rotate ? u"rotate"_s : u"norotate"_s);
  lines << u"path:"_s + WritableFolder(s.folder);
  const auto word = [](bool b) { return b ? u"True"_s : u"False"_s; };
  lines << u"font:"_s + s.style.fontName;
  lines << u"bold:"_s + word(s.style.bold);
  lines << u"colr:"_s + QString::number(ColorCode(s.style.color));
  lines << u"size:"_s + numbers::DecimalText(s.style.size);
  lines << u"ital:"_s + word(s.style.italic);
  lines << u"strk:"_s + word(s.style.strikeout);
  lines << u"unde:"_s + word(s.style.underline);

  QStringEncoder encoder(kCodePage);
  QByteArray out;
  for (const QString& line : lines) {
    out += encoder.encode(line);
    out += "\r\n";
  }
  return out;
}

bool SettingsFile::Load(SettingsTarget& target, Messenger& messenger) const {
  QFile file;
  switch (OpenRegularFile(m_path, file)) {
    case OpenOutcome::Opened:
      break;
    case OpenOutcome::NotRegular:
      messenger.Inform(kSettingsNotAFileMessage);
      return false;
    case OpenOutcome::Missing:
    case OpenOutcome::Failed:
      messenger.Inform(kSettingsMissingMessage);
      return false;
  }
  const QByteArray bytes = file.read(kMaxBytes);
  file.close();
  Parse(bytes, target);
  return true;
}

bool SettingsFile::Save(const SettingsSnapshot& snapshot, Messenger& messenger) const {
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  const WriteOutcome written = WriteWholeFile(m_path, {Format(snapshot)});
  const QString where = Translated("zunela", "\n保存先: ") + QDir::toNativeSeparators(m_path);
  if (!written) {
    messenger.Inform(Translated("zunela", "設定ファイル「zunela.set」を保存できませんでした。") +
                     where + u'\n' + written.why);
    return false;
  }
  messenger.Inform(m_tellWhere ? kSettingsSavedMessage + where : kSettingsSavedMessage);
  return true;
}
