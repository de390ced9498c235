// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The small window that lets the user stop a preview between two slots.
class CancelWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CancelWindow(QWidget* parent = nullptr);

 Q_SIGNALS:
  void CancelRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_label;
  QPushButton* m_cancel;
};
