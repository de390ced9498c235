// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/photo.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// What a compressed photo holds of a picture `size` large.
QSize HeldSize(QSize size) {
  return std::max(size.width(), size.height()) > Photo::kMostHeldSide
             ? size.scaled(Photo::kMostHeldSide, Photo::kMostHeldSide, Qt::KeepAspectRatio)
             : size;
}

std::atomic<qint64> g_nextId{1};

bool Covers(QSize held, QSize wanted, QSize whole) {
  return held == whole || (held.width() >= wanted.width() && held.height() >= wanted.height());
}

}  // namespace

struct Photo::State {
  QSize size;
  Decoder decoder;
  ShapedDecoder shaped;
  qint64 compressedBytes = 0;
  qint64 key = 0;
  mutable QMutex mutex;
  // The smallest picture made: a larger one is made again when asked for, so that a
  // slot holds the compressed data and a small picture, never the camera's pixels.
  QImage smallest;
  bool madeToShape = false;
  // The sizes of the Resampled jobs queued or running, and who waits for them.
  std::vector<QSize> queued;
  QWaitCondition changed;
};

Photo::Photo(const QImage& whole) : m_state(std::make_shared<State>()) {
  m_state->size = whole.size();
  m_state->key = whole.cacheKey();
  m_state->smallest = whole;
}

Photo::Photo(QSize size, Decoder decoder, qint64 compressedBytes, bool madeToShape)
    : m_state(std::make_shared<State>()) {
  m_state->size = size;
  m_state->madeToShape = madeToShape;
  m_state->decoder = std::move(decoder);
  m_state->compressedBytes = compressedBytes;
  // Negative, so that no picture's cache key can be taken for it.
  m_state->key = -g_nextId.fetch_add(1);
}

Photo Photo::MadeToShape(QSize size, ShapedDecoder decoder, qint64 compressedBytes) {
  Photo photo(
      size,
      [decoder](QSize atLeast, QSize exact, QImage*) {
        return decoder(atLeast, exact, exact.isValid() ? QSizeF(exact) : QSizeF());
      },
      compressedBytes, true);
  photo.m_state->shaped = std::move(decoder);
  return photo;
}

QSize Photo::Size() const { return m_state ? m_state->size : QSize(); }

qint64 Photo::Key() const { return m_state ? m_state->key : 0; }

bool Photo::HasDecoder() const { return m_state && m_state->decoder; }

QImage Photo::AtLeast(QSize size) const {
  if (!m_state) return {};
  State& s = *m_state;
  {
    const QMutexLocker lock(&s.mutex);
    if (!s.smallest.isNull() &&
        (s.madeToShape ? s.smallest.size() == size : Covers(s.smallest.size(), size, s.size)))
      return s.smallest;
    if (!s.decoder) return s.smallest;
  }
  // Decoded without the lock: another slot's use of the same photo need not wait.
  const QImage made = s.decoder(size, {}, nullptr);
  if (!made.isNull()) Offer(made);
  return made;
}

QImage Photo::Resampled(QSize size, QSizeF shape) const {
  if (!HasDecoder() || size.isEmpty()) return {};
  if (m_state->shaped && !shape.isEmpty())
    return m_state->shaped(size * kDecodeMargin, size, shape);
  QImage small;
  const QImage made =
      m_state->decoder(size * kDecodeMargin, size, Held().isNull() ? &small : nullptr);
  Offer(small);
  return made;
}

QImage Photo::Whole() const {
  if (!m_state) return {};
  const QImage held = Held();
  if (!m_state->decoder || held.size() == m_state->size) return held;
  return m_state->decoder({}, {}, nullptr);
}

QImage Photo::Held() const {
  if (!m_state) return {};
  const QMutexLocker lock(&m_state->mutex);
  return m_state->smallest;
}

void Photo::Offer(const QImage& picture) const {
  if (!m_state || picture.isNull()) return;
  State& s = *m_state;
  // The smallest decode of a large camera's photo is still several megabytes a slot.
  const QSize held = s.decoder && !s.madeToShape ? HeldSize(picture.size()) : picture.size();
  const QImage kept = held == picture.size()
                          ? picture
                          : picture.scaled(held, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QMutexLocker lock(&s.mutex);
  const auto area = [](const QImage& i) { return qint64(i.width()) * i.height(); };
  if (s.smallest.isNull() || area(kept) < area(s.smallest)) s.smallest = kept;
  s.changed.wakeAll();
}

// One queued Resampled job's entry, taken out again when the job is done with.
struct Photo::Queued {
  Queued(std::shared_ptr<State> photo, QSize made) : state(std::move(photo)), size(made) {
    const QMutexLocker lock(&state->mutex);
    state->queued.push_back(size);
  }
  ~Queued() {
    const QMutexLocker lock(&state->mutex);
    const auto it = std::find(state->queued.begin(), state->queued.end(), size);
    if (it != state->queued.end()) state->queued.erase(it);
    state->changed.wakeAll();
  }
  Queued(const Queued&) = delete;
  Queued& operator=(const Queued&) = delete;
  std::shared_ptr<State> state;
  QSize size;
};

std::shared_ptr<void> Photo::ResampleQueued(QSize size) const {
  if (!HasDecoder()) return nullptr;
  return std::make_shared<Queued>(m_state, size);
}

void Photo::WaitForQueuedResample(QSize size, const std::function<bool()>& stop) const {
  if (!HasDecoder()) return;
  State& s = *m_state;
  // What a resample leaves held: the eighth, bounded as Offer bounds it.
  if (s.madeToShape || !Covers(HeldSize(Eighth(s.size)), size, s.size)) return;
  const QMutexLocker lock(&s.mutex);
  const auto held = [&] { return !s.smallest.isNull() && Covers(s.smallest.size(), size, s.size); };
  const auto coming = [&] {
    return std::any_of(s.queued.begin(), s.queued.end(),
                       [&](QSize queued) { return Covers(queued, size, s.size); });
  };
  // Polled as well, for a stop that nothing here is told of.
  while (!held() && coming() && !stop()) s.changed.wait(&s.mutex, QDeadlineTimer(10));
}

qint64 Photo::HeldBytes() const {
  if (!m_state) return 0;
  const QMutexLocker lock(&m_state->mutex);
  return m_state->compressedBytes + m_state->smallest.sizeInBytes();
}
