// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/calibration_dialog.h"
#include "core/translated.h"

#include "layout/numbers.h"
#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

using Control = ControlDesign;

constexpr Control kIntro{
    "Label0",
    240,
    120,
    6240,
    480,
    QT_TRANSLATE_NOOP("zunela",
                      "調整シートの十字と長い線を定規で測り、0.1 mm 単位で入力してください。"),
    nullptr};

// Left, top, then the two spans, in the order of CalibrationMeasurement: the caption,
// the box, the labelled value beside it.
constexpr Control kCaptions[4] = {
    {"LabelLeft", 240, 720, 3300, 285,
     QT_TRANSLATE_NOOP("zunela", "① 用紙の左端から十字の縦線まで"), nullptr},
    {"LabelTop", 240, 1140, 3300, 285,
     QT_TRANSLATE_NOOP("zunela", "② 用紙の上端から十字の横線まで"), nullptr},
    {"LabelSpanX", 240, 1560, 3300, 285, QT_TRANSLATE_NOOP("zunela", "③ 横の長い線どうしの間隔"),
     nullptr},
    {"LabelSpanY", 240, 1980, 3300, 285, QT_TRANSLATE_NOOP("zunela", "④ 縦の長い線どうしの間隔"),
     nullptr},
};
// Same row order as the captions and hints, since the constructor walks all three arrays with one
// index. That index is also the place in m_box, which Measurement reads back.
constexpr Control kBoxes[4] = {
    {"TextLeft", 3600, 690, 840, 315, "", nullptr},
    {"TextTop", 3600, 1110, 840, 315, "", nullptr},
    {"TextSpanX", 3600, 1530, 840, 315, "", nullptr},
    {"TextSpanY", 3600, 1950, 840, 315, "", nullptr},
};
// The texts are empty here because they depend on the paper; the constructor fills in the expected
// values.
constexpr Control kHints[4] = {
    {"LabelHintLeft", 4500, 720, 2100, 285, "", nullptr},
    {"LabelHintTop", 4500, 1140, 2100, 285, "", nullptr},
    {"LabelHintSpanX", 4500, 1560, 2100, 285, "", nullptr},
    {"LabelHintSpanY", 4500, 1980, 2100, 285, "", nullptr},
};

constexpr Control kResult{"Label5", 240, 2460, 6240, 1140, "", nullptr};
// The stored offset has a line of its own above the buttons: beside them it was cut.
constexpr Control kStored{"Label6", 240, 3720, 6240, 285, "", nullptr};
constexpr Control kClear{"Command3",
                         240,
                         4140,
                         1560,
                         375,
                         QT_TRANSLATE_NOOP("zunela", "微調整を消去"),
                         QT_TRANSLATE_NOOP("zunela", "このプリンタに記録した微調整を消します。")};
constexpr Control kApply{
    "Command1",
    3360,
    4140,
    1620,
    375,
    QT_TRANSLATE_NOOP("zunela", "シフトに反映"),
    QT_TRANSLATE_NOOP(
        "zunela",
        "求めた値を「+X」「+Y」に書き込み、残りをこのプリンタの微調整として記録します。")};
constexpr Control kClose{"Command2", 5100, 4140, 1380, 375, QT_TRANSLATE_NOOP("zunela", "閉じる"),
                         nullptr};

QString StoredText(QPoint tenths) {
  return Translated("zunela", "微調整：横 %1 mm、縦 %2 mm")
      .arg(FineMm(tenths.x()), FineMm(tenths.y()));
}

}  // namespace

// The marks are copied, so the caller's object need not outlive the dialog. The same marks supply
// the hints and the later calculation, which keeps the two in agreement.
CalibrationDialog::CalibrationDialog(const CalibrationMarks& marks, QPoint storedTenths,
                                     QWidget* parent)
    : QDialog(parent), m_marks(marks) {
  SetUpWindow(*this,
              {"FormCalibrate", QT_TRANSLATE_NOOP("zunela", "印刷位置の調整"), 6720, 4680, 9});
  setModal(true);

  static_cast<QLabel*>(design::MakeControl(kIntro, this))->setWordWrap(true);
  // In the order of the boxes. On A4 this gives 20, 20, 150 and 250, the distances an exact
  // printer would produce.
  const double expected[4] = {marks.crosses[0].x(), marks.crosses[0].y(), marks.spanX, marks.spanY};
  // Up to three digits and one decimal, as a ruler is read.
  const QRegularExpression number(QStringLiteral("\\d{0,3}(\\.\\d?)?"));
  for (int i = 0; i < 4; ++i) {
    design::MakeControl(kCaptions[i], this);
    auto* box = static_cast<QLineEdit*>(design::MakeControl(kBoxes[i], this));
    box->setAlignment(Qt::AlignRight);
    // The validator is a child of its box and is deleted with it. It also lets the empty text
    // through, so a missing reading has to be caught by ProposeCalibration.
    box->setValidator(new QRegularExpressionValidator(number, box));
    // Keeps digits from going through an input method's composition before they reach the box.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Recompute reads all four boxes and writes to m_result and m_apply, which do not exist yet.
    // No box's text may change between this connection and the creation of m_apply.
    connect(box, &QLineEdit::textChanged, this, &CalibrationDialog::Recompute);
    m_box[size_t(i)] = box;
    static_cast<QLabel*>(design::MakeControl(kHints[i], this))
        ->setText(Translated("zunela", "mm（本来は %1）").arg(expected[i], 0, 'f', 1));
  }

  m_result = static_cast<QLabel*>(design::MakeControl(kResult, this));
  m_result->setWordWrap(true);
  m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_result->setFrameShape(QFrame::Panel);
  m_result->setFrameShadow(QFrame::Sunken);

  m_stored = static_cast<QLabel*>(design::MakeControl(kStored, this));
  m_stored->setText(StoredText(storedTenths));
  auto* clear = static_cast<QPushButton*>(design::MakeControl(kClear, this));
  // A null point means both offsets are zero, which leaves nothing to clear.
  clear->setEnabled(!storedTenths.isNull());
  connect(clear, &QPushButton::clicked, this, [this, clear] {
    // Only records the wish and updates the display; nothing stored is changed here. The flag
    // stays set even if the dialog is then closed by the reject button, so the caller can read it
    // after either outcome.
    m_cleared = true;
    m_stored->setText(StoredText({}));
    clear->setEnabled(false);
  });
  m_apply = static_cast<QPushButton*>(design::MakeControl(kApply, this));
  // Recompute keeps this button disabled while the proposal is invalid, so a click on it accepts
  // only usable readings.
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
  auto* close = static_cast<QPushButton*>(design::MakeControl(kClose, this));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // Brings the message and the apply button into line with the boxes before the first edit.
  Recompute();
}

// The four values fill the struct by position, so the indexes must follow its field order: left,
// top, horizontal span, vertical span.
CalibrationMeasurement CalibrationDialog::Measurement() const {
  const auto value = [this](int i) { return numbers::LeadingNumber(m_box[size_t(i)]->text()); };
  return {value(0), value(1), value(2), value(3)};
}

// Runs on each text change, so m_proposal matches the boxes and the message on show. Proposal()
// can thus return it after acceptance without calculating again.
void CalibrationDialog::Recompute() {
  m_proposal = ProposeCalibration(m_marks, Measurement());
  m_result->setText(m_proposal.message);
  m_apply->setEnabled(m_proposal.CanApply());
}
