// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/jpeg_decode.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

struct Errors : jpeg_error_mgr {
  std::jmp_buf jump;
};

std::atomic<int> g_cancelled{0};

// Called by the decoder between passes and rows: where a decode that ran out of time,
// or was cancelled, leaves.
struct Watch : jpeg_progress_mgr {
  int cancelledAtStart = g_cancelled.load();
  QElapsedTimer clock;
};

void CheckProgress(j_common_ptr info) {
  const auto* watch = static_cast<const Watch*>(info->progress);
  const auto* decompress = reinterpret_cast<const jpeg_decompress_struct*>(info);
  if (g_cancelled.load() != watch->cancelledAtStart ||
      watch->clock.elapsed() > kJpegDecodeBudgetMs || decompress->input_scan_number > kMaxJpegScans)
    std::longjmp(static_cast<Errors*>(info->err)->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(static_cast<Errors*>(info->err)->jump, 1);
}

// A damaged file decodes as far as it goes, as through Qt; its warnings are not ours.
void OnMessage(j_common_ptr) {}

bool HasColourProfile(const jpeg_decompress_struct& info) {
  static constexpr char kTag[] = "ICC_PROFILE";
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof kTag &&
        std::memcmp(m->data, kTag, sizeof kTag) == 0)
      return true;
  }
  return false;
}

}  // namespace

bool DecodeJpegInto(const QByteArray& data, int eighths, QImage& image) {
  if (data.isEmpty() || eighths < 1 || eighths > 8) return false;
  jpeg_decompress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = OnError;
  errors.output_message = OnMessage;
  // Nothing with a destructor is made between here and the end of the decode.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    image = QImage();
    return false;
  }
  jpeg_create_decompress(&info);
  Watch watch;
  watch.progress_monitor = CheckProgress;
  watch.clock.start();
  info.progress = &watch;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff);
  jpeg_read_header(&info, TRUE);
  const bool plain = info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB ||
                     info.jpeg_color_space == JCS_GRAYSCALE;
  if (!plain || HasColourProfile(info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Blue, green, red and an alpha of 255: QImage::Format_RGB32 in memory.
  info.out_color_space = JCS_EXT_BGRA;
  info.scale_num = unsigned(eighths);
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  const QSize size(int(info.output_width), int(info.output_height));
  if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached()) {
    // The old buffer goes before the new one is made.
    image = QImage();
    image = QImage(size, QImage::Format_RGB32);
  }
  if (image.isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  std::array<JSAMPROW, 16> rows{};
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    const int count = std::min<int>(int(rows.size()), size.height() - y);
    for (int i = 0; i < count; ++i) rows[size_t(i)] = image.scanLine(y + i);
    if (jpeg_read_scanlines(&info, rows.data(), JDIMENSION(count)) == 0) break;
  }
  if (info.output_scanline < info.output_height) {
    // What the decoder could not give stays as it was: cleared, as Qt leaves it.
    for (int y = int(info.output_scanline); y < size.height(); ++y)
      std::memset(image.scanLine(y), 0, size_t(image.bytesPerLine()));
    jpeg_abort_decompress(&info);
  } else {
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return true;
}

int JpegScanCount(const QByteArray& data, int stopAfter) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const qsizetype size = data.size();
  if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 0;
  int scans = 0;
  qsizetype at = 2;
  while (at + 4 <= size && scans <= stopAfter) {
    if (bytes[at] != 0xFF) return scans;  // damaged: the decoder stops here too
    const unsigned char marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    const qsizetype length = (qsizetype(bytes[at + 2]) << 8) | bytes[at + 3];
    at += 2 + length;
    if (marker != 0xDA) continue;
    ++scans;
    // The coded data runs to the next marker: 0xFF is followed by 0 (a stuffed byte)
    // or a restart marker inside it.
    while (at + 1 < size) {
      const void* found = std::memchr(bytes + at, 0xFF, size_t(size - at - 1));
      if (found == nullptr) return scans;
      at = static_cast<const unsigned char*>(found) - bytes;
      const unsigned char next = bytes[at + 1];
      if (next != 0 && (next < 0xD0 || next > 0xD7)) break;
      at += 2;
    }
  }
  return scans;
}

void CancelJpegDecodes() { g_cancelled.fetch_add(1); }
