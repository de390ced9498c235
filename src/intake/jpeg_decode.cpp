// SPDX-License-Identifier: GPL-3.0-or-later

#include "intake/jpeg_decode.h"

#include "intake/picture_colour.h"
#include "layout/fill_crop.h"

#include <QElapsedTimer>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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

// Strips handed to the converting thread and not yet converted, at most: rows in the
// picture itself, and rows in the decoder's own strips (which it must keep that many
// of) when it cannot write the 32-bit pixels itself. The thread is woken for an eighth
// of that at once: each waking costs the decoder time.
constexpr int kStripsAhead = 64;
constexpr int kOwnStripsAhead = 8;
// Converts strips on a second thread while the decoder writes the next ones, where the
// process may use more than one core. A second core that is busy elsewhere costs little:
// the decoder converts strips itself rather than wait for them, and the rest at the end.
class StripConverter {
 public:
  using Convert = void (*)(const void* context, const JSAMPLE* in, QRgb* out, int width);
  struct Strip {
    std::array<const JSAMPLE*, kStripRows> in{};
    std::array<QRgb*, kStripRows> out{};
    int count = 0;
  };

  // False when no thread can be made: the decoder then converts alone.
  bool Start(Convert convert, const void* context, int width, int ahead) {
    m_convert = convert, m_context = context, m_width = width;
    m_ahead = std::min(ahead, kStripsAhead);
    m_woken = std::max(1, m_ahead / 8);
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  // Makes room first while `ahead` strips are not converted yet, so that the decoder's
  // strip about to be written again is converted already.
  void Add(const Strip& strip) {
    std::unique_lock lock(m_mutex);
    while (m_added - m_finished >= m_ahead) HelpOrWait(lock);
    m_strips[size_t(m_added % kStripsAhead)] = strip;
    m_done[size_t(m_added % kStripsAhead)] = false;
    ++m_added;
    if (m_converterWaits && m_added - m_taken >= m_woken) m_converterWakes.notify_one();
  }
  // Every strip handed over is converted when this returns.
  void Finish() {
    if (!m_thread.joinable()) return;
    {
      std::unique_lock lock(m_mutex);
      m_stopping = true;
      m_converterWakes.notify_one();
      while (m_finished < m_added) HelpOrWait(lock);
    }
    m_thread.join();
  }
  ~StripConverter() { Finish(); }

 private:
  // Converts the oldest strip no one has taken yet, or waits for the thread's.
  void HelpOrWait(std::unique_lock<std::mutex>& lock) {
    if (m_taken < m_added) {
      ConvertTaken(lock);
      return;
    }
    m_decoderWaits = true;
    m_decoderWakes.wait(lock);
    m_decoderWaits = false;
  }

  void ConvertTaken(std::unique_lock<std::mutex>& lock) {
    const long index = m_taken++;
    const Strip strip = m_strips[size_t(index % kStripsAhead)];
    lock.unlock();
    for (int i = 0; i < strip.count; ++i)
      m_convert(m_context, strip.in[size_t(i)], strip.out[size_t(i)], m_width);
    lock.lock();
    m_done[size_t(index % kStripsAhead)] = true;
    while (m_finished < m_taken && m_done[size_t(m_finished % kStripsAhead)]) ++m_finished;
  }

  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      if (m_added - m_taken < m_woken && !m_stopping) {
        m_converterWaits = true;
        m_converterWakes.wait(lock, [this] { return m_added - m_taken >= m_woken || m_stopping; });
        m_converterWaits = false;
      }
      if (m_taken == m_added) {
        if (m_stopping) return;
        continue;
      }
      ConvertTaken(lock);
      if (m_decoderWaits) m_decoderWakes.notify_one();
    }
  }

  Convert m_convert = nullptr;
  const void* m_context = nullptr;
  int m_width = 0;
  int m_ahead = 1;
  int m_woken = 1;
  std::mutex m_mutex;
  std::condition_variable m_decoderWakes;
  std::condition_variable m_converterWakes;
  std::array<Strip, kStripsAhead> m_strips{};
  std::array<bool, kStripsAhead> m_done{};
  long m_added = 0;     // strips handed over
  long m_taken = 0;     // of those, taken by either thread
  long m_finished = 0;  // of those, converted with every one before
  bool m_decoderWaits = false;
  bool m_converterWaits = false;
  bool m_stopping = false;
  std::thread m_thread;
};

// What outlives a decode error: made before the jump point, so that the jump back
// skips no destructor.
struct Work {
  std::shared_ptr<const SrgbConversion> conversion;
  // Rows as the decoder gives them, when it cannot write the 32-bit pixels itself.
  std::vector<JSAMPLE> strip;
  int channels = 4;
  bool naiveCmyk = false;  // CMYK without any press profile installed
  bool inverted = false;
  StripConverter converter;
};

// Whether the process may run on more than one core now.
bool SecondCore() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

// Below this a second thread costs more than it saves.
constexpr qint64 kPipelinedPixels = 1 << 20;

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

// One row into sRGB, as the decode's `Work` says.
void ConvertRow(const void* context, const JSAMPLE* in, QRgb* out, int width) {
  const auto& work = *static_cast<const Work*>(context);
  if (work.naiveCmyk)
    NaiveCmyk(in, out, width, work.inverted);
  else
    work.conversion->Convert(in, out, width);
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
  // Rows that stay where they were written until the decode ends, and that Done does
  // not read: their conversion may lag behind the decoder.
  virtual bool Lasting() const { return false; }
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
    work->converter.Finish();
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
  const bool converting = work->naiveCmyk || !direct || work->conversion;
  // Not for a conversion that costs next to nothing: waking the thread would cost more.
  const bool quick = work->conversion && work->conversion->Quick();
  bool pipelined = converting && !quick && out.Lasting() &&
                   qint64(size.width()) * size.height() >= kPipelinedPixels && SecondCore();
  const size_t stripLine = size_t(size.width()) * size_t(work->channels);
  if (!direct) work->strip.resize(stripLine * kStripRows * (pipelined ? kOwnStripsAhead + 1 : 1));
  if (!out.Begin(size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (pipelined)
    pipelined = work->converter.Start(ConvertRow, work.get(), size.width(),
                                      direct ? kStripsAhead : kOwnStripsAhead);
  std::array<JSAMPROW, kStripRows> rows{};
  for (long strip = 0; info.output_scanline < info.output_height; ++strip) {
    const int y = int(info.output_scanline);
    const int count = std::min<int>(kStripRows, size.height() - y);
    // The thread holds at most kOwnStripsAhead of these; this one is not among them.
    JSAMPLE* own =
        direct ? nullptr
               : work->strip.data() +
                     stripLine * kStripRows * size_t(pipelined ? strip % (kOwnStripsAhead + 1) : 0);
    for (int i = 0; i < count; ++i)
      rows[size_t(i)] =
          direct ? reinterpret_cast<JSAMPROW>(out.Row(y + i)) : own + stripLine * size_t(i);
    const int got = int(jpeg_read_scanlines(&info, rows.data(), JDIMENSION(count)));
    if (got == 0) break;
    if (pipelined) {
      StripConverter::Strip handed;
      handed.count = got;
      for (int i = 0; i < got; ++i)
        handed.in[size_t(i)] = rows[size_t(i)], handed.out[size_t(i)] = out.Row(y + i);
      work->converter.Add(handed);
    } else if (converting) {
      for (int i = 0; i < got; ++i)
        ConvertRow(work.get(), rows[size_t(i)], out.Row(y + i), size.width());
    }
    out.Done(y, got);
  }
  work->converter.Finish();
  if (info.output_scanline < info.output_height) {
    out.Cut(int(info.output_scanline));
    jpeg_abort_decompress(&info);
  } else {
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return true;
}

// A fresh picture's pages made at once rather than one fault at a time as the decoder
// first writes them: cheaper, and a converting thread beside the decoder no longer slows
// those faults down. A hint only: without it (kernels before 5.14) the pages fault in.
void Populate(QImage& image) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t kPage = uintptr_t(sysconf(_SC_PAGESIZE));
  if (image.isNull() || image.sizeInBytes() < qsizetype(4 * kPipelinedPixels)) return;
  const auto begin = reinterpret_cast<uintptr_t>(image.bits());
  const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (begin + uintptr_t(image.sizeInBytes())) & ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)image;
#endif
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
      Populate(m_image);
    }
    return !m_image.isNull();
  }
  QRgb* Row(int y) override { return reinterpret_cast<QRgb*>(m_image.scanLine(y)); }
  void Done(int, int) override {}
  bool Lasting() const override { return true; }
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
