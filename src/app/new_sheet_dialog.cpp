// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/new_sheet_dialog.h"

#include "app/layout_thumbnail.h"
#include "core/twips.h"
#include "widgets/control_design.h"
#include "widgets/window_design.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Control = ControlDesign;

// Builds the dialog from fixed tables and turns the focus arriving on an option into a request.
// CreateControls fills the paper and layout arrays in table order, and that position is then the
// option's index: eventFilter finds it by comparing the watched object, and the two GotFocus
// methods turn it into the paper or layout they emit. A paper choice sends two requests, the paper
// first and then the layout it starts with. Prepare checks the same options without sending a
// request, because checking a button does not give it the focus.
constexpr Control kFrame1{"Frame1", 360, 120, 3735, 855, QT_TRANSLATE_NOOP("zunela", "用紙"),
                          nullptr};
constexpr Control kFrame2{"Frame2", 360, 1080, 4215, 4575, QT_TRANSLATE_NOOP("zunela", "画像の数"),
                          nullptr};
constexpr Control kOkButton{"OKButton", 4320, 480, 1215, 375, "OK", nullptr};

// The order must match both the numeric values of PaperKind, by which Prepare picks the button,
// and kAllPapers, by which Option1_GotFocus picks the paper.
constexpr Control kPaperOptions[3] = {
    {"Option1_0", 120, 360, 975, 255, "A4", nullptr},
    {"Option1_1", 1200, 360, 975, 255, "B5", nullptr},
    {"Option1_2", 2160, 360, 975, 255, QT_TRANSLATE_NOOP("zunela", "はがき"), nullptr},
};

// Option2(k) with the layout it sends; captions come from the layout spellings.
constexpr Control kLayoutOptions[8] = {
    {"Option2_0", 240, 360, 1095, 255, nullptr, nullptr},
    {"Option2_1", 1560, 360, 1095, 255, nullptr, nullptr},
    {"Option2_2", 3120, 360, 855, 255, nullptr, nullptr},
    {"Option2_3", 1560, 1800, 1215, 375, nullptr, nullptr},
    {"Option2_4", 240, 1800, 855, 255, nullptr, nullptr},
    {"Option2_5", 3120, 1800, 855, 255, nullptr, nullptr},
    {"Option2_6", 240, 3240, 735, 255, nullptr, nullptr},
    {"Option2_7", 1560, 3240, 1695, 255, nullptr, nullptr},
};

// Image1(j): where it stands and which layout it shows (Image1(3) and (4) sit under
// the middle-row options the other way round). Each is as large as its picture.
constexpr double kThumbW = kThumbnailWidth * kTwipsPerPixel;
constexpr double kThumbH = kThumbnailHeight * kTwipsPerPixel;
struct Thumbnail {
  Control design;
  LayoutKind layout;
};
constexpr Thumbnail kThumbnails[8] = {
    {{"Image1_0", 240, 720, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::Small8},
    {{"Image1_1", 1680, 720, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::S4m2},
    {{"Image1_2", 3120, 720, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::S4l1},
    {{"Image1_3", 240, 2160, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::Middle4},
    {{"Image1_4", 1680, 2160, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::L1m1s2},
    {{"Image1_5", 3120, 2160, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::M2l1},
    {{"Image1_6", 240, 3600, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::Large2},
    {{"Image1_7", 1680, 3600, kThumbW, kThumbH, nullptr, nullptr}, LayoutKind::Small6t},
};

// Position of the comment layout's option in kLayoutOptions and m_layout; it must move with that
// row.
constexpr int kCommentOption = 7;

}  // namespace

NewSheetDialog::NewSheetDialog(QWidget* parent) : QDialog(parent) {
  SetUpWindow(*this, {"Dialog", QT_TRANSLATE_NOOP("zunela", "新規作成"), 5640, 5850, 9});
  setModal(true);
  CreateControls();
}

void NewSheetDialog::CreateControls() {
  using design::MakeControl;
  m_frame1 = static_cast<QGroupBox*>(MakeControl(kFrame1, this));
  for (int i = 0; i < 3; ++i) {
    // The frame is the parent, not the dialog: Qt makes radio buttons exclusive among siblings, so
    // a paper and a layout can be checked at the same time.
    m_paper[size_t(i)] = static_cast<QRadioButton*>(MakeControl(kPaperOptions[i], m_frame1));
    m_paper[size_t(i)]->installEventFilter(this);
  }

  m_frame2 = static_cast<QGroupBox*>(MakeControl(kFrame2, this));
  for (int k = 0; k < 8; ++k) {
    // Dereferenced without a test, so each index from 0 to 7 must have a layout.
    const LayoutKind layout = *LayoutFromDialogIndex(k);
    auto* option = static_cast<QRadioButton*>(MakeControl(kLayoutOptions[k], m_frame2));
    option->setText(design::Text(Spelling(layout).dialogCaption));
    option->installEventFilter(this);
    m_layout[size_t(k)] = option;
  }
  for (const Thumbnail& t : kThumbnails) {
    auto* image = static_cast<QLabel*>(MakeControl(t.design, m_frame2));
    image->setPixmap(QPixmap::fromImage(LayoutThumbnail(t.layout)));
  }

  // OKButton is named for what it is rather than as a command button.
  m_ok = static_cast<QPushButton*>(MakeControl(
      kOkButton, this, [](QWidget* parent) -> QWidget* { return new QPushButton(parent); }));
  m_ok->setText(design::Text(kOkButton.caption));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // With the focus on OK, showing the dialog does not put it on an option, which would at once
  // send that option's requests.
  m_ok->setFocus();
}

void NewSheetDialog::Prepare(const QString& paperCaption, std::optional<LayoutKind> checkedLayout) {
  const auto paper = PaperFromText(paperCaption);
  // A caption that names no paper leaves the paper options as they were, and below it counts as
  // not はがき, so the comment layout stays enabled.
  if (paper) m_paper[size_t(static_cast<int>(*paper))]->setChecked(true);
  if (checkedLayout) m_layout[size_t(Spelling(*checkedLayout).dialogIndex)]->setChecked(true);
  // The comment layout is not offered on はがき. The paper is not applied again here:
  // opening the dialog must not empty the sheet.
  const bool hagaki = paper == PaperKind::Hagaki;
  m_layout[kCommentOption]->setEnabled(!hagaki);
  // Only the check mark moves to the first option; no LayoutRequested is sent for it.
  if (hagaki && m_layout[kCommentOption]->isChecked()) m_layout[0]->setChecked(true);
  m_ok->setFocus();
}

bool NewSheetDialog::eventFilter(QObject* watched, QEvent* event) {
  // The focus is what counts, so moving to an option with the keyboard applies it just as a click
  // that focuses it does. The event is still passed on for the button's own handling.
  if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < 3; ++i) {
      if (watched == m_paper[size_t(i)]) Option1_GotFocus(i);
    }
    for (int k = 0; k < 8; ++k) {
      if (watched == m_layout[size_t(k)]) Option2_GotFocus(k);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void NewSheetDialog::Option1_GotFocus(int index) {
  m_paper[size_t(index)]->setChecked(true);
  // The paper goes out before the layout, so a receiver handling the signals directly has the new
  // paper when the layout arrives.
  Q_EMIT PaperRequested(kAllPapers[size_t(index)]);
  // Index 2 is はがき.
  m_layout[kCommentOption]->setEnabled(index != 2);
  // Every paper choice starts the sheet over with eight small pictures.
  m_layout[0]->setChecked(true);
  Q_EMIT LayoutRequested(LayoutKind::Small8);
}

void NewSheetDialog::Option2_GotFocus(int index) {
  m_layout[size_t(index)]->setChecked(true);
  Q_EMIT LayoutRequested(*LayoutFromDialogIndex(index));
}
