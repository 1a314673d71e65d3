/*
 * Cuts a stretch of an audio file into a faded MPEG-1 Layer II excerpt. cutExcerpt opens the
 * input, decoder, encoder, muxer and resampler in turn, all owned by a Cut, so any early return
 * frees them and deletes the half-written file. The read loop decodes packets of the chosen
 * stream. take resamples each frame, drops samples before the start, applies the fades and queues
 * samples in a FIFO, and drain hands whole encoder frames from the FIFO to encode, which writes
 * the packets. After the loop, the FIFO's remainder, the encoder's delayed packets and the trailer
 * are written, and the temporary file is renamed into place.
 */
#include "tools/musicdisc/ExcerptCutter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace musicdisc {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kFadeIn = 0.05;
constexpr double kFadeOut = 1.5;

std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Everything one cut holds open, freed whichever way the cut ends.
struct Cut {
  AVFormatContext* in = nullptr;
  AVCodecContext* decoder = nullptr;
  SwrContext* resampler = nullptr;
  AVFormatContext* out = nullptr;
  AVCodecContext* encoder = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::string partial;  // the temporary output until it is put in place
  // Runs on every return from cutExcerpt. partial is set only once the temporary file is open and
  // is cleared after the rename, so the destructor removes a half-written file on failure and
  // nothing on success.
  ~Cut() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (fifo) av_audio_fifo_free(fifo);
    avcodec_free_context(&encoder);
    if (out) {
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
    swr_free(&resampler);
    avcodec_free_context(&decoder);
    avformat_close_input(&in);
    std::error_code ec;
    if (!partial.empty()) std::filesystem::remove(partial, ec);
  }
};

}  // namespace

// Tracks up to 40 s start at 0. Longer ones start a third of the way in, capped so that 30 s still
// fit: 180 s gives min(60, 150) = 60, and 45 s gives min(15, 15) = 15.
double excerptStart(int trackSeconds) {
  if (trackSeconds <= kExcerptSeconds + 10) return 0;
  return std::min(trackSeconds / 3.0, double(trackSeconds - kExcerptSeconds));
}

std::string cutExcerpt(const std::string& input, const std::string& output, double start, double seconds) {
  // Silences FFmpeg's logging for the whole process, not only for this cut.
  av_log_set_level(AV_LOG_QUIET);
  Cut cut;
  if (!cut.packet || !cut.frame) return "out of memory";
  int status = avformat_open_input(&cut.in, input.c_str(), nullptr, nullptr);
  if (status < 0) return "cannot be opened: " + averror(status);
  if ((status = avformat_find_stream_info(cut.in, nullptr)) < 0) return "holds no stream information: " + averror(status);
  const AVCodec* decoderCodec = nullptr;
  const int stream = av_find_best_stream(cut.in, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
  if (stream < 0 || !decoderCodec) return "holds no audio FFmpeg can decode";
  AVStream* audio = cut.in->streams[stream];
  cut.decoder = avcodec_alloc_context3(decoderCodec);
  if (!cut.decoder || avcodec_parameters_to_context(cut.decoder, audio->codecpar) < 0 ||
      avcodec_open2(cut.decoder, decoderCodec, nullptr) < 0)
    return "its audio decoder cannot be opened";

  // The encoder and the container: Layer II in an MPEG-1 system stream.
  const AVCodec* encoderCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!encoderCodec) return "FFmpeg has no MPEG-1 Layer II encoder";
  cut.encoder = avcodec_alloc_context3(encoderCodec);
  cut.encoder->sample_fmt = AV_SAMPLE_FMT_S16;
  cut.encoder->sample_rate = kRate;
  av_channel_layout_default(&cut.encoder->ch_layout, kChannels);
  cut.encoder->bit_rate = 128000;
  cut.encoder->time_base = AVRational{1, kRate};
  cut.encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  const std::string temporary = output + ".part";
  // The "mpeg" muxer writes an MPEG-1 system stream. It is opened on the .part name, so the output
  // path only ever receives a finished file.
  if (avformat_alloc_output_context2(&cut.out, nullptr, "mpeg", temporary.c_str()) < 0 || !cut.out)
    return "FFmpeg has no MPEG-1 system stream muxer";
  cut.out->flags |= AVFMT_FLAG_BITEXACT;
  if (cut.out->oformat->flags & AVFMT_GLOBALHEADER) cut.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((status = avcodec_open2(cut.encoder, encoderCodec, nullptr)) < 0) return "the encoder cannot be opened: " + averror(status);
  AVStream* outStream = avformat_new_stream(cut.out, nullptr);
  if (!outStream || avcodec_parameters_from_context(outStream->codecpar, cut.encoder) < 0) return "the output stream cannot be made";
  outStream->time_base = cut.encoder->time_base;

  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, kChannels);
  AVChannelLayout inLayout = cut.decoder->ch_layout;
  // A decoder that reports no channel order, or no channels, gets the default layout for its
  // channel count, with at least one channel; a count of zero gets mono.
  if (inLayout.nb_channels == 0 || inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&inLayout, std::max(1, cut.decoder->ch_layout.nb_channels));
  if (swr_alloc_set_opts2(&cut.resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &inLayout, cut.decoder->sample_fmt,
                          cut.decoder->sample_rate, 0, nullptr) < 0 ||
      swr_init(cut.resampler) < 0)
    return "its audio cannot be resampled";
  // The FIFO holds interleaved S16 stereo and starts with room for one second. It gathers
  // resampled samples until a whole encoder frame is ready.
  cut.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, kChannels, kRate);

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
  if ((status = avio_open(&cut.out->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0)
    return "cannot write " + temporary + ": " + averror(status);
  cut.partial = temporary;
  if ((status = avformat_write_header(cut.out, nullptr)) < 0) return "the stream header cannot be written: " + averror(status);

  if (start > 0) {
    const std::int64_t target = std::int64_t(start * AV_TIME_BASE);
    // A file that cannot seek is read from the start and the samples before `start` dropped.
    if (avformat_seek_file(cut.in, -1, INT64_MIN, target, target, 0) >= 0) avcodec_flush_buffers(cut.decoder);
  }
  // All three values count output samples at 44100 Hz: a 30 s cut from 60 s keeps 1323000 samples
  // after skipping 2646000. position stays -1 until the first decoded frame sets it.
  const std::int64_t wanted = std::int64_t(seconds * kRate);
  const std::int64_t skipUntil = std::int64_t(start * kRate);  // in output samples from the track's start
  std::int64_t position = -1;  // output samples from the track's start, of the next sample
  std::int64_t kept = 0;
  std::int64_t encoded = 0;
  std::vector<std::int16_t> samples;

  // Sends one frame, or null to flush, and writes every packet the encoder hands back, with its
  // timestamps rescaled to the stream. EAGAIN and end-of-stream only mean the encoder has nothing
  // more for now, so they are not errors.
  auto encode = [&](AVFrame* f) -> std::string {
    if ((status = avcodec_send_frame(cut.encoder, f)) < 0) return "cannot be encoded: " + averror(status);
    while ((status = avcodec_receive_packet(cut.encoder, cut.packet)) >= 0) {
      av_packet_rescale_ts(cut.packet, cut.encoder->time_base, outStream->time_base);
      cut.packet->stream_index = outStream->index;
      if ((status = av_interleaved_write_frame(cut.out, cut.packet)) < 0) return "cannot be written: " + averror(status);
    }
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? std::string() : "cannot be encoded: " + averror(status);
  };
  auto drain = [&](bool all) -> std::string {
    const int frameSize = cut.encoder->frame_size;
    // With all false, only whole frames of frame_size samples leave the FIFO; with all true, the
    // remainder goes too, padded. pts counts the samples encoded so far, which matches the 1/44100
    // time base.
    while (av_audio_fifo_size(cut.fifo) >= frameSize || (all && av_audio_fifo_size(cut.fifo) > 0)) {
      AVFrame* f = av_frame_alloc();
      f->nb_samples = frameSize;
      f->format = AV_SAMPLE_FMT_S16;
      f->sample_rate = kRate;
      av_channel_layout_copy(&f->ch_layout, &stereo);
      if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return "out of memory";
      }
      const int got = av_audio_fifo_read(cut.fifo, reinterpret_cast<void**>(f->data), frameSize);
      // The last frame is padded with silence: the encoder takes whole frames.
      if (got < frameSize)
        std::fill(reinterpret_cast<std::int16_t*>(f->data[0]) + got * kChannels,
                  reinterpret_cast<std::int16_t*>(f->data[0]) + frameSize * kChannels, std::int16_t(0));
      f->pts = encoded;
      encoded += frameSize;
      std::string failed = encode(f);
      av_frame_free(&f);
      if (!failed.empty()) return failed;
    }
    return {};
  };
  // Resampled samples: drop those before the start, keep up to `wanted`, fade the ends.
  auto take = [&](const std::uint8_t** data, int count) -> std::string {
    const int room = swr_get_out_samples(cut.resampler, count);
    if (room <= 0) return {};
    samples.resize(std::size_t(room) * kChannels);
    std::uint8_t* outData[1] = {reinterpret_cast<std::uint8_t*>(samples.data())};
    const int made = swr_convert(cut.resampler, outData, room, data, count);
    if (made < 0) return "its audio cannot be resampled";
    // Each resampled sample advances position. Samples before skipUntil are dropped, and once kept
    // reaches wanted the rest are ignored. Gain is the smallest of 1, the time since the first
    // kept sample over 0.05 s, and the time left over 1.5 s. So the first sample has gain 0, full
    // level is reached after 2205 samples, and the last 66150 samples of the cut fall towards 0.
    for (int i = 0; i < made && kept < wanted; ++i, ++position) {
      if (position < skipUntil) continue;
      const double t = double(kept) / kRate;
      const double left = double(wanted - kept) / kRate;
      const double gain = std::min({1.0, t / kFadeIn, left / kFadeOut});
      std::int16_t frame[kChannels];
      for (int c = 0; c < kChannels; ++c) frame[c] = std::int16_t(samples[std::size_t(i) * kChannels + std::size_t(c)] * gain);
      void* planes[1] = {frame};
      av_audio_fifo_write(cut.fifo, planes, 1);
      ++kept;
    }
    return drain(false);
  };

  bool ended = false;
  while (!ended && kept < wanted) {
    status = av_read_frame(cut.in, cut.packet);
    // At the end of input, a null packet flushes the decoder, and the inner loop below still
    // collects its last frames before the outer loop ends.
    if (status < 0) {
      ended = true;
      avcodec_send_packet(cut.decoder, nullptr);
    } else if (cut.packet->stream_index != stream) {
      av_packet_unref(cut.packet);
      continue;
    } else {
      status = avcodec_send_packet(cut.decoder, cut.packet);
      av_packet_unref(cut.packet);
      // EAGAIN falls through so that the frames already waiting are received.
      if (status < 0 && status != AVERROR(EAGAIN)) continue;  // a damaged packet: go on with the next
    }
    while (avcodec_receive_frame(cut.decoder, cut.frame) >= 0) {
      // Only the first decoded frame sets position: its timestamp less the stream's start time,
      // rescaled to 44100 Hz and floored at 0. Later frames follow on by counting samples. A frame
      // without a timestamp counts as the track's start.
      if (position < 0) {
        // Where the first decoded frame sits in the track, in output samples.
        const std::int64_t pts = cut.frame->best_effort_timestamp;
        position = pts == AV_NOPTS_VALUE ? 0
                                         : std::max<std::int64_t>(0, av_rescale_q(pts - (audio->start_time == AV_NOPTS_VALUE ? 0 : audio->start_time),
                                                                                 audio->time_base, AVRational{1, kRate}));
      }
      std::string failed = take(const_cast<const std::uint8_t**>(cut.frame->extended_data), cut.frame->nb_samples);
      av_frame_unref(cut.frame);
      if (!failed.empty()) return failed;
    }
  }
  // A file that ends before start, or that has no decodable audio, keeps nothing; the Cut then
  // removes the partial file.
  if (kept == 0) return "holds no audio to cut";
  if (std::string failed = drain(true); !failed.empty()) return failed;
  if (std::string failed = encode(nullptr); !failed.empty()) return failed;
  if ((status = av_write_trailer(cut.out)) < 0) return "cannot be finished: " + averror(status);
  avio_closep(&cut.out->pb);
  std::filesystem::rename(temporary, output, ec);
  if (ec) return "cannot be put in place as " + output;
  cut.partial.clear();
  return {};
}

}  // namespace musicdisc
