#pragma once

#include "core/messenger.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdint>

// A photo-like picture: smooth gradients with fine grain, different per seed.
inline QImage PhotoLike(int w, int h, uint32_t seed) {
  QImage img(w, h, QImage::Format_RGB32);
  uint32_t noise = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = int(noise >> 28) - 8;
      const int r = (x * 255 / w + grain + int(seed) * 30) & 0xff;
      const int g = (y * 255 / h + grain) & 0xff;
      const int b = ((x + y) * 255 / (w + h) - grain) & 0xff;
      line[x] = qRgb(r, g, b);
    }
  }
  return img;
}

// The JPEG for `seed`, written once into the system's temporary folder.
inline QString PhotoFile(int w, int h, uint32_t seed) {
  const QString path =
      QDir::temp().filePath(QStringLiteral("zunela-bench-%1x%2-%3.jpg").arg(w).arg(h).arg(seed));
  if (!QFileInfo::exists(path)) PhotoLike(w, h, seed).save(path, "JPEG", 90);
  return path;
}

class CountingMessenger : public Messenger {
 public:
  int messages = 0;
  void Inform(const QString&) override { ++messages; }
  bool AskOkCancel(const QString&) override { return ++messages, false; }
  Answer AskYesNoCancel(const QString&) override { return ++messages, Answer::Cancel; }
  bool AskRetryCancel(const QString&) override { return ++messages, false; }
};
