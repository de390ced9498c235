// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/layout_thumbnail.h"

#include "layout/sheet.h"

#include <QPainter>

// Applies the layout to a throwaway Sheet, then paints one coloured cell for each visible slot on
// a grid of two columns, the colour and span following the slot's size class.
QImage LayoutThumbnail(LayoutKind layout) {
  // The arrangement comes from the sheet itself, so the picture cannot disagree
  // with what choosing the layout does.
  Sheet sheet;
  sheet.ApplyLayout(layout);
  const bool comments = layout == LayoutKind::Small6t;

  QImage img(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);

  constexpr int kLeft = 3, kTop = 3, kCellW = 16, kCellH = 12;
  const int strip = comments ? 4 : 0;  // a comment line under each row
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = sheet.SlotAt(i);
    const auto cls = sheet.SlotClass(i);
    if (!s.visible || !cls) continue;
    const int col = i % 2;
    const int row = i / 2;
    const int spanCols = *cls == SizeClass::Large ? 2 : 1;
    const int spanRows = *cls == SizeClass::Small ? 1 : 2;
    // A cell two rows high also covers the strip between them. Without comments a Middle cell is
    // 15 by 23 pixels and a Large one 31 by 23; the 1 taken off leaves a gap.
    const QRect cell(kLeft + col * kCellW, kTop + row * (kCellH + strip), spanCols * kCellW - 1,
                     spanRows * kCellH + (spanRows - 1) * strip - 1);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(*cls == SizeClass::Small    ? QColor(160, 200, 255)
               : *cls == SizeClass::Middle ? QColor(150, 220, 150)
                                           : QColor(250, 190, 120));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    if (comments) {
      p.setPen(QColor(96, 96, 96));
      // The first cell ends at 13, so its line lies at 15, before the next row at 19.
      const int y = cell.bottom() + 2;
      p.drawLine(cell.left() + 2, y, cell.right() - 3, y);
    }
  }
  return img;
}
