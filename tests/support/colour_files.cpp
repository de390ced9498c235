// SPDX-License-Identifier: GPL-3.0-or-later

#include "colour_files.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <lcms2.h>

namespace colour_files {

// Builds synthetic colour images and ICC profiles in memory, and works out through lcms2 the sRGB
// values a pixel should have. Raw samples come first; encoding them as JPEG can embed profile
// bytes made here or read from disk, and the same bytes can drive the lcms conversion. Samples are
// interleaved 8-bit rows without padding, and CMYK is inverted only while encoding. Profiles
// travel as byte arrays, where empty means failure or none. The functions share no state.
Samples PatchPhoto(QSize size, int channels, const std::vector<std::vector<quint8>>& patches) {
  Samples s{size, channels, std::vector<quint8>(size_t(size.width()) * size.height() * channels)};
  // The fixed seed makes each run produce the same pixels; unsigned overflow in the generator
  // simply wraps.
  quint32 noise = 12345;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The top four bits give 0 to 15, so the grain runs from -8 to 7.
      const int grain = int(noise >> 28) - 8;
      quint8* p = &s.values[(size_t(y) * size.width() + x) * channels];
      for (int c = 0; c < channels; ++c)
        p[c] = quint8(std::clamp(
            60 + (c % 2 ? y * 100 / size.height() : x * 120 / size.width()) + grain, 0, 255));
    }
  const double cw = double(size.width()) / colour_measure::kPatchColumns;
  const double ch = double(size.height()) / colour_measure::kPatchRows;
  for (size_t i = 0; i < patches.size(); ++i) {
    const int col = int(i) % colour_measure::kPatchColumns;
    const int row = int(i) / colour_measure::kPatchColumns;
    // Only the middle 70% of a cell is painted: in a cell 100 pixels wide, column 0 covers x from
    // 15 to 84. Patches overwrite the grain, so their colour is flat. Each must hold no more than
    // `channels` values, or the copy runs into the next pixel.
    for (int y = int((row + 0.15) * ch); y < int((row + 0.85) * ch); ++y)
      for (int x = int((col + 0.15) * cw); x < int((col + 0.85) * cw); ++x)
        std::copy(patches[i].begin(), patches[i].end(),
                  &s.values[(size_t(y) * size.width() + x) * channels]);
  }
  return s;
}

QByteArray EncodeJpeg(const Samples& samples, Layout layout, const QByteArray& icc) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal libjpeg error, so no failure is returned to
  // the caller.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = JDIMENSION(samples.size.width());
  info.image_height = JDIMENSION(samples.size.height());
  info.input_components = samples.channels;
  info.in_color_space = layout == Layout::Cmyk  ? JCS_CMYK
                        : samples.channels == 1 ? JCS_GRAYSCALE
                                                : JCS_RGB;
  // The defaults depend on in_color_space, so it has to be set before this call, and changes such
  // as the colour space and quality come after it.
  jpeg_set_defaults(&info);
  // Lab numbers are no RGB: stored as they are, without the YCbCr transform.
  if (layout == Layout::Three) jpeg_set_colorspace(&info, JCS_RGB);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // libjpeg accepts the profile only between jpeg_start_compress and the first scanline.
  if (!icc.isEmpty())
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()),
                           unsigned(icc.size()));
  const size_t line = size_t(samples.size.width()) * samples.channels;
  std::vector<quint8> row(line);
  for (int y = 0; y < samples.size.height(); ++y) {
    const quint8* from = &samples.values[size_t(y) * line];
    // CMYK is stored inverted, as Adobe does in JPEG: full ink, 255, becomes 0. The caller's
    // samples stay unchanged because the row is a copy.
    for (size_t i = 0; i < line; ++i)
      row[i] = layout == Layout::Cmyk ? quint8(255 - from[i]) : from[i];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray data(reinterpret_cast<const char*>(out), qsizetype(outSize));
  // libjpeg allocated this buffer and jpeg_destroy_compress leaves it alone; it can go once
  // QByteArray has its copy.
  std::free(out);
  return data;
}

colour_measure::Rgb LcmsSrgb(const QByteArray& icc, int channels,
                             const std::vector<quint8>& pixel) {
  cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  // Real results are clamped to 0 to 255, so -1000 cannot be mistaken for a colour.
  if (in == nullptr) return {-1000, -1000, -1000};
  const cmsColorSpaceSignature space = cmsGetColorSpace(in);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number format = TYPE_RGB_8;
  if (space == cmsSigLabData) format = TYPE_Lab_8;
  if (space == cmsSigCmykData) format = TYPE_CMYK_8;
  if (space == cmsSigGrayData) format = TYPE_GRAY_8;
  const cmsUInt32Number flags = space == cmsSigCmykData ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
  cmsHTRANSFORM t = cmsCreateTransform(in, format, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL, flags);
  cmsCloseProfile(in);
  cmsCloseProfile(srgb);
  if (t == nullptr || int(T_CHANNELS(format)) != channels) return {-1000, -1000, -1000};
  double rgb[3] = {};
  // lcms reads one byte per channel of the format without knowing the vector's size, so `pixel`
  // must hold at least `channels` values.
  cmsDoTransform(t, pixel.data(), rgb, 1);
  cmsDeleteTransform(t);
  const auto c = [](double v) { return std::clamp(v, 0.0, 1.0) * 255; };
  return {c(rgb[0]), c(rgb[1]), c(rgb[2])};
}

namespace {

// The profile's bytes, and the profile closed.
QByteArray Saved(cmsHPROFILE made) {
  // Takes ownership of the profile. A null one gives empty bytes, so callers can pass on a failed
  // creation unchecked.
  if (made == nullptr) return {};
  cmsUInt32Number bytes = 0;
  QByteArray icc;
  // The first call, without a buffer, only reports the size needed; the second writes the bytes.
  if (cmsSaveProfileToMem(made, nullptr, &bytes) && bytes > 0) {
    icc.resize(qsizetype(bytes));
    if (!cmsSaveProfileToMem(made, icc.data(), &bytes)) icc.clear();
  }
  cmsCloseProfile(made);
  return icc;
}

}  // namespace

// A separate gamma per channel lets equal inputs come out unequal: 0.5 becomes about 0.29 with
// gamma 1.8 but 0.22 with 2.2.
QByteArray CurvesProfile(double red, double green, double blue) {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* curves[3] = {cmsBuildGamma(nullptr, red), cmsBuildGamma(nullptr, green),
                             cmsBuildGamma(nullptr, blue)};
  cmsHPROFILE made = cmsCreateRGBProfile(&white, &primaries, curves);
  for (cmsToneCurve* c : curves) cmsFreeToneCurve(c);
  return Saved(made);
}

// Resamples a profile's RGB to Lab conversion into a lookup grid, giving a profile that describes
// similar colours through tables.
QByteArray TableProfileFrom(const QByteArray& matrixIcc) {
  cmsHPROFILE source =
      cmsOpenProfileFromMem(matrixIcc.constData(), cmsUInt32Number(matrixIcc.size()));
  if (source == nullptr) return {};
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // Without optimisation lcms evaluates the source directly, so the grid is not filled from an
  // already approximated table.
  cmsHTRANSFORM toLab = cmsCreateTransform(source, TYPE_RGB_16, lab, TYPE_Lab_16,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  cmsCloseProfile(source);
  cmsCloseProfile(lab);
  if (toLab == nullptr) return {};
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  // 33 steps per channel make 35937 nodes, filled by the sampling call below.
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
  cmsStageSampleCLut16bit(
      grid,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        // A lambda passed as a C callback cannot capture, so the transform arrives through
        // `cargo`.
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), in, out, 1);
        return TRUE;
      },
      toLab, 0);
  // A grid between curves that do nothing: the one layout of tables a v4 profile
  // stores with a grid alone.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, grid);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsDeleteTransform(toLab);
  cmsHPROFILE made = cmsCreateProfilePlaceholder(nullptr);
  // The version must be set before the tags, since lcms picks each tag's stored type from it.
  cmsSetProfileVersion(made, 4.3);
  cmsSetDeviceClass(made, cmsSigInputClass);
  cmsSetColorSpace(made, cmsSigRgbData);
  cmsSetPCS(made, cmsSigLabData);
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", "RGB tables");
  cmsWriteTag(made, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
  cmsWriteTag(made, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsWriteTag(made, cmsSigAToB0Tag, pipeline);
  // cmsWriteTag keeps its own copy, so the pipeline is freed here together with the stages it
  // owns.
  cmsPipelineFree(pipeline);
  return Saved(made);
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace colour_files
