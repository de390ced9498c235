// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QImage>

// A preview box with a single-line border showing a picture drawn at the box's
// outer size from its inner top-left corner; the border hides the rest.
class PicturePreviewBox : public QFrame {
  Q_OBJECT

 public:
  explicit PicturePreviewBox(QWidget* parent = nullptr);

  void SetImage(const QImage& image);
  const QImage& Image() const { return m_image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_image;
};
