// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

// Chooses every attribute of a comment's look in one place, colour included.
class FontDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FontDialog(const CommentStyle& initial, QWidget* parent = nullptr);

  CommentStyle Style() const;

  // Modal; nothing on cancel.
  static std::optional<CommentStyle> GetStyle(const CommentStyle& initial, QWidget* parent);

 private:
  void UpdateSample();

  CommentStyle m_initial;
  QString m_shownInitialName;  // the initial face as the name list shows it
  QComboBox* m_name = nullptr;
  QComboBox* m_face = nullptr;
  QComboBox* m_size = nullptr;
  QCheckBox* m_strike = nullptr;
  QCheckBox* m_underline = nullptr;
  QComboBox* m_color = nullptr;
  QLabel* m_sample = nullptr;
};
