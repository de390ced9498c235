// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

// The one way pictures reach sRGB from the colour profile their file carries, through
// LittleCMS: RGB profiles of matrices or tables, grey, CMYK and Lab, perceptual intent,
// with black-point compensation for CMYK (a press's black is no screen's black).
// Conversions are made once per profile and kept; each may be used from any thread.
class SrgbConversion {
 public:
  // How the decoder hands over its pixels.
  enum class Pixels {
    Picture32,     // QImage's 32-bit pixels, converted in place; the alpha byte is kept
    Three,         // three bytes a pixel as stored: RGB numbers, or L*a*b* for a Lab profile
    Grey,          // one byte a pixel
    Cmyk,          // four bytes a pixel, 0 for no ink
    InvertedCmyk,  // the same with 255 for no ink, as Adobe's writers store it
  };

  // Null when the profile cannot be read or does not describe such pixels: the
  // numbers are then taken as sRGB. An sRGB profile gives null too: nothing to do.
  static std::shared_ptr<const SrgbConversion> For(const QByteArray& icc, Pixels pixels);
  // CMYK with no profile is taken as the SWOP press (the profile of libgs-common); null
  // when that profile is not installed.
  static std::shared_ptr<const SrgbConversion> ForUntaggedCmyk(bool inverted);

  // Converts `count` pixels of `in` into `out` as 0xffRRGGBB (Picture32 keeps its
  // alpha); for Picture32 `in` may be `out`.
  void Convert(const void* in, QRgb* out, int count) const;
  // Whether converting costs next to nothing (one channel, by a table): not worth a
  // second thread.
  bool Quick() const;
  // The same by plain loops, without the processor's vector instructions: Convert gives
  // these very numbers whichever instructions it finds.
  void ConvertPlainly(const void* in, QRgb* out, int count) const;

  ~SrgbConversion();
  SrgbConversion(const SrgbConversion&) = delete;
  SrgbConversion& operator=(const SrgbConversion&) = delete;

  struct Transform;
  explicit SrgbConversion(std::unique_ptr<Transform> transform, Pixels pixels);

 private:
  std::unique_ptr<Transform> m_transform;
  Pixels m_pixels;
};

// Turns a decoded picture's pixels from its embedded colour profile into sRGB, in place,
// so that everything drawn from it (screen and paper alike) shows the colours the camera
// meant. Taken from `icc` when given, else from the profile Qt's reader kept with the
// picture. A picture without a profile, or already in sRGB, is left as it is; so is one
// whose profile cannot be read, or does not describe RGB numbers.
void ConvertToSrgb(QImage& image, const QByteArray& icc = {});
// The same by a conversion of 32-bit pixels (SrgbConversion::Pixels::Picture32).
void ConvertToSrgb(QImage& image, const SrgbConversion& conversion);
