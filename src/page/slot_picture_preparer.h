// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "page/derived_pictures.h"
#include "page/page_placement.h"

#include <QFutureWatcher>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

class Sheet;

// Follows the sheet and has each slot's picture prepared at its preview size and at
// its print size while the user is still filling the sheet, so that the preview and
// the print job find them ready.
class SlotPicturePreparer : public QObject {
  Q_OBJECT

 public:
  // Later leaves the first Update to the owner: preparing even the blank slots asks the
  // printer for its page, which a window that is still opening can do without.
  enum class Start { Now, Later };
  explicit SlotPicturePreparer(const Sheet& sheet, int threads = 0, QObject* parent = nullptr,
                               Start start = Start::Now);

  DerivedPictures& Pictures() { return m_pictures; }
  // Brings the prepared set in line with the sheet; called on every change of it.
  void Update();
  // Device pixels per window pixel of the screen the preview will be shown on.
  void SetPixelRatio(double ratio);
  // Where the next job will place its page, asked at every update: print pictures are
  // then made at the size of the rectangle the job draws each in. Without it, or when it
  // has no answer, they are made for a page drawn from the printable corner.
  void SetJobPlacement(std::function<std::optional<PagePlacement>()> placement) {
    m_jobPlacement = std::move(placement);
  }

 Q_SIGNALS:
  // A compressed photo was decoded for a slot: what shows its small picture may redraw.
  void PictureDecoded();

 private:
  const Sheet& m_sheet;
  DerivedPictures m_pictures;
  double m_ratio = 1;
  std::function<std::optional<PagePlacement>()> m_jobPlacement;
  // The print jobs of compressed photos, whose end redraws the slot buttons.
  std::array<QFutureWatcher<DerivedPictures::Derived>, kSlots> m_decodes;
};
