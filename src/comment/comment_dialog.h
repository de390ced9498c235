// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "comment/comment_editor.h"
#include "core/comment_style.h"

#include <QDialog>

#include <functional>
#include <optional>

class Messenger;
class QLineEdit;
class QPushButton;

// The comment window: edits one slot's comment text and font. It stores nothing
// itself; its signals say what the caller must keep, at the moment it must keep it.
class CommentDialog : public QDialog {
  Q_OBJECT

 public:
  struct Input {
    int slot = 0;               // 0..5
    QString text;               // the slot's stored comment
    CommentStyle style;         // the slot's style, or the current style when no comment
    CommentStyle currentStyle;  // what the font dialog opens with
    QString paper;              // the sheet frame caption
    QString fileLabel;          // file name of the slot's picture in the comment layout
  };
  using FontChooser =
      std::function<std::optional<CommentStyle>(const CommentStyle& current, QWidget* parent)>;

  explicit CommentDialog(Messenger& messenger, QWidget* parent = nullptr);

  // Fills the window for one slot. Connect the signals first: filling in the text
  // already measures it.
  void Prepare(const Input& input);
  // The font dialog; FontDialog::GetStyle unless a test puts its own.
  void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
  // Reads the sheet's paper at each change of the text; without it the window keeps
  // the paper it was prepared with.
  void SetPaperReader(std::function<QString()> read) { m_readPaper = std::move(read); }

 Q_SIGNALS:
  // At every change of the text, confirmed or not (millimetres as text).
  void MeasuredWidthChanged(int slot, const QString& widthMm);
  // A font was chosen: it is the slot's style from now on, and the current style.
  void StyleApplied(int slot, const CommentStyle& style);
  // OK: the slot's comment (empty removes it) and its style.
  void Confirmed(int slot, const QString& text, const CommentStyle& style);

 private:
  void CreateControls();
  void ShowStyle(const CommentStyle& style);
  void Text1_Change(const QString& text);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  Messenger& m_messenger;
  FontChooser m_chooseFont;
  std::function<QString()> m_readPaper;
  Input m_input;
  std::optional<CommentEditor> m_editor;
  QLineEdit* m_text = nullptr;
};

inline const QString kCommentTooLongMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "zunela", "文字列が長すぎます。短くするか、フォントを小さくするかして下さい。"));
