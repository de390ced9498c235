// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/derived_pictures.h"

#include "core/background_thread.h"
#include "core/freed_memory.h"
#include "core/reusable_picture.h"
#include "core/twips.h"
#include "page/page_placement.h"

#include <QtConcurrent/qtconcurrenttask.h>
#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

// No shape given is the shape of the pixels themselves.
bool SameShape(QSizeF a, QSizeF b, QSize size) {
  return Photo::ShapeOr(a, size) == Photo::ShapeOr(b, size);
}

}  // namespace

DerivedPictures::DerivedPictures(int threads) {
  HandFreedPicturesBack();
  // Two threads at most: a job may hold a whole decoded photo while it runs, and the
  // scaling is memory-bound anyway.
  m_pool.setMaxThreadCount(threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 1, 2));
}

DerivedPictures::~DerivedPictures() {
  for (Entry& e : m_entries) e.future.cancel();
  m_pool.waitForDone();
}

QImage DerivedPictures::Derive(Use use, const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return {};
  // Started only once its result is known to fit in memory: Qt's smooth scaler does
  // not always come back when an allocation inside it fails. A null picture then
  // tells the caller.
  if (source.size() != size && QImage(size, QImage::Format_RGB32).isNull()) return {};
  if (use == Use::Print && (source.hasAlphaChannel() || source.depth() < 32)) {
    return source.convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (source.size() == size) return source;
  return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DerivedPictures::Derived::Picture() const {
  if (!picture.isNull() || pdfJpeg.isEmpty()) return picture;
  QImage decoded = QImage::fromData(pdfJpeg, "jpeg");
  return decoded.format() == QImage::Format_RGB32 ? decoded
                                                  : decoded.convertToFormat(QImage::Format_RGB32);
}

QByteArray DerivedPictures::PdfJpeg(const QImage& picture) {
  if (picture.isNull() || picture.format() != QImage::Format_RGB32) return {};
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(94);
  if (!writer.write(picture)) return {};
  // Held until the job: not with the room the buffer grew by.
  data.squeeze();
  return data;
}

QImage DerivedPictures::Derive(Use use, const Photo& source, QSize size, QSizeF shape) {
  if (use == Use::Print && source.HasDecoder()) {
    return size.isEmpty() ? QImage() : source.Resampled(size, shape);
  }
  return Derive(use, source.AtLeast(size), size);
}

DerivedPictures::Derived DerivedPictures::DeriveAll(Use use, const Photo& source, QSize size,
                                                    QSizeF shape) {
  YieldToWindowThread();
  Derived d{Derive(use, source, size, shape), {}};
  if (use == Use::Print) {
    d.pdfJpeg = PdfJpeg(d.picture);
    // A colour job copies only the JPEG data: its pixels need not wait for the job,
    // which would keep several megabytes a slot, more than the compressed photo at times.
    if (!d.pdfJpeg.isEmpty()) d.picture = QImage();
  }
  return d;
}

QFuture<DerivedPictures::Derived> DerivedPictures::Anticipate(Use use, int slot,
                                                              const Photo& source, QSize size,
                                                              QSizeF shape) {
  if (slot < 0 || slot >= kSlots) return {};
  Entry& e = At(use, slot);
  if (source.IsNull() || source.Size().isEmpty() || size.isEmpty()) {
    Forget(use, slot);
    return {};
  }
  if (e.future.isValid() && e.key == source.Key() && e.size == size &&
      SameShape(e.shape, shape, size))
    return {};
  // A job not yet started for the old picture never runs; a running one finishes
  // and its result is dropped with the last reference to it.
  e.future.cancel();
  e.key = source.Key();
  e.size = size;
  e.shape = shape;
  const Entry& print = At(Use::Print, slot);
  const QImage held = source.Held();
  if (use == Use::Preview && source.HasDecoder() && print.key == source.Key() &&
      print.future.isValid() && !print.future.isFinished() &&
      (held.width() < size.width() || held.height() < size.height())) {
    // One decode of the photo for both: a second pass would cost nearly as much.
    // Queued behind every print job, so that a thread that waits here waits only
    // for one that is already running (or runs it itself).
    QFuture<Derived> decode = print.future;
    e.future = QtConcurrent::task([use, source, size, shape, decode,
                                   batch = reusable_picture::BatchRunning()]() mutable {
                 decode.waitForFinished();
                 return DeriveAll(use, source, size, shape);
               })
                   .onThreadPool(m_pool)
                   .withPriority(-1)
                   .spawn();
    return e.future;
  }
  // The preview is wanted first and costs little; it goes ahead of the print sizes.
  // A print decode leaves a small picture that the file's own previews can wait for.
  e.future =
      QtConcurrent::task([use, source, size, shape, batch = reusable_picture::BatchRunning(),
                          queued = use == Use::Print ? source.ResampleQueued(size) : nullptr] {
        return DeriveAll(use, source, size, shape);
      })
          .onThreadPool(m_pool)
          .withPriority(use == Use::Preview ? 1 : 0)
          .spawn();
  return e.future;
}

void DerivedPictures::Forget(Use use, int slot) {
  if (slot < 0 || slot >= kSlots) return;
  Entry& e = At(use, slot);
  e.future.cancel();
  e = Entry();
}

DerivedPictures::Derived DerivedPictures::GetAll(Use use, const Photo& source, QSize size,
                                                 QSizeF shape) {
  if (!source.IsNull() && !size.isEmpty()) {
    const qint64 key = source.Key();
    const size_t first = use == Use::Print ? kSlots : 0;
    for (size_t i = first; i < first + kSlots; ++i) {
      Entry& e = m_entries[i];
      // A job that has not started yet is run here rather than waited for.
      if (e.future.isValid() && !e.future.isCanceled() && e.key == key && e.size == size &&
          SameShape(e.shape, shape, size))
        return e.future.result();
    }
  }
  ++m_madeOnDemand;
  return {Derive(use, source, size, shape), {}};
}

void DerivedPictures::WaitForAll() {
  for (Entry& e : m_entries) {
    if (e.future.isValid() && !e.future.isCanceled()) e.future.waitForFinished();
  }
}

bool DerivedPictures::AllFinished() const {
  return std::all_of(m_entries.begin(), m_entries.end(), [](const Entry& e) {
    return !e.future.isValid() || e.future.isCanceled() || e.future.isFinished();
  });
}

qint64 DerivedPictures::HeldBytes() const {
  qint64 bytes = 0;
  for (const Entry& e : m_entries) {
    if (e.future.isValid() && e.future.isFinished() && !e.future.isCanceled()) {
      const Derived d = e.future.result();
      bytes += d.picture.sizeInBytes() + d.pdfJpeg.size();
    }
  }
  return bytes;
}

QRect PrintDeviceRect(const Rect16& twips, double dpiX, double dpiY) {
  return PagePlacement::FromPrintableCorner(dpiX, dpiY).Rounded(twips).toRect();
}

QRect PreviewDeviceRect(const QRectF& twips, double ratio) {
  const double twipsPerPixel = kTwipsPerPixel / ratio;
  const auto px = [twipsPerPixel](double t) { return int(std::lround(t / twipsPerPixel)); };
  const int left = px(twips.left());
  const int top = px(twips.top());
  return QRect(left, top, px(twips.left() + twips.width()) - left,
               px(twips.top() + twips.height()) - top);
}
