// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>

#include "core/photo.h"
#include "page/sheet_geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// Thrown by DrawPhoto for a photo whose print picture cannot be made although there
// is room for its pixels: its data does not decode.
struct PhotoNotDecoded : std::exception {};

// Where a print job draws: the real printer, or a recording double in tests.
// Coordinates are printer twips from the corner of the printable area.
class PrintTarget {
 public:
  enum class Result { Ok, NoPrinter, Failed };

  virtual ~PrintTarget() = default;

  // Starts the document; nothing is drawn when this fails.
  virtual Result Begin() = 0;
  // The whole picture stretched into the rectangle, aspect ratio not kept.
  virtual void DrawPicture(const QImage& picture, const Rect16& twips) = 0;
  // A slot's photo stretched into the rectangle; by default whatever picture of it
  // is at hand, which a target that resamples for its device replaces.
  virtual void DrawPhoto(const Photo& photo, const Rect16& twips) {
    DrawPicture(photo.AtLeast(QSize(1, 1)), twips);
  }
  // Every attribute is set, so nothing carries over from the previous font.
  virtual void SetFont(const QFont& font, const QColor& color) = 0;
  // One line whose top-left corner is at the point.
  virtual void PrintText(const QString& text, const Point16& twips) = 0;
  // A solid rectangle: the lines and marks of the plain-paper sheets. By default a
  // one-pixel picture of the colour stretched over it, so every target can draw it.
  virtual void FillRect(const Rect16& twips, const QColor& color) {
    QImage solid(1, 1, QImage::Format_RGB32);
    solid.fill(color);
    DrawPicture(solid, twips);
  }
  // Finishes the page and hands it to the spooler; reports any failure since Begin.
  virtual Result End() = 0;
  // Ends a job that cannot go on (memory ran out): nothing reaches the spooler.
  virtual void Abandon() {}
  // Why Begin or End failed, in words for the user; empty when nothing more is known.
  virtual QString FailureReason() const { return {}; }
  // What the user must know about a job that did go through (a queue that holds it).
  virtual QString Notice() const { return {}; }
};
