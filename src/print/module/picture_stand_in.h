// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <string>

// A picture's stand-in in the engine's PDF: 8 × 1 pixels, written by the engine
// without loss, 24 bytes that carry a tag and the picture's index.
constexpr int kStandInWidth = 8;
constexpr char kStandInTag[] = "zunela-picture-#";  // 16 bytes
constexpr int kStandInTagBytes = 16;
constexpr int kStandInDataBytes = kStandInWidth * 3;

inline QByteArray StandInData(int index) {
  QByteArray data(kStandInTag, kStandInTagBytes);
  data.append(kStandInDataBytes - kStandInTagBytes - 4, '\0');
  for (int shift = 24; shift >= 0; shift -= 8) data.append(char((index >> shift) & 0xff));
  return data;
}

// The index a stand-in's decoded data names, or -1 for any other image.
inline int StandInIndex(const std::string& data) {
  if (int(data.size()) != kStandInDataBytes ||
      std::memcmp(data.data(), kStandInTag, kStandInTagBytes) != 0)
    return -1;
  int index = 0;
  for (int i = kStandInDataBytes - 4; i < kStandInDataBytes; ++i)
    index = (index << 8) | (uchar(data[size_t(i)]));
  return index;
}
