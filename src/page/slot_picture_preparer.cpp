// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/slot_picture_preparer.h"

#include "core/printer_caps.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"

// Keeps a preview-size and a print-size picture in preparation for the slots of the sheet. A
// change of the sheet or of the pixel ratio leads to Update, which computes both page geometries
// afresh and then, slot by slot, either asks m_pictures for the size needed or has it forget that
// use. Decodes of compressed photos are followed by one watcher per slot, whose end is passed on
// as PictureDecoded.
SlotPicturePreparer::SlotPicturePreparer(const Sheet& sheet, int threads, QObject* parent,
                                         Start start)
    : QObject(parent), m_sheet(sheet), m_pictures(threads) {
  for (auto& watcher : m_decodes) {
    connect(&watcher, &QFutureWatcherBase::finished, this, &SlotPicturePreparer::PictureDecoded);
  }
  connect(&sheet, &Sheet::Changed, this, &SlotPicturePreparer::Update);
  if (start == Start::Now) Update();
}

void SlotPicturePreparer::SetPixelRatio(double ratio) {
  // A ratio of zero or below is ignored and the last one stays; an equal one would only repeat the
  // same Update.
  if (ratio <= 0 || ratio == m_ratio) return;
  m_ratio = ratio;
  Update();
}

void SlotPicturePreparer::Update() {
  using Use = DerivedPictures::Use;
  const PrinterCaps* printer = m_sheet.Printer();
  const auto preview = PreviewLayout(m_sheet, printer);
  const auto print = PrintLayout(m_sheet);
  const bool printable = print && printer && printer->Usable();
  std::optional<PagePlacement> placement;
  if (printable && m_jobPlacement) placement = m_jobPlacement();
  // After this, placement holds a value whenever printable is true; the loop relies on that when
  // it dereferences it.
  if (printable && !placement)
    placement = PagePlacement::FromPrintableCorner(printer->LogPixelsX(), printer->LogPixelsY());
  for (int i = 0; i < kSlots; ++i) {
    const Photo& picture = m_sheet.SlotAt(i).photo;
    const bool printed = printable && print->inLayout[size_t(i)];
    // Print first: a compressed photo's preview is made from its print decode.
    if (printed) {
      const QSize size = placement->PictureSize(print->rects[size_t(i)], printer->LogPixelsX(),
                                                printer->LogPixelsY());
      const QSizeF shape = placement->PictureShape(print->rects[size_t(i)], printer->LogPixelsX(),
                                                   printer->LogPixelsY());
      const auto job = m_pictures.Anticipate(Use::Print, i, picture, size, shape);
      // A watcher follows one future at a time, so the preview job below takes it over only for a
      // slot that is not printed.
      if (job.isValid() && picture.HasDecoder()) m_decodes[size_t(i)].setFuture(job);
    } else {
      m_pictures.Forget(Use::Print, i);
    }
    if (preview && preview->inLayout[size_t(i)]) {
      const QRect target = PreviewDeviceRect(preview->rects[size_t(i)], m_ratio);
      const auto job = m_pictures.Anticipate(Use::Preview, i, picture, target.size());
      // Without a print job (no printer yet) the preview's decode is the first of
      // the photo: the slot shows its picture once that is in.
      if (!printed && job.isValid() && picture.HasDecoder()) m_decodes[size_t(i)].setFuture(job);
    } else {
      m_pictures.Forget(Use::Preview, i);
    }
  }
}
