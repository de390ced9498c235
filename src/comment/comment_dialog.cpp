// SPDX-License-Identifier: GPL-3.0-or-later

#include "comment/comment_dialog.h"

#include "comment/font_dialog.h"
#include "core/messenger.h"
#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Control = ControlDesign;

constexpr int kNoLimit = 32767;  // QLineEdit's own

// CreateControls takes these rows by index, 0 to 3, so a row moved here must be moved there too;
// Command3 stands before Command2.
constexpr Control kControls[] = {
    {"Text1", 240, 240, 4860, 850, "",
     QT_TRANSLATE_NOOP("zunela", "印刷画像の下に追加するコメントを入力します。")},
    {"Command1", 600, 1320, 975, 375, "OK",
     QT_TRANSLATE_NOOP("zunela", "入力を確定して終了します。")},
    {"Command3", 2040, 1320, 1215, 375, QT_TRANSLATE_NOOP("zunela", "ファイル名"),
     QT_TRANSLATE_NOOP("zunela", "ファイル名をコメントとして追加します。")},
    {"Command2", 3720, 1320, 1095, 375, QT_TRANSLATE_NOOP("zunela", "フォント"),
     QT_TRANSLATE_NOOP("zunela", "フォントの変更を行います。")},
};

}  // namespace

CommentDialog::CommentDialog(Messenger& messenger, QWidget* parent)
    : QDialog(parent), m_messenger(messenger), m_chooseFont(&FontDialog::GetStyle) {
  // The window's own font is what the width is measured in.
  SetUpWindow(*this,
              {"Form4", QT_TRANSLATE_NOOP("zunela", "Zunela コメント入力"), 5310, 1830, 27.75});
  setModal(true);
  CreateControls();
  // Gives m_editor its first value, which the slots dereference unchecked. It writes to m_text, so
  // CreateControls has to come first.
  Prepare(Input{});
}

void CommentDialog::CreateControls() {
  m_text = static_cast<QLineEdit*>(design::MakeControl(kControls[0], this));
  auto* ok = static_cast<QPushButton*>(design::MakeControl(kControls[1], this));
  auto* fileName = static_cast<QPushButton*>(design::MakeControl(kControls[2], this));
  auto* font = static_cast<QPushButton*>(design::MakeControl(kControls[3], this));
  // The buttons read in the usual dialog size; the big font is only for measuring.
  for (QPushButton* button : {ok, fileName, font}) {
    button->setFont(DesignFont(9));
    // Qt makes push buttons in a dialog auto-default, and Enter in the text box would then click
    // one of them.
    button->setAutoDefault(false);
  }
  connect(m_text, &QLineEdit::textChanged, this, &CommentDialog::Text1_Change);
  connect(ok, &QPushButton::clicked, this, &CommentDialog::Command1_Click);
  connect(font, &QPushButton::clicked, this, &CommentDialog::Command2_Click);
  connect(fileName, &QPushButton::clicked, this, &CommentDialog::Command3_Click);
}

void CommentDialog::Prepare(const Input& input) {
  m_input = input;
  m_editor.emplace(input.paper);
  // QLineEdit cuts new text to its maximum length, so a limit left by the previous slot is lifted
  // before the next text goes in.
  m_text->setMaxLength(kNoLimit);
  // setText signals only a real change. Starting from empty, a comment equal to the previous
  // slot's is still measured, and reported under the new slot already in m_input.
  m_text->clear();
  // Font before text, so that the text is measured in the font it is shown in.
  ShowStyle(input.style);
  m_text->setText(input.text);
}

void CommentDialog::ShowStyle(const CommentStyle& style) {
  m_editor->SetTextStyle(style);
  m_text->setFont(style.Font());
  QPalette pal = m_text->palette();
  pal.setColor(QPalette::Text, style.color);
  m_text->setPalette(pal);
}

// Runs for typing and for setText and clear alike. A text first too wide at 20 characters caps the
// box at 20: that text stays and a 21st character is refused.
void CommentDialog::Text1_Change(const QString& text) {
  if (m_readPaper) m_editor->SetPaper(m_readPaper());
  const QString width = m_editor->TextChanged(text);
  if (const auto limit = m_editor->MaxLength()) m_text->setMaxLength(*limit);
  Q_EMIT MeasuredWidthChanged(m_input.slot, width);
}

void CommentDialog::Command1_Click() {
  Q_EMIT Confirmed(m_input.slot, m_text->text(), m_editor->TextStyle());
  accept();
}

void CommentDialog::Command2_Click() {
  const std::optional<CommentStyle> chosen =
      m_chooseFont ? m_chooseFont(m_input.currentStyle, this) : std::nullopt;
  // Back to the text: left on フォント, the next space would open the dialog again.
  m_text->setFocus();
  if (!chosen) return;
  ShowStyle(*chosen);
  // Emitted before the width check, so the new style stands even when the text is then emptied.
  Q_EMIT StyleApplied(m_input.slot, *chosen);
  m_input.currentStyle = *chosen;
  if (m_readPaper) m_editor->SetPaper(m_readPaper());
  if (m_editor->ApplyFont(*chosen, m_text->text())) {
    m_messenger.Inform(kCommentTooLongMessage);
    m_text->clear();
  }
  // ApplyFont dropped the old limit, so the box is opened again unless the new font has set one.
  m_text->setMaxLength(m_editor->MaxLength().value_or(kNoLimit));
}

// Replaces the whole text; Text1_Change then measures it as it does typing.
void CommentDialog::Command3_Click() { m_text->setText(m_input.fileLabel); }
