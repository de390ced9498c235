// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/calibration_dialog.h"

#include "core/twips.h"
#include "layout/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

struct Row {
  const char* name;
  const char* caption;
};

// Left, top, right then the two spans, in the order of CalibrationMeasurement.
constexpr Row kRows[4] = {
    {"TextLeft", "① 用紙の左端から十字の縦線まで"},
    {"TextTop", "② 用紙の上端から十字の横線まで"},
    {"TextSpanX", "③ 横の長い線どうしの間隔"},
    {"TextSpanY", "④ 縦の長い線どうしの間隔"},
};

constexpr double kRowTop = 720;
constexpr double kRowStep = 420;

}  // namespace

CalibrationDialog::CalibrationDialog(const CalibrationMarks& marks, QPoint storedTenths,
                                     QWidget* parent)
    : QDialog(parent), m_marks(marks) {
  setObjectName(QStringLiteral("FormCalibrate"));
  setWindowTitle(QStringLiteral("印刷位置の調整"));
  setFixedSize(TwipsToPixels(6720), TwipsToPixels(4320));
  setModal(true);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSizeF(9);
  setFont(font);

  auto* intro = new QLabel(
      QStringLiteral("調整シートの十字と長い線を定規で測り、0.1 mm 単位で入力してください。"),
      this);
  intro->setObjectName(QStringLiteral("Label0"));
  intro->setGeometry(TwipsRect(240, 120, 6240, 480));
  intro->setWordWrap(true);

  const double expected[4] = {marks.crosses[0].x(), marks.crosses[0].y(), marks.spanX, marks.spanY};
  // Up to three digits and one decimal, as a ruler is read.
  const QRegularExpression number(QStringLiteral("\\d{0,3}(\\.\\d?)?"));
  for (int i = 0; i < 4; ++i) {
    const double top = kRowTop + kRowStep * i;
    auto* label = new QLabel(QString::fromUtf8(kRows[i].caption), this);
    label->setGeometry(TwipsRect(240, top, 3300, 285));
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(kRows[i].name));
    box->setGeometry(TwipsRect(3600, top - 30, 840, 315));
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new QRegularExpressionValidator(number, box));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(box, &QLineEdit::textChanged, this, &CalibrationDialog::Recompute);
    m_box[size_t(i)] = box;
    auto* hint = new QLabel(QStringLiteral("mm（本来は %1）").arg(expected[i], 0, 'f', 1), this);
    hint->setGeometry(TwipsRect(4500, top, 2100, 285));
  }

  m_result = new QLabel(this);
  m_result->setObjectName(QStringLiteral("Label5"));
  m_result->setGeometry(TwipsRect(240, 2460, 6240, 1140));
  m_result->setWordWrap(true);
  m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_result->setFrameShape(QFrame::Panel);
  m_result->setFrameShadow(QFrame::Sunken);

  m_apply = new QPushButton(QStringLiteral("シフトに反映"), this);
  m_apply->setObjectName(QStringLiteral("Command1"));
  m_apply->setGeometry(TwipsRect(3360, 3780, 1620, 375));
  m_apply->setToolTip(QStringLiteral(
      "求めた値を「+X」「+Y」に書き込み、残りをこのプリンタの微調整として記録します。"));
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
  m_stored = new QLabel(this);
  m_stored->setObjectName(QStringLiteral("Label6"));
  m_stored->setGeometry(TwipsRect(240, 3840, 1800, 285));
  m_stored->setText(QStringLiteral("微調整：横 %1 mm、縦 %2 mm")
                        .arg(FineMm(storedTenths.x()), FineMm(storedTenths.y())));
  auto* clear = new QPushButton(QStringLiteral("微調整を消去"), this);
  clear->setObjectName(QStringLiteral("Command3"));
  clear->setGeometry(TwipsRect(2040, 3780, 1200, 375));
  clear->setToolTip(QStringLiteral("このプリンタに記録した微調整を消します。"));
  clear->setEnabled(!storedTenths.isNull());
  connect(clear, &QPushButton::clicked, this, [this, clear] {
    m_cleared = true;
    m_stored->setText(QStringLiteral("微調整：横 %1 mm、縦 %2 mm").arg(FineMm(0), FineMm(0)));
    clear->setEnabled(false);
  });
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("Command2"));
  close->setGeometry(TwipsRect(5100, 3780, 1380, 375));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  Recompute();
}

CalibrationMeasurement CalibrationDialog::Measurement() const {
  const auto value = [this](int i) { return numbers::LeadingNumber(m_box[size_t(i)]->text()); };
  return {value(0), value(1), value(2), value(3)};
}

void CalibrationDialog::Recompute() {
  m_proposal = ProposeCalibration(m_marks, Measurement());
  m_result->setText(m_proposal.message);
  m_apply->setEnabled(m_proposal.CanApply());
}
