// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>

// A photo as a slot holds it: either its whole pixels (a BMP, a small picture, the
// blank placeholder), or what makes them again at any scale (a JPEG's compressed
// data and its decoder), with the smallest picture made from it so far.
// Implicitly shared; every member may be called from any thread.
class Photo {
 public:
  // Makes the photo upright at a scale of its own choosing whose size is at least
  // `atLeast` both ways (the whole photo for an empty size or one beyond it), and
  // when `exact` is valid resamples that smoothly to exactly `exact`; a null image
  // when it cannot. With `small` it also gives the decode at an eighth of the whole
  // photo's size, from the same pass.
  using Decoder = std::function<QImage(QSize atLeast, QSize exact, QImage* small)>;

  // A picture to be drawn at some size is made from a decode of at least this many
  // times that size, so that its one smooth resampling still sees the detail it
  // would see in the whole photo: with less, sharp edges come out visibly different.
  static constexpr int kDecodeMargin = 4;
  // The size of the eighth-scale picture a decode of a `whole`-sized photo leaves.
  static QSize Eighth(QSize whole) { return {(whole.width() + 7) / 8, (whole.height() + 7) / 8}; }
  // The proportions a picture of `size` pixels is cut to: `shape` when given, else
  // the pixels' own.
  static QSizeF ShapeOr(QSizeF shape, QSize size) { return shape.isEmpty() ? QSizeF(size) : shape; }

  Photo() = default;
  explicit Photo(const QImage& whole);
  // `size` is the whole photo's, upright; `compressedBytes` what the decoder holds.
  // With `madeToShape` the decoder makes every picture at exactly the size asked for
  // (a crop, cut to each place's own proportions): a picture held is then given out
  // only for its own size, never stretched to another shape.
  Photo(QSize size, Decoder decoder, qint64 compressedBytes, bool madeToShape = false);
  // A photo made to shape whose decoder also takes the proportions to cut to, which
  // for a place off the device's grid (an exported file) are its exact ones rather
  // than those of the whole pixels it is resampled to.
  using ShapedDecoder = std::function<QImage(QSize atLeast, QSize exact, QSizeF shape)>;
  static Photo MadeToShape(QSize size, ShapedDecoder decoder, qint64 compressedBytes);

  bool IsNull() const { return m_state == nullptr; }
  QSize Size() const;
  // Tells photos apart for caches: a whole picture's cache key, otherwise an id.
  qint64 Key() const;
  bool HasDecoder() const;

  // The picture held when it is at least `size` both ways (or the whole photo),
  // otherwise one made here; kept when it is the smallest yet. Null when it cannot
  // be made.
  QImage AtLeast(QSize size) const;
  // A compressed photo made at exactly `size` from a decode kDecodeMargin times as
  // large, not kept; null for a photo of whole pixels, which the caller resamples.
  // While nothing is held, the same decode leaves an eighth-size picture held. A
  // photo made to shape is cut to `shape`'s proportions when given, else to `size`'s.
  QImage Resampled(QSize size, QSizeF shape = {}) const;
  // The whole photo, decoded here for a compressed one and not kept.
  QImage Whole() const;
  // The picture held now, without decoding; null when none is yet.
  QImage Held() const;
  // A compressed photo holds at most this many pixels along its longer side (an
  // eighth of a 24-megapixel camera's photo): enough for its button and its previews,
  // whatever the camera; larger pictures are made again when asked for.
  static constexpr int kMostHeldSide = 768;
  // Keeps a picture made elsewhere from the same photo when it is the smallest yet,
  // reduced to kMostHeldSide for a compressed photo.
  void Offer(const QImage& picture) const;
  // Held by a job queued to make the photo at `size` through Resampled, until it has
  // run or been dropped: its decode also leaves the eighth-size picture held.
  std::shared_ptr<void> ResampleQueued(QSize size) const;
  // Waits while a queued Resampled job will leave a picture that serves `size` (the
  // eighth and the size that job makes both cover it) and none is held yet, or until
  // `stop` says so: a caller that would decode the photo only for such a picture takes
  // it from that decode instead.
  void WaitForQueuedResample(QSize size, const std::function<bool()>& stop) const;
  // Bytes of the compressed data and of the pictures held.
  qint64 HeldBytes() const;

  friend bool operator==(const Photo& a, const Photo& b) { return a.m_state == b.m_state; }

 private:
  struct State;
  struct Queued;
  std::shared_ptr<State> m_state;
};
