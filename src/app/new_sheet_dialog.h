// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"

#include <QDialog>

#include <array>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The new-sheet dialog. It has no Cancel: a choice is applied the moment its option
// receives the focus, by the requests below, which the caller hands to the sheet's
// dispatch labels. OK only closes.
class NewSheetDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NewSheetDialog(QWidget* parent = nullptr);

  // Selects the options of the current sheet; applies nothing.
  void Prepare(const QString& paperCaption, std::optional<LayoutKind> checkedLayout);

 Q_SIGNALS:
  void PaperRequested(PaperKind paper);     // for Label4(0)
  void LayoutRequested(LayoutKind layout);  // for Label4(1)

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void Option1_GotFocus(int index);
  void Option2_GotFocus(int index);

  QGroupBox* m_frame1 = nullptr;
  QGroupBox* m_frame2 = nullptr;
  std::array<QRadioButton*, 3> m_paper{};
  std::array<QRadioButton*, 8> m_layout{};
  QPushButton* m_ok = nullptr;
};
