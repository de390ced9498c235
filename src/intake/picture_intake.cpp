// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_intake.h"
#include "core/translated.h"

#include "intake/jpeg_decode.h"

#include "core/background_thread.h"
#include "core/freed_memory.h"
#include "core/messenger.h"
#include "intake/busy_cursor.h"
#include "intake/file_browser.h"
#include "intake/picture_loader.h"
#include "intake/quarter_turn.h"
#include "layout/numbers.h"
#include "layout/sheet.h"

#include <QFile>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <new>

namespace {

const QString kTooLarge = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "このファイルは画像サイズが大きすぎてプレビュー表示できません。"));
const QString kUnknownError =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "原因不明のエラーで読み込みできません。"));
const QString kTruncated = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela", "ファイルが途中で切れているため読み込みできません。"));
const QString kNotAFile = QStringLiteral(QT_TRANSLATE_NOOP(
    "zunela", "普通のファイルではない（パイプや装置の）ため読み込みできません。"));

QString FailureMessage(PictureLoader::Failure failure) {
  switch (failure) {
    case PictureLoader::Failure::TooLarge:
      return kTooLarge;
    case PictureLoader::Failure::Truncated:
      return kTruncated;
    case PictureLoader::Failure::NotAFile:
      return kNotAFile;
    case PictureLoader::Failure::None:
    case PictureLoader::Failure::Unreadable:
      break;
  }
  return kUnknownError;
}

constexpr std::array<SizeClass, 3> kPreviewClasses{SizeClass::Small, SizeClass::Middle,
                                                   SizeClass::Large};

}  // namespace

PictureIntake::PictureIntake(const Sheet& sheet, Messenger& messenger, QObject* parent)
    : QObject(parent), m_sheet(sheet), m_messenger(messenger) {
  HandFreedPicturesBack();
  // One decode at a time: each click supersedes the one before.
  m_pool.setMaxThreadCount(1);
  connect(&m_decodeWatcher, &QFutureWatcherBase::finished, this,
          &PictureIntake::TakeDecodedPicture);
  connect(&sheet, &Sheet::Changed, this, &PictureIntake::FollowSampleBoxes);
}

PictureIntake::~PictureIntake() {
  m_decode.cancel();
  m_pool.waitForDone();
}

QSize PictureIntake::PreviewSize(SizeClass cls) const {
  const QSizeF box = m_sheet.SampleBox(cls);
  return {qRound(box.width() / m_twipsPerPixel), qRound(box.height() / m_twipsPerPixel)};
}

void PictureIntake::SetTwipsPerPixel(double twips) {
  if (twips <= 0 || twips == m_twipsPerPixel) return;
  m_twipsPerPixel = twips;
  FollowSampleBoxes();
}

// A size typed after the load resizes the sample boxes: what they show follows.
// A box that shrank to nothing (a size box emptied on the way to a new value) shows
// nothing, and the picture again once it has a size.
void PictureIntake::FollowSampleBoxes() {
  if (!m_previewShown) return;
  const QSize need = PreviewNeed();
  // Boxes grown past what was decoded get a larger decode; meanwhile they show this one.
  if (m_photo.HasDecoder() && Decoded() && m_loaded.size() != m_photo.Size() &&
      (m_loaded.width() < need.width() || m_loaded.height() < need.height())) {
    DecodeForPreviews();
  }
  bool stale = false;
  for (size_t i = 0; i < kPreviewClasses.size(); ++i) {
    const QImage& shown = m_previews[i];
    const QSize wanted = PreviewSize(kPreviewClasses[i]);
    if (wanted.isEmpty() ? !shown.isNull() : shown.size() != wanted) stale = true;
  }
  if (!stale) return;
  DrawPreviews();
  Q_EMIT Changed();
}

void PictureIntake::File1_Click(const QString& folder, int index, const QString& fileName,
                                const QByteArray& nativePath) {
  if (index < 0 || fileName.isEmpty()) {
    // The previews and the buffer stay; only the selection is gone.
    m_selectedIndex = -1;
    m_selectedName.clear();
    Q_EMIT Changed();
    return;
  }
  m_selectedIndex = index;
  m_selectedName = fileName;
  for (QImage& p : m_previews) p = QImage();
  m_thumbnail = QImage();
  m_previewShown = false;
  ++m_generation;
  m_decode.cancel();
  m_decodePending = false;
  try {
    LoadSelected(nativePath.isEmpty() ? QFile::encodeName(FileBrowser::JoinPath(folder, fileName))
                                      : nativePath);
  } catch (const std::bad_alloc&) {
    FailLoad(kTooLarge);
  }
  Q_EMIT Changed();
}

void PictureIntake::LoadSelected(const QByteArray& nativePath) {
  BusyCursor busy;
  m_loadingPath = nativePath;
  PictureLoader::Result loaded = PictureLoader::LoadNative(nativePath, true);
  if (loaded.failure != PictureLoader::Failure::None) {
    FailLoad(FailureMessage(loaded.failure));
    return;
  }
  if (loaded.jpeg) {
    LoadCompressed(loaded);
    return;
  }
  m_loaded = std::move(loaded.image);
  // Every stored picture is 32-bit, the format Qt scales and paints fastest.
  if (m_loaded.depth() != 32) {
    m_loaded = m_loaded.convertToFormat(m_loaded.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                   : QImage::Format_RGB32);
    if (m_loaded.isNull()) {
      FailLoad(kUnknownError);
      return;
    }
  }
  if (m_rotated) {
    if (!RotateLoadedPicture()) {
      FailLoad(kUnknownError);
      return;
    }
  } else {
    ShowPictureSize(m_loaded.width(), m_loaded.height());
    m_photo = Photo(m_loaded);
  }
  DrawPreviews();
}

void PictureIntake::LoadCompressed(const PictureLoader::Result& loaded) {
  const std::shared_ptr<const OpenFile>& file = loaded.jpeg;
  const QByteArray format = loaded.format;
  const QSize stored = loaded.storedSize;
  const auto turn =
      m_rotated ? PictureLoader::ThenQuarterTurn(loaded.orientation) : loaded.orientation;
  const QSize size = PictureLoader::Turned(stored, turn);
  const qint64 bytes = loaded.jpegBytes;
  QByteArray small;
  if (qint64(size.width()) * size.height() <= kDecodeAtOncePixels) small = file->ReadAll(bytes);
  // A small photo made of many scans costs a pass over it for each: decoded in the
  // background like a large one.
  if (!small.isEmpty() && (format != "jpeg" || JpegScanCount(small, PictureLoader::kAtOnceScans) <=
                                                   PictureLoader::kAtOnceScans)) {
    m_loaded = PictureLoader::DecodePicture(format, small, {}, turn);
    if (m_loaded.isNull()) {
      FailLoad(kUnknownError);
      return;
    }
    m_photo = Photo(m_loaded);
  } else {
    m_loaded = QImage();
    // Read from the descriptor opened at the click, ahead of the decodes queued
    // behind it here; a slot's decode that comes first reads it itself. Never more
    // than the file held at the click.
    const QFuture<QByteArray> data = QtConcurrent::run(&m_pool, [file, bytes, small] {
      if (!small.isEmpty()) return small;
      YieldToWindowThread();
      return file->ReadAll(bytes);
    });
    // The slot keeps the compressed data, so that any later size decodes again
    // without the file, which may be gone by then.
    m_photo = Photo(
        size,
        [data, format, turn](QSize atLeast, QSize exact, QImage* small) {
          return PictureLoader::DecodePicture(format, data.result(), atLeast, turn, exact, small);
        },
        loaded.jpegBytes);
  }
  ShowPictureSize(size.width(), size.height());
  if (!m_loaded.isNull()) {
    DrawPreviews();
    return;
  }
  m_previewShown = true;
  if (!loaded.thumbnail.isEmpty()) {
    m_thumbnail =
        PictureLoader::DecodeThumbnail(loaded.thumbnail, stored, turn, loaded.thumbnailProfile);
  } else if (!loaded.thumbnailImage.isNull()) {
    m_thumbnail = PictureLoader::Orient(
        PictureLoader::MatchingThumbnail(loaded.thumbnailImage, stored), turn);
  }
  if (!m_thumbnail.isNull()) DrawPreviews();
  DecodeForPreviews();
}

QSize PictureIntake::PreviewNeed() const {
  QSize need(1, 1);
  // The sample previews take every pixel from the nearest one: no margin is needed.
  for (SizeClass cls : kPreviewClasses) need = need.expandedTo(PreviewSize(cls));
  return need;
}

void PictureIntake::DecodeForPreviews() {
  const Photo photo = m_photo;
  const QSize need = PreviewNeed();
  m_decode.cancel();
  m_decodePending = true;
  m_decodeGeneration = m_generation;
  m_decode = QtConcurrent::run(&m_pool, [photo, need](QPromise<QImage>& promise) {
    YieldToWindowThread();
    // Put in a slot at once, the photo is decoded there, and that decode leaves a
    // picture for the previews too: a second decode here would only slow the first.
    photo.WaitForQueuedResample(need, [&promise] { return promise.isCanceled(); });
    if (!promise.isCanceled()) promise.addResult(photo.AtLeast(need));
  });
  m_decodeWatcher.setFuture(m_decode);
}

void PictureIntake::TakeDecodedPicture() {
  // A decode that a later click or a larger box overtook is not this one.
  if (!m_decodePending || m_decodeGeneration != m_generation || !m_decode.isFinished() ||
      m_decode.isCanceled()) {
    return;
  }
  m_decodePending = false;
  const QImage picture = m_decode.result();
  if (picture.isNull()) {
    // A photo whose pixels find no room at all is told as too large, not as damaged.
    FailLoad(QImage(m_photo.Size(), QImage::Format_RGB32).isNull() ? kTooLarge : kUnknownError);
    Q_EMIT Changed();
    return;
  }
  m_loaded = picture;
  m_thumbnail = QImage();
  if (m_previewShown) DrawPreviews();
  Q_EMIT Changed();
  Q_EMIT PictureDecoded(m_photo);
}

// A file that did not load leaves nothing that a slot or FIT could take under its
// name: the previous picture is not offered again as if it were this file.
bool PictureIntake::CancelDecode() {
  if (!m_decodePending) return false;
  ++m_generation;
  m_decodePending = false;
  m_decode.cancel();
  CancelJpegDecodes();
  FailLoad({});
  Q_EMIT Changed();
  return true;
}

void PictureIntake::FailLoad(const QString& message) {
  // Told once for a file: stepping through a folder of such files, or back to one,
  // does not stop at the same box again.
  const bool told = message == kTooLarge && m_toldTooLarge.contains(m_loadingPath);
  if (message == kTooLarge) m_toldTooLarge.insert(m_loadingPath);
  m_loaded = QImage();
  m_thumbnail = QImage();
  for (QImage& p : m_previews) p = QImage();
  m_photo = Photo();
  m_label3.clear();
  m_label8.clear();
  ClearSelection();
  if (!told && !message.isEmpty()) m_messenger.Inform(message);
}

void PictureIntake::DrawPreviews() {
  m_previewShown = true;
  const bool thumbnail = m_loaded.isNull();
  const QImage& shown = thumbnail ? m_thumbnail : m_loaded;
  if (shown.isNull()) return;  // still being decoded
  for (size_t i = 0; i < kPreviewClasses.size(); ++i) {
    const QSize size = PreviewSize(kPreviewClasses[i]);
    // Drawn once at the box's size; painting the full picture on every repaint
    // would cost a full scale each time. The thumbnail is enlarged, and smoothly
    // costs next to nothing at its size.
    m_previews[i] = size.isEmpty() ? QImage()
                                   : shown.scaled(size, Qt::IgnoreAspectRatio,
                                                  thumbnail ? Qt::SmoothTransformation
                                                            : Qt::FastTransformation);
    // Drawn in device pixels; shown at the box's size in the window's own pixels.
    m_previews[i].setDevicePixelRatio(kTwipsPerPixel / m_twipsPerPixel);
  }
}

bool PictureIntake::RotateLoadedPicture() {
  BusyCursor busy;
  QImage turned = QuarterTurnClockwise(m_loaded);
  if (turned.isNull()) return false;
  m_loaded = std::move(turned);
  m_photo = Photo(m_loaded);
  ShowPictureSize(m_loaded.width(), m_loaded.height());
  return true;
}

void PictureIntake::ShowPictureSize(int width, int height) {
  m_label3 =
      QString::number(width) + u'X' + QString::number(height) + Translated("zunela", " ピクセル");
  m_label8 =
      Translated("zunela", "比率(Y/X) = ") +
      (width > 0 ? numbers::DecimalText(numbers::RoundEven2(double(height) / width)) : QString());
  Q_EMIT Changed();
}

void PictureIntake::Check2_Click(bool ticked) {
  m_rotated = ticked;
  ClearSelection();
  Q_EMIT Changed();
}

void PictureIntake::ClearSelection() {
  m_selectedIndex = -1;
  m_selectedName.clear();
  Q_EMIT SelectionCleared();
}
