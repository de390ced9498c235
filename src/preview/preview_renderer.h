// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"
#include "page/sheet_geometry.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class DerivedPictures;
class PreviewCanvas;
class Sheet;

// Draws a sheet onto the preview canvas as the printer will place it: the white
// sheet, the slot pictures one by one, then the comment bands.
class PreviewRenderer {
 public:
  static constexpr double kCommentCanvasHeight = 850;  // twips

  // Between slots the command yields to the event queue; before returns false to stop.
  struct SlotHooks {
    std::function<bool(int slot)> before;
    std::function<void(int slot)> after;
  };

  // With `pictures`, slots are drawn from the pictures prepared at their preview size.
  PreviewRenderer(PreviewCanvas& canvas, const Sheet& sheet, const PreviewGeometry& geometry,
                  DerivedPictures* pictures = nullptr);

  // Clears the picture, and for a sheet with paper sizes the box and lays the white sheet.
  void DrawSheet();
  // Slots 0..7 in order; false when a hook stopped it.
  bool DrawSlots(const SlotHooks& hooks = {});
  // The six comment lines, each drawn full size on the comment canvas and then
  // stretched into its band. Nothing without bands.
  void DrawComments();

  // One comment line on a white canvas of the given width and the comment height.
  // `pixelRatio` device pixels per 96-dpi pixel: the text is drawn as sharp as the
  // screen shows it.
  static QImage CommentCanvas(double widthTwips, const QString& text, const CommentStyle& style,
                              double pixelRatio = 1);
  static QRectF Twips(const Rect16& r) { return QRectF(r.x, r.y, r.width, r.height); }

 private:
  PreviewCanvas& m_canvas;
  const Sheet& m_sheet;
  const PreviewGeometry& m_geometry;
  DerivedPictures* m_pictures;
};
