// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/messenger.h"

#include <QPointer>
#include <QWidget>

// Messages and questions as modal message boxes titled with the program's name.
class MessageBoxMessenger : public Messenger {
 public:
  // Boxes are centred on this window while it exists.
  void SetParent(QWidget* parent) { m_parent = parent; }

  void Inform(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  Answer AskYesNoCancel(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  bool AskRetryCancel(const QString& text) override;

 private:
  QPointer<QWidget> m_parent;
};
