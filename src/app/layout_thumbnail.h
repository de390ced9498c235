// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"

#include <QImage>

// The small picture of a layout's slot arrangement that the new-sheet dialog shows.
QImage LayoutThumbnail(LayoutKind layout);

inline constexpr int kThumbnailWidth = 38;
inline constexpr int kThumbnailHeight = 56;
