// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture_source.h"
#include "core/twips.h"
#include "layout/sheet_types.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>

class Messenger;
class Sheet;

// The load buffer and what shows it: the picture last loaded from the file list,
// the file selection, the rotation box, the size and ratio texts and the three
// stretched previews.
class PictureIntake : public QObject, public PictureSource {
  Q_OBJECT

 public:
  static constexpr double kMaxPreviewTwips = 32767;

  PictureIntake(const Sheet& sheet, Messenger& messenger, QObject* parent = nullptr);

  // The screen's twips per device pixel; previews already drawn follow a change.
  void SetTwipsPerPixel(double twips);
  double TwipsPerPixel() const { return m_twipsPerPixel; }

  // The file list's click: `index` is its selected row, -1 when nothing is selected.
  // The file is opened by nativePath when given: a name that is not valid UTF-8
  // shows decoded but opens only by its own bytes.
  void File1_Click(const QString& folder, int index, const QString& fileName,
                   const QByteArray& nativePath = {});
  // The rotation box changed: the next load turns the picture when ticked.
  void Check2_Click(bool ticked);
  void ShowPictureSize(int width, int height);
  // Turns the buffer a quarter turn clockwise; false when memory ran out.
  bool RotateLoadedPicture();

  bool Rotated() const { return m_rotated; }  // Check2
  int SelectedIndex() const { return m_selectedIndex; }
  QString SelectedFileName() const { return m_selectedName; }
  const QImage& LoadedPicture() const { return m_loaded; }
  QString Label3Text() const { return m_label3; }
  QString Label8Text() const { return m_label8; }
  // Drawn at the sample box's outer size; the view shows it from the inner
  // top-left corner, so the border covers the right and bottom strip.
  const QImage& PreviewImage(SizeClass cls) const { return m_previews[size_t(ClassIndex(cls))]; }

  bool HasSelection() const override { return m_selectedIndex >= 0 && !m_selectedName.isEmpty(); }
  QSize LoadedSize() const override { return m_loaded.size(); }

 Q_SIGNALS:
  void Changed();
  // The file list must drop its selection (rotation switched, or the file failed).
  void SelectionCleared();

 private:
  void LoadSelected(const QByteArray& nativePath);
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
  QString m_label3;
  QString m_label8;
  std::array<QImage, 3> m_previews;
  bool m_previewShown = false;  // the loaded picture is drawn into the sample boxes
};
