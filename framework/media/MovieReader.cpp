/*
 * Reads a movie from a file or from bytes in memory through FFmpeg libraries that are loaded at
 * run time, and hands out its pictures as opaque XRGB frames at a chosen size and its sound as
 * interleaved 16-bit stereo at kAudioRate. openFile and openMemory build an Impl, then start picks
 * the picture and sound streams, settles the rate, size and frame count, and returns to the
 * beginning. After that the caller uses seekToFrame to position the stream and calls step again
 * and again; each call reads packets until one gives a picture or sound, or the stream ends.
 * Converted pictures wait in Impl::pictures and are handed out one per step before more packets
 * are read, while skipBefore and soundFrom, set by a seek, drop what comes before the target.
 * Every FFmpeg call goes through ff(), which assumes available() has already succeeded.
 */
#include "framework/media/MovieReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/core/files/SharedLibrary.h"

namespace media {

namespace {

// The FFmpeg functions the reader uses, by library. FFmpeg (with the hundred libraries of its
// codecs under it) is opened on the first movie, not at start: most runs never play one. The
// sonames follow the headers built against, so a call always meets the ABI it was compiled for.
#define ORVELL_AVUTIL_FUNCTIONS(X)                                                                  \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_uninit)                \
  X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)                       \
  X(av_log_set_level) X(av_malloc) X(av_strerror)
// Each list names the functions bound from one library; the same list expands into FfmpegApi's
// members and inside loadFfmpeg's binding for that library, so adding a name to a list adds both.
#define ORVELL_SWRESAMPLE_FUNCTIONS(X)                                                              \
  X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)
#define ORVELL_SWSCALE_FUNCTIONS(X)                                                                 \
  X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)
#define ORVELL_AVCODEC_FUNCTIONS(X)                                                                 \
  X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(avcodec_alloc_context3)                 \
  X(avcodec_find_decoder) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)         \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)
#define ORVELL_AVFORMAT_FUNCTIONS(X)                                                                \
  X(av_find_best_stream) X(av_guess_frame_rate) X(av_read_frame) X(av_seek_frame)                   \
  X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)                    \
  X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)

// Gives "lib" plus the name plus ".so." plus the header's major version, stringified at compile
// time.
#define ORVELL_FFMPEG_SONAME(name, major) "lib" #name ".so." AV_STRINGIFY(major)

struct FfmpegApi {
  // Owns the opened libraries for the life of the api, so the bound function pointers stay valid.
  std::vector<std::unique_ptr<platform::SharedLibrary>> libraries;
  ORVELL_AVUTIL_FUNCTIONS(ORVELL_LIBRARY_POINTER)
  ORVELL_SWRESAMPLE_FUNCTIONS(ORVELL_LIBRARY_POINTER)
  ORVELL_SWSCALE_FUNCTIONS(ORVELL_LIBRARY_POINTER)
  ORVELL_AVCODEC_FUNCTIONS(ORVELL_LIBRARY_POINTER)
  ORVELL_AVFORMAT_FUNCTIONS(ORVELL_LIBRARY_POINTER)
};

// The libraries are opened in the order avutil, swresample, swscale, avcodec, avformat; each later
// bind is guarded by `if (s)`, so the first failure stops the chain and its error is returned.
// Libraries opened before the failure go with `ffmpeg`.
platform::Result<std::unique_ptr<FfmpegApi>> loadFfmpeg() {
  auto ffmpeg = std::make_unique<FfmpegApi>();
  FfmpegApi& api = *ffmpeg;
  // Each library binds its own functions; the ones below it are opened first.
  const auto bind = [&](const char* soname, auto bindAll) -> platform::Status {
    auto opened = platform::SharedLibrary::open(soname);
    if (!opened) return platform::Error{opened.error()};
    platform::SharedLibrary& library = **opened;
    // `library` was taken before the move; the unique_ptr moves but the object keeps its address,
    // so the reference stays good.
    ffmpeg->libraries.push_back(std::move(*opened));
    return bindAll(library);
  };
  platform::Status s = bind(ORVELL_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
                            [&](platform::SharedLibrary& library) -> platform::Status {
                              ORVELL_AVUTIL_FUNCTIONS(ORVELL_LIBRARY_BIND)
                              return {};
                            });
  if (s) s = bind(ORVELL_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
                  [&](platform::SharedLibrary& library) -> platform::Status {
                    ORVELL_SWRESAMPLE_FUNCTIONS(ORVELL_LIBRARY_BIND)
                    return {};
                  });
  if (s) s = bind(ORVELL_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                  [&](platform::SharedLibrary& library) -> platform::Status {
                    ORVELL_SWSCALE_FUNCTIONS(ORVELL_LIBRARY_BIND)
                    return {};
                  });
  if (s) s = bind(ORVELL_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                  [&](platform::SharedLibrary& library) -> platform::Status {
                    ORVELL_AVCODEC_FUNCTIONS(ORVELL_LIBRARY_BIND)
                    return {};
                  });
  if (s) s = bind(ORVELL_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
                  [&](platform::SharedLibrary& library) -> platform::Status {
                    ORVELL_AVFORMAT_FUNCTIONS(ORVELL_LIBRARY_BIND)
                    return {};
                  });
  if (!s) return platform::Error{s.error()};
  return ffmpeg;
}

// The libraries once loaded, or why they cannot be (thread-safe: the fuzzer and the benchmark
// open readers from their own threads).
const platform::Result<std::unique_ptr<FfmpegApi>>& ffmpeg() {
  // A function-local static is initialised once even with concurrent callers; a failure is kept as
  // well, so a missing library is not tried again in this run.
  static const platform::Result<std::unique_ptr<FfmpegApi>> loaded = loadFfmpeg();
  return loaded;
}

// The loaded libraries; only reached once a reader exists, which needed them.
const FfmpegApi& ff() { return **ffmpeg(); }

}  // namespace

// Both open functions call this first, so ff() is reached only once the load has succeeded.
platform::Status MovieReader::available() {
  const auto& loaded = ffmpeg();
  if (!loaded) return platform::Error{platform::unavailable("Video", loaded.error())};
  return {};
}

namespace {

std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff().av_strerror(code, text, sizeof text);
  return text;
}

// The bytes of an in-memory movie, read through a custom AVIO context.
struct MemorySource {
  const std::uint8_t* data = nullptr;
  std::int64_t size = 0;
  std::int64_t position = 0;

  // Copies up to `wanted` bytes from the current position and reports the end as AVERROR_EOF
  // rather than 0. Example: size 100, position 90, wanted 32768 copies 10 bytes, and the next call
  // gives EOF.
  static int read(void* opaque, std::uint8_t* buffer, int wanted) {
    auto* m = static_cast<MemorySource*>(opaque);
    std::int64_t left = m->size - m->position;
    if (left <= 0) return AVERROR_EOF;
    int n = static_cast<int>(std::min<std::int64_t>(left, wanted));
    std::memcpy(buffer, m->data + m->position, static_cast<std::size_t>(n));
    m->position += n;
    return n;
  }
  // AVSEEK_FORCE is masked off because only the whence matters here, and AVSEEK_SIZE asks for the
  // total size. A target equal to the size is accepted, after which reads give EOF. Example: size
  // 100, SEEK_END with offset -10 moves to 90.
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return m->size;
    std::int64_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->size : 0;
    std::int64_t target = base + offset;
    if (target < 0 || target > m->size) return AVERROR(EINVAL);
    m->position = target;
    return target;
  }
};

}  // namespace

// All the FFmpeg state of one reader. A partly built Impl left by a failed open is destroyed the
// same way as a complete one.
struct MovieReader::Impl {
  MemorySource memory;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // What the resampler was made for: a damaged stream can change the sound's format mid-way.
  AVChannelLayout resamplerLayout{};
  int resamplerFormat = -1;
  int resamplerRate = 0;
  AVPacket* packet = nullptr;
  AVFrame* decoded = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  // Bound on the packets read by one step call, and by the frame count in start.
  std::int64_t maxPackets = 0;
  int outWidth = 0;
  int outHeight = 0;
  std::int64_t videoStart = 0;     // pts of the first picture, in the video stream's time base
  double startSeconds = 0;         // the same in seconds
  std::int64_t nextIndex = 0;      // used when a picture has no time stamp
  std::int64_t skipBefore = 0;     // pictures before this frame are dropped (after a seek)
  double soundFrom = 0;            // sound before this time (seconds from the start) is dropped
  bool drained = false;
  std::deque<MovieFrame> pictures;  // converted pictures not yet handed out

  // The format context is closed before the custom AVIO context it reads through. The buffer is
  // freed through io->buffer because the context may have replaced the one it was given.
  ~Impl() {
    ff().av_frame_free(&decoded);
    ff().av_packet_free(&packet);
    ff().swr_free(&resampler);
    ff().av_channel_layout_uninit(&resamplerLayout);
    ff().sws_freeContext(scaler);
    ff().avcodec_free_context(&video);
    ff().avcodec_free_context(&audio);
    if (format) ff().avformat_close_input(&format);
    if (io) {
      ff().av_freep(&io->buffer);
      ff().avio_context_free(&io);
    }
  }
};

namespace {

// Back to the first byte where the format allows it (a time seek to 0 in a system stream can
// land a group of pictures late), else to the first time stamp.
int rewind(MovieReader::Impl& m) {
  // Returns 0 after a byte seek, or else the result of the time seek, which is negative on
  // failure.
  if (!(m.format->iformat->flags & AVFMT_NO_BYTE_SEEK) && ff().av_seek_frame(m.format, -1, 0, AVSEEK_FLAG_BYTE) >= 0) return 0;
  return ff().av_seek_frame(m.format, m.videoIndex, m.videoStart, AVSEEK_FLAG_BACKWARD);
}

}  // namespace

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieReader::~MovieReader() = default;

platform::Result<std::unique_ptr<MovieReader>> MovieReader::openFile(const std::string& path) {
  return openFile(path, Limits{});
}

// Every early return frees impl through its unique_ptr.
platform::Result<std::unique_ptr<MovieReader>> MovieReader::openFile(const std::string& path, const Limits& limits) {
  if (platform::Status s = available(); !s) return platform::Error{s.error()};
  auto impl = std::make_unique<Impl>();
  int rc = ff().avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr);
  if (rc < 0) return platform::Error{"cannot open the movie " + path + ": " + avText(rc)};
  // Ownership passes to the reader before start, so a failing start still frees everything through
  // the reader's destructor.
  std::unique_ptr<MovieReader> reader(new MovieReader(std::move(impl)));
  if (platform::Status s = reader->start(path, limits); !s) return platform::Error{s.error()};
  return reader;
}

platform::Result<std::unique_ptr<MovieReader>> MovieReader::openMemory(std::span<const std::uint8_t> bytes,
                                                                       const Limits& limits) {
  if (platform::Status s = available(); !s) return platform::Error{s.error()};
  auto impl = std::make_unique<Impl>();
  impl->memory = {bytes.data(), static_cast<std::int64_t>(bytes.size()), 0};
  // The buffer comes from av_malloc because the AVIO context takes it over. The context is
  // read-only: its write flag is 0 and it has no write callback.
  constexpr int kBufferSize = 32768;
  auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kBufferSize));
  if (!buffer) return platform::Error{"out of memory"};
  impl->io = ff().avio_alloc_context(buffer, kBufferSize, 0, &impl->memory, MemorySource::read, nullptr, MemorySource::seek);
  if (!impl->io) {
    ff().av_free(buffer);
    return platform::Error{"out of memory"};
  }
  impl->format = ff().avformat_alloc_context();
  impl->format->pb = impl->io;
  // With the custom-IO flag, closing the input leaves io alone, and Impl's destructor frees it.
  impl->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  int rc = ff().avformat_open_input(&impl->format, nullptr, nullptr, nullptr);
  if (rc < 0) {
    impl->format = nullptr;  // freed by the failed open
    return platform::Error{"cannot read the movie: " + avText(rc)};
  }
  std::unique_ptr<MovieReader> reader(new MovieReader(std::move(impl)));
  if (platform::Status s = reader->start("the movie", limits); !s) return platform::Error{s.error()};
  return reader;
}

platform::Status MovieReader::start(const std::string& name, const Limits& limits) {
  // Damaged packets are handled here; the library's own complaints would only clutter the
  // terminal.
  ff().av_log_set_level(AV_LOG_QUIET);
  Impl& m = *impl_;
  // Kept in Impl because step enforces the same limit on every call.
  m.maxPackets = limits.maxPackets;
  // A damaged stream can make the probe read without end; it reads no more than this.
  m.format->probesize = 4 << 20;
  // Stream analysis is also capped at five seconds of stream time.
  m.format->max_analyze_duration = 5 * AV_TIME_BASE;
  int rc = ff().avformat_find_stream_info(m.format, nullptr);
  if (rc < 0) return platform::Error{"cannot read the streams of " + name + ": " + avText(rc)};
  m.videoIndex = ff().av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m.videoIndex < 0) return platform::Error{name + " has no picture"};
  AVStream* vs = m.format->streams[m.videoIndex];
  const AVCodec* videoCodec = ff().avcodec_find_decoder(vs->codecpar->codec_id);
  if (!videoCodec) return platform::Error{name + ": its picture is in a form this program cannot decode"};
  if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0 || vs->codecpar->width > limits.maxSide ||
      vs->codecpar->height > limits.maxSide)
    return platform::Error{name + ": its picture size " + std::to_string(vs->codecpar->width) + "x" +
                           std::to_string(vs->codecpar->height) + " is not acceptable"};
  m.video = ff().avcodec_alloc_context3(videoCodec);
  if (!m.video || ff().avcodec_parameters_to_context(m.video, vs->codecpar) < 0)
    return platform::Error{name + ": cannot set up the picture decoder"};
  // With a thread count of 1, decoding runs on the calling thread only.
  m.video->thread_count = 1;
  if ((rc = ff().avcodec_open2(m.video, videoCodec, nullptr)) < 0)
    return platform::Error{name + ": cannot open the picture decoder: " + avText(rc)};

  // The sound stream is the best one related to the chosen picture stream.
  m.audioIndex = ff().av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, m.videoIndex, nullptr, 0);
  if (m.audioIndex >= 0) {
    AVStream* as = m.format->streams[m.audioIndex];
    const AVCodec* audioCodec = ff().avcodec_find_decoder(as->codecpar->codec_id);
    m.audio = audioCodec ? ff().avcodec_alloc_context3(audioCodec) : nullptr;
    // A sound the program cannot decode leaves the movie silent rather than unplayable.
    if (!m.audio || ff().avcodec_parameters_to_context(m.audio, as->codecpar) < 0 ||
        ff().avcodec_open2(m.audio, audioCodec, nullptr) < 0 || as->codecpar->sample_rate <= 0) {
      ff().avcodec_free_context(&m.audio);
      m.audioIndex = -1;
    }
  }

  m.packet = ff().av_packet_alloc();
  m.decoded = ff().av_frame_alloc();
  if (!m.packet || !m.decoded) return platform::Error{"out of memory"};

  // A guessed rate of 30000/1001 gives about 29.97. A rate that is unknown or outside 1 to 1000
  // falls back to 25.
  AVRational rate = ff().av_guess_frame_rate(m.format, vs, nullptr);
  info_.width = vs->codecpar->width;
  info_.height = vs->codecpar->height;
  info_.framesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
  if (info_.framesPerSecond < 1 || info_.framesPerSecond > 1000) info_.framesPerSecond = 25.0;
  info_.hasAudio = m.audioIndex >= 0;
  // A missing start time counts as 0. startSeconds makes sound time stamps relative to the first
  // picture.
  m.videoStart = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
  m.startSeconds = static_cast<double>(m.videoStart) * av_q2d(vs->time_base);
  m.outWidth = info_.width;
  m.outHeight = info_.height;

  // The length in frames: counting the picture packets is exact where the headers only estimate
  // (an MPEG system stream has no frame count), and reads without decoding.
  std::int64_t counted = 0;
  if (limits.countFrames) {
    std::int64_t packets = 0;
    // The counter goes past maxPackets only when the test itself ended the loop. Example: with
    // maxPackets 3 and a file of 2 packets, the loop ends on a failed read with the counter at 3,
    // which passes.
    while (packets++ < m.maxPackets && ff().av_read_frame(m.format, m.packet) >= 0) {
      if (m.packet->stream_index == m.videoIndex) ++counted;
      ff().av_packet_unref(m.packet);
    }
    if (packets > m.maxPackets) return platform::Error{name + ": too many packets"};
    // The count read the whole file, so the reader must go back before any decoding.
    if (rewind(m) < 0)
      return platform::Error{name + ": cannot return to its start"};
  }
  // Order of trust: counted packets, then the header's frame count, then duration times rate.
  // Example: a duration of 10 * AV_TIME_BASE at 25 fps gives 250.
  if (counted > 0) {
    info_.frameCount = counted;
  } else if (vs->nb_frames > 0) {
    info_.frameCount = vs->nb_frames;
  } else if (m.format->duration > 0) {
    info_.frameCount = std::llround(static_cast<double>(m.format->duration) / AV_TIME_BASE * info_.framesPerSecond);
  }
  if (info_.frameCount <= 0) return platform::Error{name + " holds no pictures"};
  return {};
}

void MovieReader::setOutputSize(int width, int height) {
  // Sizes outside 1..8192 keep the previous size. A new size applies from the next picture
  // converted, because the scaler is fetched again for each picture.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
  impl_->outWidth = width;
  impl_->outHeight = height;
}

std::int64_t MovieReader::soundSampleOfFrame(std::int64_t frame) const {
  // Example: frame 50 at 25 fps is 2 seconds, so the result is 2 * kAudioRate, rounded.
  return std::llround(static_cast<double>(frame) / info_.framesPerSecond * kAudioRate);
}

platform::Status MovieReader::seekToFrame(std::int64_t frame) {
  Impl& m = *impl_;
  // Clamped to 0..frameCount-1. With a frame count of 0 this gives 0.
  frame = std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, info_.frameCount - 1));
  AVStream* vs = m.format->streams[m.videoIndex];
  const double seconds = static_cast<double>(frame) / info_.framesPerSecond;
  // Seeking by time in a system stream lands near the time, not always before it: the first
  // picture after the seek is checked, and the seek goes further back until it lands before
  // the frame, at worst at the start of the file. The pictures up to the frame are then decoded
  // and dropped.
  const double backoffs[] = {0.0, 1.0, 4.0, 16.0, -1.0};
  // Each pass seeks that many seconds before the target. -1, or a time at or before 0, means the
  // start of the file.
  for (double back : backoffs) {
    bool fromStart = back < 0 || seconds - back <= 0;
    int rc = -1;
    if (!fromStart) {
      // Seconds to stream time-base units from the first picture. Example: frame 100 at 25 fps is
      // 4 s, backed off 1 s to 3 s, which with a 1/90000 time base and videoStart 0 gives 270000.
      std::int64_t target = m.videoStart + std::llround((seconds - back) / av_q2d(vs->time_base));
      rc = ff().av_seek_frame(m.format, m.videoIndex, target, AVSEEK_FLAG_BACKWARD);
    }
    // A failed time seek falls back to the start, and fromStart makes this pass final.
    if (rc < 0) {
      fromStart = true;
      rc = rewind(m);
      if (rc < 0) return platform::Error{"cannot seek to frame " + std::to_string(frame)};
    }
    // Decoders, resampler and queued pictures are cleared so nothing from before the seek comes
    // out.
    ff().avcodec_flush_buffers(m.video);
    if (m.audio) ff().avcodec_flush_buffers(m.audio);
    if (m.resampler) ff().swr_free(&m.resampler);
    m.pictures.clear();
    m.drained = false;
    m.skipBefore = 0;
    m.nextIndex = 0;
    // takeSound drops the samples that fall before this time.
    m.soundFrom = seconds;
    MovieFrame first;
    // Sound is switched off for the probe so that finding the first picture decodes no sound; the
    // caller's setting is restored afterwards.
    bool wanted = audioWanted_;
    audioWanted_ = false;
    platform::Result<Step> step = Step::nothing;
    // At most 4096 steps are taken looking for the first picture after the seek.
    for (int i = 0; i < 4096; ++i) {
      step = this->step(&first, nullptr);
      if (!step || *step == Step::picture || *step == Step::end) break;
    }
    audioWanted_ = wanted;
    if (!step) return platform::Error{step.error()};
    // The seek landed after the frame, so the next, larger backoff is tried. This never happens on
    // a pass from the start.
    if (*step == Step::picture && first.index > frame && !fromStart) continue;
    // skipBefore was 0 during the probe, so `first` was kept. If it is already at or past the
    // frame, it goes to the front and is the next picture step hands out.
    m.skipBefore = frame;
    if (*step == Step::picture && first.index >= frame) m.pictures.push_front(std::move(first));
    return {};
  }
  return platform::Error{"cannot seek to frame " + std::to_string(frame)};
}

namespace {

// Hands each decoded frame of `codec` to `take`; false on a decoding error.
template <typename Take>
bool receiveAll(AVCodecContext* codec, AVFrame* frame, Take take) {
  // EAGAIN means the decoder needs more input and EOF means it is drained; both end the loop as
  // success.
  for (;;) {
    int rc = ff().avcodec_receive_frame(codec, frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    take(frame);
    ff().av_frame_unref(frame);
  }
}

}  // namespace

platform::Result<MovieReader::Step> MovieReader::step(MovieFrame* out, std::vector<std::int16_t>* samples) {
  Impl& m = *impl_;
  auto handOut = [&]() {
    *out = std::move(m.pictures.front());
    m.pictures.pop_front();
    return Step::picture;
  };
  // Queued pictures come out before any reading. Once the decoders are drained, every later call
  // reports the end.
  if (!m.pictures.empty()) return handOut();
  if (m.drained) return Step::end;

  AVStream* vs = m.format->streams[m.videoIndex];
  auto takePicture = [&](AVFrame* f) {
    std::int64_t pts = f->best_effort_timestamp;
    // Example: pts 180000, videoStart 0, time base 1/90000 and 25 fps give 2 s, which is index 50.
    // Without a time stamp the index follows on from the last one.
    std::int64_t index = pts != AV_NOPTS_VALUE
                             ? std::llround(static_cast<double>(pts - m.videoStart) * av_q2d(vs->time_base) *
                                            info_.framesPerSecond)
                             : m.nextIndex;
    m.nextIndex = index + 1;
    // The first picture kept clears skipBefore, so a later picture whose index goes backwards is
    // not dropped.
    if (index < m.skipBefore) return;
    m.skipBefore = 0;
    if (f->width <= 0 || f->height <= 0) return;
    // The cached context is reused while sizes and formats stay the same, and rebuilt when
    // setOutputSize changed them.
    m.scaler = ff().sws_getCachedContext(m.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                    m.outWidth, m.outHeight, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr);
    if (!m.scaler) return;
    MovieFrame picture;
    picture.index = index;
    picture.width = m.outWidth;
    picture.height = m.outHeight;
    // One uint32_t per pixel, with rows outWidth * 4 bytes apart, given to sws_scale as a single
    // plane.
    picture.pixels.assign(static_cast<std::size_t>(m.outWidth) * m.outHeight, 0);
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data()), nullptr, nullptr, nullptr};
    int pitches[4] = {m.outWidth * 4, 0, 0, 0};
    ff().sws_scale(m.scaler, f->data, f->linesize, 0, f->height, planes, pitches);
    // BGR0 leaves the top byte 0; the screen's pixels are XRGB with an opaque top byte.
    for (std::uint32_t& p : picture.pixels) p |= 0xFF000000u;
    m.pictures.push_back(std::move(picture));
  };
  auto takeSound = [&](AVFrame* f) {
    // Sound is converted only when it is wanted and the caller passed a vector.
    if (!audioWanted_ || !samples || f->nb_samples <= 0 || !f->extended_data || !f->extended_data[0]) return;
    // A frame whose format, rate or layout differs from the resampler's forces a new resampler.
    if (m.resampler && (f->format != m.resamplerFormat || f->sample_rate != m.resamplerRate ||
                        ff().av_channel_layout_compare(&f->ch_layout, &m.resamplerLayout) != 0))
      ff().swr_free(&m.resampler);
    if (!m.resampler) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (ff().swr_alloc_set_opts2(&m.resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &f->ch_layout,
                              static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
          ff().swr_init(m.resampler) < 0) {
        ff().swr_free(&m.resampler);
        return;
      }
      // The layout is copied so later frames can be compared against it.
      ff().av_channel_layout_uninit(&m.resamplerLayout);
      if (ff().av_channel_layout_copy(&m.resamplerLayout, &f->ch_layout) < 0) {
        ff().swr_free(&m.resampler);
        return;
      }
      m.resamplerFormat = f->format;
      m.resamplerRate = f->sample_rate;
    }
    // room is the most output samples this frame can give, including any the resampler holds.
    int room = ff().swr_get_out_samples(m.resampler, f->nb_samples);
    if (room <= 0) return;
    std::vector<std::int16_t> converted(static_cast<std::size_t>(room) * kAudioChannels);
    std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
    int got = ff().swr_convert(m.resampler, outPlanes, room, const_cast<const std::uint8_t**>(f->extended_data),
                          f->nb_samples);
    if (got <= 0) return;
    // After a seek the sound starts where the picture does: earlier samples are cut off.
    std::int64_t skip = 0;
    // Example: soundFrom 4.0 and a frame at 3.9 s skip 0.1 * kAudioRate samples, capped at `got`.
    // The first frame that passes clears soundFrom, so later frames are not cut.
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
      AVStream* as = m.format->streams[m.audioIndex];
      double t = static_cast<double>(f->best_effort_timestamp) * av_q2d(as->time_base) - m.startSeconds;
      if (t < m.soundFrom) skip = std::min<std::int64_t>(got, std::llround((m.soundFrom - t) * kAudioRate));
    }
    if (skip < got) {
      m.soundFrom = 0;
      samples->insert(samples->end(), converted.begin() + skip * kAudioChannels,
                      converted.begin() + static_cast<std::ptrdiff_t>(got) * kAudioChannels);
    }
  };

  std::int64_t packets = 0;
  for (;;) {
    // Bounds the packets read by one call, so a stream of unusable packets ends in an error.
    if (packets++ >= m.maxPackets) return platform::Error{"too many packets without a picture or sound"};
    int rc = ff().av_read_frame(m.format, m.packet);
    // At the end only the picture decoder is flushed; sound still held by the decoders is not
    // taken.
    if (rc < 0) {
      // The end: what the decoders still hold comes out.
      m.drained = true;
      ff().avcodec_send_packet(m.video, nullptr);
      receiveAll(m.video, m.decoded, takePicture);
      if (!m.pictures.empty()) return handOut();
      return Step::end;
    }
    bool isVideo = m.packet->stream_index == m.videoIndex;
    // When sound is not wanted, its packets are dropped undecoded, like packets of other streams.
    bool isAudio = m.audio && m.packet->stream_index == m.audioIndex && audioWanted_;
    if (!isVideo && !isAudio) {
      ff().av_packet_unref(m.packet);
      continue;
    }
    // The caller's vector is appended to, so its size before this packet shows whether sound was
    // added.
    std::size_t soundBefore = samples ? samples->size() : 0;
    AVCodecContext* codec = isVideo ? m.video : m.audio;
    rc = ff().avcodec_send_packet(codec, m.packet);
    ff().av_packet_unref(m.packet);
    // A damaged packet is skipped as players do; the decoder resynchronises on the next one.
    if (rc < 0 && rc != AVERROR(EAGAIN)) return Step::nothing;
    bool ok = isVideo ? receiveAll(codec, m.decoded, takePicture) : receiveAll(codec, m.decoded, takeSound);
    // A decoding error is reported as nothing, and the next call goes on with the next packet.
    if (!ok) return Step::nothing;
    if (!m.pictures.empty()) return handOut();
    if (samples && samples->size() > soundBefore) return Step::sound;
    return Step::nothing;
  }
}

}  // namespace media
