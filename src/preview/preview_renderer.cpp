// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview/preview_renderer.h"

#include "core/twips.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "preview/preview_canvas.h"

#include <QPainter>

#include <cmath>

// Paints a sheet in three steps that the caller runs in order: DrawSheet, DrawSlots, DrawComments.
// DrawSheet has to be first, since it clears the canvas and may replace its image. Positions come
// from the geometry computed beforehand, while photos and comment texts are read from the sheet at
// the moment of drawing. Canvas, sheet and geometry are held by reference and must outlive the
// renderer.
PreviewRenderer::PreviewRenderer(PreviewCanvas& canvas, const Sheet& sheet,
                                 const PreviewGeometry& geometry, DerivedPictures* pictures)
    : m_canvas(canvas), m_sheet(sheet), m_geometry(geometry), m_pictures(pictures) {}

void PreviewRenderer::DrawSheet() {
  m_canvas.Clear();
  if (!m_geometry.hasPaper) return;
  m_canvas.SetBoxSize(m_geometry.boxWidth, m_geometry.boxHeight);
  m_canvas.DrawStretched(Sheet::BlankPicture(),
                         QRectF(0, 0, m_geometry.sheetWidth, m_geometry.sheetHeight));
}

bool PreviewRenderer::DrawSlots(const SlotHooks& hooks) {
  for (int i = 0; i < kSlots; ++i) {
    if (hooks.before && !hooks.before(i)) return false;
    if (m_geometry.inLayout[size_t(i)]) {
      const Slot& slot = m_sheet.SlotAt(i);
      const QRectF twips = Twips(m_geometry.rects[size_t(i)]);
      // Rounded by the same function that DrawStretched uses, so the picture requested here has
      // exactly the pixel size of its target.
      const QSize size = PreviewCanvas::ToPixels(twips, m_canvas.PixelRatio()).size();
      // The prepared picture is already at the target size, so drawing only copies it.
      m_canvas.DrawStretched(size.isEmpty() ? Sheet::ShownPicture(slot.picture)
                             : m_pictures
                                 ? m_pictures->Get(DerivedPictures::Use::Preview, slot.photo, size)
                                 : slot.photo.AtLeast(size),
                             twips);
    }
    // Runs for slots outside the layout too, so a caller can count on one call per slot passed.
    if (hooks.after) hooks.after(i);
  }
  return true;
}

void PreviewRenderer::DrawComments() {
  if (!m_geometry.hasBands) return;
  for (int k = 0; k < kCommentSlots; ++k) {
    const Slot& slot = m_sheet.SlotAt(k);
    const QImage line = CommentCanvas(m_sheet.CommentCanvasWidth(), slot.comment, slot.commentStyle,
                                      m_canvas.PixelRatio());
    const Point16 at = m_geometry.bandAnchors[size_t(k)];
    // The height shrinks from 850 to 340 twips, a factor of 0.4. The width always becomes 1920, so
    // the text keeps its proportions only on a canvas 4800 twips wide (1920 / 0.4).
    m_canvas.DrawStretched(
        line, QRectF(at.x, at.y, PreviewGeometry::kBandWidth, PreviewGeometry::kBandHeight));
  }
}

QImage PreviewRenderer::CommentCanvas(double widthTwips, const QString& text,
                                      const CommentStyle& style, double pixelRatio) {
  // At ratio 2 a pixel stands for half as many twips, so the canvas has twice the pixels each way.
  // The dots per meter double as well, which keeps a point-sized font at the same share of the
  // canvas.
  const double perPixel = kTwipsPerPixel / pixelRatio;
  const int w = std::max(1, int(std::lround(widthTwips / perPixel)));
  const int h = int(std::lround(kCommentCanvasHeight / perPixel));
  QImage canvas(w, h, QImage::Format_RGB32);
  // Point sizes are meant for the screen the canvas stands for.
  canvas.setDotsPerMeterX(int(std::lround(kScreenDotsPerMeter * pixelRatio)));
  canvas.setDotsPerMeterY(int(std::lround(kScreenDotsPerMeter * pixelRatio)));
  canvas.fill(Qt::white);
  if (!text.isEmpty()) {
    QPainter p(&canvas);
    p.setFont(style.Font());
    p.setPen(style.color);
    p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  return canvas;
}
