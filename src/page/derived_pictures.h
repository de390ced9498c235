// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/photo.h"
#include "layout/sheet_types.h"
#include "page/sheet_geometry.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QThreadPool>

#include <array>

// Slot pictures already scaled to where they are drawn, on the preview and on the
// printer page. Each is made once in the background as soon as the slot's picture
// or size is known and reused while neither changes; drawing then only copies.
// Used from the window's thread only; the scaling itself runs on a small pool.
class DerivedPictures {
 public:
  enum class Use { Preview, Print };

  // A picture ready to draw, and for printing also its page's image data: what the
  // PDF engine would compress it to, made here so that the job only copies it.
  struct Derived {
    QImage picture;
    QByteArray pdfJpeg;
  };

  explicit DerivedPictures(int threads = 0);
  ~DerivedPictures();
  DerivedPictures(const DerivedPictures&) = delete;
  DerivedPictures& operator=(const DerivedPictures&) = delete;

  // The one resampling every drawn picture goes through: a single smooth pass
  // straight to the target size (printing first widens to opaque 32 bits).
  static QImage Derive(Use use, const QImage& source, QSize size);
  // The same for a slot's photo: a compressed one is decoded for printing at the
  // scale the size needs and resampled before it is turned; for the screen it is
  // made from the picture held when that is large enough. `shape`, when given, is
  // the exact proportions of the rectangle the picture is drawn in, which a photo
  // made to shape (a crop) is cut to.
  static QImage Derive(Use use, const Photo& source, QSize size, QSizeF shape = {});
  // Derive, and for printing the JPEG data too when the picture is opaque 32-bit.
  static Derived DeriveAll(Use use, const Photo& source, QSize size, QSizeF shape = {});
  // The JPEG stream Qt's PDF engine writes for an opaque 32-bit picture: the same
  // encoder at the same quality, so the page's pixels stay the same. Empty for any
  // other format, which the engine widens first.
  static QByteArray PdfJpeg(const QImage& picture);

  // Slot `slot` will be drawn at `size` for `use`: starts the scaling (and for a
  // compressed photo the decode at the scale that size needs) unless it is held or
  // under way already. Whatever the slot held before is let go.
  // A compressed photo's preview waits for its print picture's decode when nothing
  // small enough is held yet, and is made from the small picture that decode leaves.
  // The job's future when one was started, otherwise an invalid one.
  QFuture<Derived> Anticipate(Use use, int slot, const Photo& source, QSize size,
                              QSizeF shape = {});
  QFuture<Derived> Anticipate(Use use, int slot, const QImage& source, QSize size) {
    return Anticipate(use, slot, Photo(source), size);
  }
  void Forget(Use use, int slot);

  // `source` at `size`: the prepared picture (waiting only when its job is still
  // running), or made here and now when nothing was prepared for it.
  QImage Get(Use use, const Photo& source, QSize size) { return GetAll(use, source, size).picture; }
  QImage Get(Use use, const QImage& source, QSize size) { return Get(use, Photo(source), size); }
  // The same with its JPEG data; made here without it when nothing was prepared.
  Derived GetAll(Use use, const Photo& source, QSize size, QSizeF shape = {});
  Derived GetAll(Use use, const QImage& source, QSize size) {
    return GetAll(use, Photo(source), size);
  }

  // Until every job started so far has finished.
  void WaitForAll();
  // Every job started so far has finished.
  bool AllFinished() const;
  // How many pictures Get had to make itself.
  int MadeOnDemand() const { return m_madeOnDemand; }
  // Bytes of the finished pictures held.
  qint64 HeldBytes() const;

 private:
  struct Entry {
    qint64 key = 0;
    QSize size;
    QSizeF shape;
    QFuture<Derived> future;
  };
  Entry& At(Use use, int slot) {
    return m_entries[size_t(use == Use::Print) * kSlots + size_t(slot)];
  }

  QThreadPool m_pool;
  std::array<Entry, 2 * kSlots> m_entries;
  int m_madeOnDemand = 0;
};

// The device pixels a print rectangle covers at the given resolution: edges rounded,
// not the size, so neighbouring rectangles keep their gaps exact.
QRect PrintDeviceRect(const Rect16& twips, double dpiX, double dpiY);
// The device pixels a preview rectangle covers on a screen of `ratio` device pixels
// per window pixel: edges rounded, so that neighbours share their edges without
// gaps or overlaps.
QRect PreviewDeviceRect(const QRectF& twips, double ratio = 1);
inline QRect PreviewDeviceRect(const Rect16& twips, double ratio = 1) {
  return PreviewDeviceRect(QRectF(twips.x, twips.y, twips.width, twips.height), ratio);
}
