// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "preview/preview_canvas.h"

#include <QWidget>

class QLabel;
class QPushButton;
struct ControlDesign;

// The preview window: the preview picture and its four commands. It only shows the
// canvas and reports clicks; the preview command acts on them.
class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QColor background, QWidget* parent = nullptr);

  PreviewCanvas& Canvas() { return m_canvas; }
  // Shows the canvas as it is now.
  void Refresh();
  void SetClientSizeTwips(double width, double height);
  void SetBmpSaveEnabled(bool enabled);

 Q_SIGNALS:
  void PrintClicked();
  void SaveClicked();
  void OverflowClicked();
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* AddButton(const ControlDesign& design);

  PreviewCanvas m_canvas;
  QLabel* m_picture;
  QPushButton* m_print;
  QPushButton* m_save;
  QPushButton* m_overflow;
  QPushButton* m_close;
};
