// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// One paper of a print queue as its PPD states it, in points: the whole sheet, the
// printable area's top-left corner, measured from the sheet's top-left corner, and
// the printable area's size.
struct PpdMedia {
  QSizeF paperPt;
  QPointF cornerPt;
  QSizeF areaPt;
  bool Borderless() const { return cornerPt.isNull() && areaPt == paperPt; }
  bool operator==(const PpdMedia&) const = default;
};

// The paper of that option keyword ("A4", "Postcard", "Hagaki", ...): its
// *PaperDimension and *ImageableArea. Empty when either is missing or unreadable.
std::optional<PpdMedia> PpdMediaFor(const QByteArray& ppd, const QString& key);

// A queue whose filters end in a raster for the printer (PWG raster, Apple raster)
// and never hand it a PDF or PostScript page.
bool RasterOnlyQueue(const QByteArray& ppd);
