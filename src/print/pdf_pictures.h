// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

// Pictures whose page data was compressed ahead of the job. The page is drawn with
// a tiny stand-in for each, placed exactly where the picture goes; once the engine
// has written the file, an update appended to it (as PDF allows) gives each
// stand-in the picture's own JPEG data. The page then shows what the engine would
// have written, without the job spending its time compressing.
class PdfPictures {
 public:
  // The stand-in for the next picture added. Its width is a power of two, so the
  // engine's placement of it multiplies out to exactly that of the full picture.
  QImage Add(QByteArray jpeg, QSize pixels);
  bool Empty() const { return m_jpegs.isEmpty(); }
  void Clear();

  // The PDF the engine wrote to `source`, completed: its bytes, followed by an
  // update that gives every stand-in its picture's data (the pieces in order). False
  // with a reason when the file cannot be read or a stand-in is missing or found
  // twice. The pictures' data is shared, not copied. A page size in points gives
  // every page that size in the same update, its top edge kept where it was.
  bool Complete(const QString& source, QList<QByteArray>* pdf, QString* why,
                QSizeF pagePt = {}) const;

 private:
  QList<QByteArray> m_jpegs;
  QList<QSize> m_sizes;
};
