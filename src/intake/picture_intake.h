// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/photo.h"
#include "core/picture_source.h"
#include "core/regular_file.h"
#include "core/twips.h"
#include "intake/picture_loader.h"
#include "layout/sheet_types.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QImageIOHandler>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <array>
#include <memory>

class Messenger;
class Sheet;

// The load buffer and what shows it: the picture last loaded from the file list,
// the file selection, the rotation box, the size and ratio texts and the three
// stretched previews. A large JPEG is decoded off the window's thread: its size
// shows at once, its previews from the camera's thumbnail at once where it has one,
// and from the reduced-scale decode when that is done.
class PictureIntake : public QObject, public PictureSource {
  Q_OBJECT

 public:
  // A JPEG of at most this many pixels decodes whole within the click, in a few
  // milliseconds; a larger one only at the scale its previews need, in the background.
  static constexpr qint64 kDecodeAtOncePixels = 1'000'000;

  PictureIntake(const Sheet& sheet, Messenger& messenger, QObject* parent = nullptr);
  ~PictureIntake() override;

  // The screen's twips per device pixel; previews already drawn follow a change.
  void SetTwipsPerPixel(double twips);
  double TwipsPerPixel() const { return m_twipsPerPixel; }

  // The file list's click: `index` is its selected row, -1 when nothing is selected.
  // The file is opened by nativePath when given: a name that is not valid UTF-8
  // shows decoded but opens only by its own bytes.
  void File1_Click(const QString& folder, int index, const QString& fileName,
                   const QByteArray& nativePath = {});
  // Esc: a photo still being decoded is given up, silently, as if never clicked.
  // False when nothing was being decoded.
  bool CancelDecode();
  // The rotation box changed: the next load turns the picture when ticked.
  void Check2_Click(bool ticked);
  void ShowPictureSize(int width, int height);
  // Turns the buffer a quarter turn clockwise; false when memory ran out.
  bool RotateLoadedPicture();

  bool Rotated() const { return m_rotated; }  // Check2
  int SelectedIndex() const { return m_selectedIndex; }
  QString SelectedFileName() const { return m_selectedName; }
  // The loaded picture at the scale decoded so far: whole for a BMP or a small JPEG,
  // reduced for a large one, null while its decode is still running.
  const QImage& LoadedPicture() const { return m_loaded; }
  // The loaded photo as a slot keeps it; there from the click on.
  const Photo& LoadedPhoto() const { return m_photo; }
  // The background decode of the last click is done (or there was none).
  bool Decoded() const { return !m_decodePending; }
  QString Label3Text() const { return m_label3; }
  QString Label8Text() const { return m_label8; }
  // Drawn at the sample box's outer size; the view shows it from the inner
  // top-left corner, so the border covers the right and bottom strip.
  const QImage& PreviewImage(SizeClass cls) const { return m_previews[size_t(ClassIndex(cls))]; }

  bool HasSelection() const override { return m_selectedIndex >= 0 && !m_selectedName.isEmpty(); }
  QSize LoadedSize() const override { return m_photo.Size(); }

 Q_SIGNALS:
  void Changed();
  // The picture of `photo` decoded in the background is in: what shows it may redraw.
  void PictureDecoded(const Photo& photo);
  // The file list must drop its selection (rotation switched, or the file failed).
  void SelectionCleared();

 private:
  void LoadSelected(const QByteArray& nativePath);
  // A picture kept compressed (any format but BMP): decoded within the click when
  // small, otherwise its size and thumbnail now and its previews in the background.
  void LoadCompressed(const PictureLoader::Result& loaded);
  // Starts decoding the photo at the scale the sample boxes need.
  void DecodeForPreviews();
  void TakeDecodedPicture();
  QSize PreviewNeed() const;
  void FailLoad(const QString& message);
  void DrawPreviews();
  void FollowSampleBoxes();
  QSize PreviewSize(SizeClass cls) const;
  void ClearSelection();

  const Sheet& m_sheet;
  Messenger& m_messenger;
  double m_twipsPerPixel = kTwipsPerPixel;

  bool m_rotated = false;
  int m_selectedIndex = -1;
  QString m_selectedName;
  QImage m_loaded;
  // The camera's thumbnail, shown in the sample boxes until the decode is in.
  QImage m_thumbnail;
  Photo m_photo;
  QThreadPool m_pool;
  QFuture<QImage> m_decode;  // cancelled while still queued when the next click comes
  QFutureWatcher<QImage> m_decodeWatcher;
  int m_decodeGeneration = 0;
  bool m_decodePending = false;
  int m_generation = 0;  // the click a background decode belongs to
  QString m_label3;
  QString m_label8;
  std::array<QImage, 3> m_previews;
  bool m_previewShown = false;  // the loaded picture is drawn into the sample boxes
  QByteArray m_loadingPath;     // the file of the last click
  QSet<QByteArray> m_toldTooLarge;
};
