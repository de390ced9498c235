// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/heif_decode.h"

#include <QColorSpace>
#include <QIODevice>

#include <libheif/heif.h>

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace {

// libheif brings its encoders and AV1 decoders with it (x265, aom, dav1d), tens of
// megabytes that start-up need not load: it is opened with the first HEIF file.
#define ZUNELA_HEIF_FUNCTIONS(X)                  \
  X(heif_context_alloc)                           \
  X(heif_context_free)                            \
  X(heif_context_read_from_reader)                \
  X(heif_context_read_from_memory_without_copy)   \
  X(heif_context_get_primary_image_handle)        \
  X(heif_image_handle_release)                    \
  X(heif_image_handle_get_width)                  \
  X(heif_image_handle_get_height)                 \
  X(heif_image_handle_has_alpha_channel)          \
  X(heif_image_handle_get_list_of_thumbnail_IDs)  \
  X(heif_image_handle_get_thumbnail)              \
  X(heif_image_handle_get_raw_color_profile_size) \
  X(heif_image_handle_get_raw_color_profile)      \
  X(heif_image_handle_get_nclx_color_profile)     \
  X(heif_nclx_color_profile_free)                 \
  X(heif_decoding_options_alloc)                  \
  X(heif_decoding_options_free)                   \
  X(heif_decode_image)                            \
  X(heif_image_release)                           \
  X(heif_image_get_plane_readonly)                \
  X(heif_image_get_width)                         \
  X(heif_image_get_height)

// One pointer for each name in the list, typed by `decltype` from libheif's own header, so the
// compiler checks the calls though nothing links against the library. The pointers are null until
// `Heif()` fills them, and `loaded` turns true only when none is missing. Nothing may be called
// through this table before that has been tested.
struct Library {
#define ZUNELA_HEIF_POINTER(name) decltype(&::name) name = nullptr;
  ZUNELA_HEIF_FUNCTIONS(ZUNELA_HEIF_POINTER)
#undef ZUNELA_HEIF_POINTER
  bool loaded = false;
};

// The first caller loads the library, and others arriving meanwhile wait in `call_once` until the
// table is complete. A failed load is not tried again in this process. The handle is never closed,
// so the pointers stay valid once set.
const Library& Heif() {
  static Library library;
  static std::once_flag once;
  std::call_once(once, [] {
    // `RTLD_NOW` makes an unresolved symbol fail here, as a null handle, instead of at some later
    // call. `RTLD_LOCAL` keeps the library's symbols from serving others loaded afterwards.
    void* handle = ::dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    bool all = true;
#define ZUNELA_HEIF_RESOLVE(name)                                             \
  library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  all = all && library.name != nullptr;
    // One missing function is enough to leave `loaded` false, even with the rest resolved. Adding
    // a name to the list therefore also demands a libheif that exports it.
    ZUNELA_HEIF_FUNCTIONS(ZUNELA_HEIF_RESOLVE)
#undef ZUNELA_HEIF_RESOLVE
    library.loaded = all;
  });
  return library;
}

// The deleters go through the table as well. `unique_ptr` skips them for null, so they run only
// for objects that a loaded library made.
struct ContextFree {
  void operator()(heif_context* c) const { Heif().heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { Heif().heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { Heif().heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { Heif().heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

// libheif reads the file's boxes through these; it never asks past the end it is told.
int64_t Position(void* device) { return static_cast<QIODevice*>(device)->pos(); }
// Zero tells libheif the call succeeded. A short read counts as failure: 100 bytes asked and 60
// delivered gives 1.
int Read(void* data, size_t size, void* device) {
  auto* file = static_cast<QIODevice*>(device);
  return file->read(static_cast<char*>(data), qint64(size)) == qint64(size) ? 0 : 1;
}
int Seek(int64_t position, void* device) {
  return static_cast<QIODevice*>(device)->seek(position) ? 0 : 1;
}
// The device is taken as complete, so a size is either there already or never will be. A size
// equal to the device's own still counts as reached.
heif_reader_grow_status WaitForSize(int64_t size, void* device) {
  return size <= static_cast<QIODevice*>(device)->size() ? heif_reader_grow_status_size_reached
                                                         : heif_reader_grow_status_size_beyond_eof;
}
// The 1 is the version of the reader interface, which has just these four callbacks, in this
// order. The table is static because a context goes on using it after the first read, for the
// thumbnail's data.
const heif_reader kDeviceReader{1, Position, Read, Seek, WaitForSize};

// An empty handle means there is no usable primary image; callers test for it before going on.
Handle Primary(heif_context* context) {
  heif_image_handle* handle = nullptr;
  if (Heif().heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
    return {};
  return Handle(handle);
}

// The profile the image's numbers are in: an embedded ICC profile, or the colour
// primaries a phone states instead (Display P3); anything else is taken as sRGB.
QColorSpace ColourSpace(const heif_image_handle* handle) {
  // Zero means no embedded ICC profile, and only then are the stated primaries looked at.
  const size_t bytes = Heif().heif_image_handle_get_raw_color_profile_size(handle);
  if (bytes > 0) {
    QByteArray icc(qsizetype(bytes), Qt::Uninitialized);
    if (Heif().heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
      return QColorSpace::fromIccProfile(icc);
    // An ICC profile that is present but cannot be read does not fall back to the stated
    // primaries.
    return {};
  }
  // libheif allocates this one, so both answers are taken out of it before it is freed below.
  heif_color_profile_nclx* nclx = nullptr;
  if (Heif().heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok)
    return {};
  const bool p3 = nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1;
  // An unspecified curve is accepted as sRGB's. P3 primaries with another curve, such as PQ, get
  // no colour space here.
  const bool srgbCurve =
      nclx->transfer_characteristics == heif_transfer_characteristic_IEC_61966_2_1 ||
      nclx->transfer_characteristics == heif_transfer_characteristic_unspecified;
  Heif().heif_nclx_color_profile_free(nclx);
  if (p3 && srgbCurve)
    return QColorSpace(QColorSpace::Primaries::DciP3D65, QColorSpace::TransferFunction::SRgb);
  return {};
}

// The decoded image in 32 bits; libheif's buffer is released once converted.
QImage ToPicture(const heif_image_handle* handle, bool alpha, bool strict) {
  const std::unique_ptr<heif_decoding_options, OptionsFree> options(
      Heif().heif_decoding_options_alloc());
  // A 10-bit photo (a phone's HDR one) is reduced to 8 bits by libheif itself.
  options->convert_hdr_to_8bit = 1;
  // Strict decoding turns damage into an error; otherwise libheif returns what it could make of
  // the data.
  options->strict_decoding = strict ? 1 : 0;
  heif_image* decoded = nullptr;
  // Four bytes a pixel are asked for even without alpha, so one layout serves both cases; `alpha`
  // only decides whether the fourth byte is read or ignored below.
  const heif_chroma chroma = heif_chroma_interleaved_RGBA;
  if (Heif().heif_decode_image(handle, &decoded, heif_colorspace_RGB, chroma, options.get()).code !=
      heif_error_Ok)
    return {};
  // Owned before the checks that follow, so that each early return releases it too.
  const std::unique_ptr<heif_image, ImageRelease> image(decoded);
  // Bytes from one row to the next, which may exceed four times the width; `QImage` must be given
  // it, or padded rows would come out slanted.
  int stride = 0;
  const uint8_t* pixels =
      Heif().heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  const int w = Heif().heif_image_get_width(decoded, heif_channel_interleaved);
  const int h = Heif().heif_image_get_height(decoded, heif_channel_interleaved);
  if (pixels == nullptr || w <= 0 || h <= 0) return {};
  const QImage view(pixels, w, h, stride,
                    alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  // A copy in the stored pixel order, made while libheif's buffer is still there.
  return view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

bool heif_decode::IsHeif(QByteArrayView head) {
  // The file type box and its brands, read here so that a click on any other
  // picture never loads the library.
  if (head.size() < 16 || head.sliced(4, 4) != "ftyp") return false;
  // Through `uchar` first: a plain `char` of 0x80 or more could be sign-extended and spoil the
  // sum.
  const auto byte = [&](qsizetype i) { return quint32(uchar(head[i])); };
  // The box size is big-endian: 00 00 00 18 gives 24, so the brands checked are those at 8, 16 and
  // 20.
  const qsizetype box = qsizetype(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
  // The head may stop before the box does, or run past it into the next one. A box size below 12
  // leaves no brand to check, and the answer is false.
  const qsizetype end = qMin(head.size(), box);
  static constexpr const char* kBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                            "hevx", "mif1", "msf1", "mif2"};
  // The major brand at 8, the minor version at 12, the compatible brands from 16.
  for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
    for (const char* brand : kBrands)
      if (head.sliced(at, 4) == QByteArrayView(brand, 4)) return true;
  }
  return false;
}

// `ReadHeader` and `Decode` ask this before anything else, which is what makes their calls through
// the table valid.
bool heif_decode::Available() { return Heif().loaded; }

// The header is filled step by step, and each early return hands back what is known so far: a
// failure before the size leaves `readable` false, while one in the thumbnail keeps the size with
// a null picture.
heif_decode::Header heif_decode::ReadHeader(QIODevice& file, bool withThumbnail) {
  Header header;
  if (!Available()) return header;
  const Context context(Heif().heif_context_alloc());
  // The device may stand anywhere on entry, hence the seek. The context keeps reading through it,
  // so it must stay open throughout, and its position is not restored.
  if (!context || !file.seek(0) ||
      Heif().heif_context_read_from_reader(context.get(), &kDeviceReader, &file, nullptr).code !=
          heif_error_Ok)
    return header;
  const Handle primary = Primary(context.get());
  if (!primary) return header;
  header.size = {Heif().heif_image_handle_get_width(primary.get()),
                 Heif().heif_image_handle_get_height(primary.get())};
  header.readable = !header.size.isEmpty();
  if (!withThumbnail || !header.readable) return header;
  heif_item_id id = 0;
  // The result is the number of IDs written, at most the one asked for: a file with three
  // thumbnails gives 1 and its first is used, one without gives 0.
  if (Heif().heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1) return header;
  heif_image_handle* thumb = nullptr;
  if (Heif().heif_image_handle_get_thumbnail(primary.get(), id, &thumb).code != heif_error_Ok)
    return header;
  const Handle thumbnail(thumb);
  // Read through the same device: only the thumbnail's own bytes are fetched.
  QImage picture = ToPicture(thumbnail.get(), false, false);
  // The profile comes from the primary image, not from the thumbnail's own handle.
  if (!picture.isNull()) picture.setColorSpace(ColourSpace(primary.get()));
  header.thumbnail = std::move(picture);
  return header;
}

// The context works on the bytes of `data` without copying them, so they must stay unchanged
// during the call. The returned picture has its own pixels and does not depend on them.
QImage heif_decode::Decode(const QByteArray& data) {
  if (!Available()) return {};
  const Context context(Heif().heif_context_alloc());
  if (!context || Heif().heif_context_read_from_memory_without_copy(context.get(), data.constData(),
                                                                    size_t(data.size()), nullptr)
                          .code != heif_error_Ok)
    return {};
  const Handle primary = Primary(context.get());
  if (!primary) return {};
  QImage picture =
      ToPicture(primary.get(), Heif().heif_image_handle_has_alpha_channel(primary.get()), true);
  if (!picture.isNull()) picture.setColorSpace(ColourSpace(primary.get()));
  return picture;
}
