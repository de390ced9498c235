#pragma once

#include "core/picture_source.h"

// A file list with a fixed selection state and loaded picture size.
class FixedPictureSource : public PictureSource {
 public:
  FixedPictureSource(bool selected, QSize size) : m_selected(selected), m_size(size) {}
  bool HasSelection() const override { return m_selected; }
  QSize LoadedSize() const override { return m_size; }

 private:
  bool m_selected;
  QSize m_size;
};
