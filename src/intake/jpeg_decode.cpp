// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/jpeg_decode.h"

#include "intake/picture_colour.h"
#include "layout/fill_crop.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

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

constexpr int kStripRows = 16;

// What outlives a decode error: made before the jump point, so that the jump back
// skips no destructor.
struct Work {
  std::shared_ptr<const SrgbConversion> conversion;
  // Rows as the decoder gives them, when it cannot write the 32-bit pixels itself.
  std::vector<JSAMPLE> strip;
  int channels = 4;
  bool naiveCmyk = false;  // CMYK without any press profile installed
  bool inverted = false;
};

QByteArray ReadProfile(jpeg_decompress_struct& info) {
  JOCTET* icc = nullptr;
  unsigned int length = 0;
  if (!jpeg_read_icc_profile(&info, &icc, &length) || icc == nullptr) return {};
  QByteArray bytes(reinterpret_cast<const char*>(icc), qsizetype(length));
  std::free(icc);
  return bytes;
}

// How the pixels leave the decoder, and what turns them into sRGB. False for a layout
// that is neither.
bool Choose(jpeg_decompress_struct& info, const QByteArray& icc, Work& work) {
  using P = SrgbConversion::Pixels;
  switch (info.jpeg_color_space) {
    case JCS_YCbCr:
    case JCS_RGB:
      if (info.num_components != 3) return false;
      info.out_color_space = JCS_EXT_BGRA;
      if (icc.isEmpty()) return true;
      work.conversion = SrgbConversion::For(icc, P::Picture32);
      if (work.conversion) return true;
      // A Lab profile's numbers: three channels without the decoder's own idea of colour.
      work.conversion = SrgbConversion::For(icc, P::Three);
      if (work.conversion) {
        info.out_color_space = JCS_RGB;
        work.channels = 3;
      }
      return true;
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_EXT_BGRA;
      if (icc.isEmpty()) return true;
      work.conversion = SrgbConversion::For(icc, P::Grey);
      if (work.conversion) {
        info.out_color_space = JCS_GRAYSCALE;
        work.channels = 1;
      }
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      if (info.num_components != 4) return false;
      info.out_color_space = JCS_CMYK;
      // Adobe's writers, whose marker such files carry, store CMYK inverted.
      work.inverted = info.saw_Adobe_marker != 0;
      if (!icc.isEmpty())
        work.conversion = SrgbConversion::For(icc, work.inverted ? P::InvertedCmyk : P::Cmyk);
      if (!work.conversion) work.conversion = SrgbConversion::ForUntaggedCmyk(work.inverted);
      work.naiveCmyk = !work.conversion;
      work.channels = 4;
      return true;
    default:
      return false;
  }
}

// Without any press profile: ink taken away from white, as a plain reader shows it.
void NaiveCmyk(const JSAMPLE* in, QRgb* out, int count, bool inverted) {
  for (int i = 0; i < count; ++i, in += 4) {
    const int flip = inverted ? 0 : 255;
    const int c = in[0] ^ flip, m = in[1] ^ flip, y = in[2] ^ flip, k = in[3] ^ flip;
    out[i] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

}  // namespace

namespace {

// Where the decoded rows go: the whole picture, or a resampler that takes them a strip
// at a time.
class Rows {
 public:
  virtual ~Rows() = default;
  virtual bool Begin(QSize size) = 0;
  virtual QRgb* Row(int y) = 0;  // within the strip being decoded
  virtual void Done(int y, int count) = 0;
  virtual void Cut(int from) = 0;  // the decoder gave no more
  virtual void Failed() {}
};

bool Decode(const QByteArray& data, int eighths, Rows& out,
            std::shared_ptr<const SrgbConversion>* later) {
  if (later != nullptr) later->reset();
  if (data.isEmpty() || eighths < 1 || eighths > 8) return false;
  jpeg_decompress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = OnError;
  errors.output_message = OnMessage;
  const auto work = std::make_unique<Work>();
  // Nothing with a destructor is made between here and the end of the decode.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    out.Failed();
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
  if (!Choose(info, ReadProfile(info), *work)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.scale_num = unsigned(eighths);
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  const QSize size(int(info.output_width), int(info.output_height));
  const bool direct = info.out_color_space == JCS_EXT_BGRA;
  if (direct && later != nullptr) *later = std::move(work->conversion);
  if (!direct) work->strip.resize(size_t(size.width()) * size_t(work->channels) * kStripRows);
  if (!out.Begin(size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  std::array<JSAMPROW, kStripRows> rows{};
  const size_t stripLine = size_t(size.width()) * size_t(work->channels);
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    const int count = std::min<int>(kStripRows, size.height() - y);
    for (int i = 0; i < count; ++i)
      rows[size_t(i)] = direct ? reinterpret_cast<JSAMPROW>(out.Row(y + i))
                               : work->strip.data() + stripLine * size_t(i);
    const int got = int(jpeg_read_scanlines(&info, rows.data(), JDIMENSION(count)));
    if (got == 0) break;
    for (int i = 0; i < got; ++i) {
      if (work->naiveCmyk)
        NaiveCmyk(rows[size_t(i)], out.Row(y + i), size.width(), work->inverted);
      else if (!direct || work->conversion)
        work->conversion->Convert(rows[size_t(i)], out.Row(y + i), size.width());
    }
    out.Done(y, got);
  }
  if (info.output_scanline < info.output_height) {
    out.Cut(int(info.output_scanline));
    jpeg_abort_decompress(&info);
  } else {
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return true;
}

class WholeRows : public Rows {
 public:
  explicit WholeRows(QImage& image) : m_image(image) {}
  bool Begin(QSize size) override {
    if (m_image.size() != size || m_image.format() != QImage::Format_RGB32 ||
        !m_image.isDetached()) {
      // The old buffer goes before the new one is made.
      m_image = QImage();
      m_image = QImage(size, QImage::Format_RGB32);
    }
    return !m_image.isNull();
  }
  QRgb* Row(int y) override { return reinterpret_cast<QRgb*>(m_image.scanLine(y)); }
  void Done(int, int) override {}
  void Failed() override { m_image = QImage(); }
  void Cut(int from) override {
    // What the decoder could not give stays as it was: cleared, as Qt leaves it.
    for (int y = from; y < m_image.height(); ++y)
      std::memset(m_image.scanLine(y), 0, size_t(m_image.bytesPerLine()));
  }

 private:
  QImage& m_image;
};

class ResampledRows : public Rows {
 public:
  ResampledRows(QSize size, QImageIOHandler::Transformations turn) : m_size(size), m_turn(turn) {}
  bool Begin(QSize size) override {
    m_width = size.width();
    m_strip.resize(size_t(size.width()) * kStripRows);
    m_resampler = std::make_unique<RegionResampler>(size, QRectF(QPointF(0, 0), QSizeF(size)),
                                                    m_size, false, m_turn);
    return m_resampler->Ready();
  }
  QRgb* Row(int y) override { return m_strip.data() + size_t(y % kStripRows) * size_t(m_width); }
  void Done(int y, int count) override {
    for (int i = 0; i < count; ++i) m_resampler->AddRow(y + i, Row(y + i));
  }
  void Cut(int) override {}
  QImage Take() { return m_resampler ? m_resampler->Take() : QImage(); }

 private:
  QSize m_size;
  QImageIOHandler::Transformations m_turn;
  int m_width = 0;
  std::vector<QRgb> m_strip;
  std::unique_ptr<RegionResampler> m_resampler;
};

}  // namespace

bool DecodeJpegInto(const QByteArray& data, int eighths, QImage& image,
                    std::shared_ptr<const SrgbConversion>* later) {
  WholeRows rows(image);
  return Decode(data, eighths, rows, later);
}

QImage DecodeJpegResampled(const QByteArray& data, int eighths, QSize size,
                           std::shared_ptr<const SrgbConversion>* later,
                           QImageIOHandler::Transformations turn) {
  if (size.isEmpty()) return {};
  ResampledRows rows(size, turn);
  if (!Decode(data, eighths, rows, later)) return {};
  return rows.Take();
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
QByteArray JpegColourProfile(QByteArrayView head) {
  static constexpr char kTag[] = "ICC_PROFILE";  // with its terminating zero: 12 bytes
  const auto byte = [&](qsizetype i) { return quint8(head[i]); };
  if (head.size() < 4 || byte(0) != 0xff || byte(1) != 0xd8) return {};
  std::map<int, QByteArrayView> chunks;
  int total = 0;
  qsizetype at = 2;
  while (at + 4 <= head.size()) {
    if (byte(at) != 0xff) return {};
    const quint8 marker = byte(at + 1);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xda || marker == 0xd9) break;  // the pixels, or the end
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    const qsizetype length = (qsizetype(byte(at + 2)) << 8) | byte(at + 3);
    if (length < 2) return {};
    if (at + 2 + length > head.size()) return {};  // cut off: not all of it is here
    const QByteArrayView segment = head.sliced(at + 4, length - 2);
    if (marker == 0xe2 && segment.size() > qsizetype(sizeof kTag) + 1 &&
        std::memcmp(segment.data(), kTag, sizeof kTag) == 0) {
      const int sequence = quint8(segment[sizeof kTag]);
      const int count = quint8(segment[sizeof kTag + 1]);
      if (count == 0 || (total != 0 && count != total)) return {};
      total = count;
      chunks[sequence] = segment.sliced(sizeof kTag + 2);
    }
    at += 2 + length;
  }
  if (total == 0 || int(chunks.size()) != total) return {};
  QByteArray profile;
  for (int i = 1; i <= total; ++i) {
    const auto it = chunks.find(i);
    if (it == chunks.end()) return {};
    profile.append(it->second);
  }
  return profile;
}
