// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/print_progress.h"

#include <QWidget>

class QLabel;

// Formprogres: the small window that stays up while a sheet is sent to the printer.
class ProgressWindow : public QWidget, public PrintProgress {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  void Show() override;
  void Step(const QColor& colour) override;
  void Close() override;

  QColor LabelColour() const;

 private:
  void SetLabelColour(const QColor& colour);
  // Lets the window system map, expose and show the window; input waits for the job's end.
  void PassEventsWithoutInput();

  QLabel* m_label = nullptr;
};
