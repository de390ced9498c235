// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/calibration_sheet.h"

#include <QDialog>
#include <QPoint>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// 印刷位置の調整: asks for the distances measured on the calibration sheet and shows
// the shift and scale they give. Accepted means: write the proposed shift.
class CalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  // storedTenths: the printer's fine offset now, shown and clearable.
  CalibrationDialog(const CalibrationMarks& marks, QPoint storedTenths, QWidget* parent = nullptr);

  // What the boxes give now; read it after the dialog was accepted.
  CalibrationProposal Proposal() const { return m_proposal; }
  CalibrationMeasurement Measurement() const;
  // The user asked for the stored fine offset to go.
  bool StoredOffsetCleared() const { return m_cleared; }

 private:
  void Recompute();

  CalibrationMarks m_marks;
  CalibrationProposal m_proposal;
  std::array<QLineEdit*, 4> m_box{};
  QLabel* m_result = nullptr;
  QPushButton* m_apply = nullptr;
  QLabel* m_stored = nullptr;
  bool m_cleared = false;
};
