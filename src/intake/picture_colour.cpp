// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/picture_colour.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

struct SrgbConversion::Transform {
  cmsHTRANSFORM handle = nullptr;
  ~Transform() {
    if (handle != nullptr) cmsDeleteTransform(handle);
  }
};

namespace {

// Ghostscript's press profile for CMYK that says nothing of itself: SWOP coated.
constexpr char kUntaggedCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A transform costs from 2 ms (matrices) to 30 ms (a press's tables) to make, and every
// decode of a photo, at any scale, needs the same one.
constexpr size_t kKept = 8;

struct Kept {
  QByteArray key;
  std::shared_ptr<const SrgbConversion> conversion;  // null: nothing to do or unreadable
};

QMutex g_mutex;
std::vector<Kept> g_kept;  // most recently used last

struct Profile {
  cmsHPROFILE handle = nullptr;
  explicit Profile(cmsHPROFILE h) : handle(h) {}
  ~Profile() {
    if (handle != nullptr) cmsCloseProfile(handle);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
};

// The input layout for this profile's colour space, 0 when they do not go together.
cmsUInt32Number InputFormat(cmsColorSpaceSignature space, SrgbConversion::Pixels pixels) {
  using P = SrgbConversion::Pixels;
  switch (pixels) {
    case P::Picture32:
      return space == cmsSigRgbData ? TYPE_BGRA_8 : 0;
    case P::Three:
      if (space == cmsSigRgbData) return TYPE_RGB_8;
      if (space == cmsSigLabData) return TYPE_Lab_8;
      return 0;
    case P::Grey:
      return space == cmsSigGrayData ? TYPE_GRAY_8 : 0;
    case P::Cmyk:
      return space == cmsSigCmykData ? TYPE_CMYK_8 : 0;
    case P::InvertedCmyk:
      return space == cmsSigCmykData ? TYPE_CMYK_8_REV : 0;
  }
  return 0;
}

// True when the conversion leaves every number within one step of where it was: an
// sRGB profile, whose pass over the pixels would only cost time.
bool NearlyIdentity(cmsHTRANSFORM transform) {
  std::vector<quint8> in;
  constexpr int kSteps = 9;
  for (int r = 0; r < kSteps; ++r)
    for (int g = 0; g < kSteps; ++g)
      for (int b = 0; b < kSteps; ++b)
        for (int c : {b, g, r, kSteps - 1}) in.push_back(quint8(c * 255 / (kSteps - 1)));
  std::vector<quint8> out(in.size());
  cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(in.size() / 4));
  for (size_t i = 0; i < in.size(); ++i) {
    if (i % 4 == 3) continue;
    if (std::abs(int(in[i]) - int(out[i])) > 1) return false;
  }
  return true;
}

std::shared_ptr<const SrgbConversion> Make(const QByteArray& icc, SrgbConversion::Pixels pixels) {
  const Profile input(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (input.handle == nullptr) return nullptr;
  const cmsColorSpaceSignature space = cmsGetColorSpace(input.handle);
  const cmsUInt32Number format = InputFormat(space, pixels);
  if (format == 0) return nullptr;
  const Profile srgb(cmsCreate_sRGBProfile());
  cmsUInt32Number flags = cmsFLAGS_NOCACHE;  // no cache: one transform serves every thread
  if (space == cmsSigCmykData) flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
  if (pixels == SrgbConversion::Pixels::Picture32) flags |= cmsFLAGS_COPY_ALPHA;
  auto transform = std::make_unique<SrgbConversion::Transform>();
  transform->handle =
      cmsCreateTransform(input.handle, format, srgb.handle, TYPE_BGRA_8, INTENT_PERCEPTUAL, flags);
  if (transform->handle == nullptr) return nullptr;
  if (pixels == SrgbConversion::Pixels::Picture32 && NearlyIdentity(transform->handle))
    return nullptr;
  return std::make_shared<const SrgbConversion>(std::move(transform), pixels);
}

std::shared_ptr<const SrgbConversion> Find(const QByteArray& key, const QByteArray& icc,
                                           SrgbConversion::Pixels pixels) {
  {
    const QMutexLocker lock(&g_mutex);
    const auto it =
        std::find_if(g_kept.begin(), g_kept.end(), [&](const Kept& k) { return k.key == key; });
    if (it != g_kept.end()) {
      std::rotate(it, it + 1, g_kept.end());
      return g_kept.back().conversion;
    }
  }
  // Made without the lock: another photo's decode need not wait for it.
  std::shared_ptr<const SrgbConversion> made = Make(icc, pixels);
  const QMutexLocker lock(&g_mutex);
  if (g_kept.size() >= kKept) g_kept.erase(g_kept.begin());
  g_kept.push_back({key, made});
  return made;
}

// Silences LittleCMS's complaints about broken profiles: they are ignored, not reported.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

SrgbConversion::SrgbConversion(std::unique_ptr<Transform> transform, Pixels pixels)
    : m_transform(std::move(transform)), m_pixels(pixels) {}

SrgbConversion::~SrgbConversion() = default;

std::shared_ptr<const SrgbConversion> SrgbConversion::For(const QByteArray& icc, Pixels pixels) {
  if (icc.isEmpty()) return nullptr;
  static const bool quiet = (cmsSetLogErrorHandler(Quiet), true);
  (void)quiet;
  QByteArray key = QCryptographicHash::hash(icc, QCryptographicHash::Sha1);
  key.append(char(pixels));
  return Find(key, icc, pixels);
}

std::shared_ptr<const SrgbConversion> SrgbConversion::ForUntaggedCmyk(bool inverted) {
  static const QByteArray press = [] {
    QFile file(QString::fromLatin1(kUntaggedCmykProfile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return For(press, inverted ? Pixels::InvertedCmyk : Pixels::Cmyk);
}

void SrgbConversion::Convert(const void* in, QRgb* out, int count) const {
  if (count <= 0) return;
  cmsDoTransform(m_transform->handle, in, out, cmsUInt32Number(count));
  if (m_pixels == Pixels::Picture32) return;
  // The output's fourth byte is not written by the transform: opaque, as RGB32 wants.
  for (int i = 0; i < count; ++i) out[i] |= 0xff000000u;
}

void ConvertToSrgb(QImage& image, const QByteArray& icc) {
  if (image.isNull()) return;
  const QByteArray profile = icc.isEmpty() ? image.colorSpace().iccProfile() : icc;
  if (profile.isEmpty()) return;
  const auto conversion = SrgbConversion::For(profile, SrgbConversion::Pixels::Picture32);
  if (!conversion) return;
  if (image.depth() != 32 || image.format() == QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    if (image.isNull()) return;
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    conversion->Convert(line, line, image.width());
  }
  if (image.colorSpace().isValid()) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
}
