// Helpers shared by the MPEG tests: the conformance streams, whole-stream decoding, signal
// measures and a writer of MPEG-1 system streams around a bare audio stream.
#pragma once

#include "framework/media/mpeg/MpegDecoder.h"
#include "framework/media/mpeg/MpegTicks.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace mpegtest {

// Polls `done` for up to `bound`: the bound only keeps a broken build from hanging, it is never
// what a test checks.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

using Bytes = std::vector<std::uint8_t>;

inline std::string testdata(const std::string& name) { return std::string(ORVELL_TESTDATA_DIR) + "/mpeg/" + name; }

inline Bytes readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ConformanceStream {
  const char* name;
  int channels;
  int sampleRate;
  int layer;
  int frames;
  bool crc;
};

// The compliance streams and what their headers say.
inline const std::vector<ConformanceStream>& conformanceStreams() {
  static const std::vector<ConformanceStream> streams = {
      {"l1-fl1", 2, 32000, 1, 49, true},   {"l1-fl2", 2, 44100, 1, 49, true},  {"l1-fl3", 2, 48000, 1, 49, true},
      {"l1-fl4", 1, 32000, 1, 49, false},  {"l1-fl5", 2, 48000, 1, 49, true},  {"l1-fl6", 2, 44100, 1, 49, true},
      {"l1-fl7", 2, 44100, 1, 63, true},   {"l1-fl8", 2, 44100, 1, 49, false}, {"l2-fl10", 2, 32000, 2, 49, true},
      {"l2-fl11", 2, 44100, 2, 49, true},  {"l2-fl12", 2, 48000, 2, 49, true}, {"l2-fl13", 1, 32000, 2, 49, false},
      {"l2-fl14", 2, 48000, 2, 16, true},  {"l2-fl15", 2, 48000, 2, 16, true}, {"l2-fl16", 2, 48000, 2, 63, true},
      {"l2-test32", 2, 24000, 2, 63, false},
  };
  return streams;
}

struct Decoded {
  Bytes pcm;  // as the decoder wrote it
  int frames = 0;
  std::vector<media::MpegStatus> errors;

  std::vector<std::int16_t> samples16() const {
    std::vector<std::int16_t> samples(pcm.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
    }
    return samples;
  }
};

// Decodes a whole stream frame by frame, as a player would with all of it buffered.
inline Decoded decodeAll(const Bytes& stream, std::uint32_t config) {
  Decoded result;
  media::MpegDecoder decoder;
  if (decoder.configure(config) != media::MpegStatus::ok) {
    result.errors.push_back(media::MpegStatus::badConfiguration);
    return result;
  }
  Bytes frame(4608 * 2);
  std::size_t position = 0;
  while (position < stream.size()) {
    const auto r = decoder.decodeFrame(stream.data() + position, stream.size() - position, frame.data(), frame.size());
    if (!r.decoded()) result.errors.push_back(r.status);
    if (r.status == media::MpegStatus::emphasisIgnored) result.errors.push_back(r.status);
    if (r.needMoreInput || r.consumed == 0) break;
    position += r.consumed;
    result.pcm.insert(result.pcm.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(r.produced));
    if (r.decoded()) ++result.frames;
  }
  return result;
}

inline std::vector<std::int16_t> toSamples(const Bytes& pcm) {
  std::vector<std::int16_t> samples(pcm.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
  return samples;
}

// PSNR in dB of `a` against `b` over their common length: 10 log10(32767^2 / mean squared error).
inline double psnr(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double squared = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = double(a[i]) - double(b[i]);
    squared += d * d;
  }
  if (n == 0) return 0;
  if (squared == 0) return 200;
  return 10 * std::log10(32767.0 * 32767.0 / (squared / double(n)));
}

// Offsets of the frames of a bare stream, by walking the headers.
inline std::vector<std::size_t> frameOffsets(const Bytes& stream) {
  std::vector<std::size_t> offsets;
  std::size_t position = 0;
  while (position + 4 <= stream.size()) {
    const auto header = media::MpegFrameHeader::parse(stream.data() + position);
    if (!header || header->frameBytes() <= 0) break;
    offsets.push_back(position);
    position += static_cast<std::size_t>(header->frameBytes());
  }
  return offsets;
}

// Writes an MPEG-1 system stream carrying a bare audio stream in packets of stream 0xC0, each
// with the time stamp of the first frame that starts in it.
struct SystemStreamOptions {
  std::size_t payloadPerPacket = 2048;
  std::uint64_t firstTimeStamp = 90000;  // 33-bit clock
  int stuffingBytes = 0;                 // 0xFF bytes at the start of each packet header
  bool bufferFields = true;              // the two STD buffer bytes
  bool decodingStamps = false;           // PTS and DTS instead of PTS alone
  bool videoPackets = false;             // a packet of stream 0xE0 between the audio packets
  bool paddingPackets = false;           // a padding packet between the audio packets
  int packetsPerPack = 2;
  bool endCode = true;
};

inline void putTimeStamp(Bytes& out, int prefix, std::uint64_t stamp) {
  out.push_back(static_cast<std::uint8_t>((prefix << 4) | ((stamp >> 29) & 0x0E) | 1));
  out.push_back(static_cast<std::uint8_t>(stamp >> 22));
  out.push_back(static_cast<std::uint8_t>(((stamp >> 14) & 0xFE) | 1));
  out.push_back(static_cast<std::uint8_t>(stamp >> 7));
  out.push_back(static_cast<std::uint8_t>(((stamp << 1) & 0xFE) | 1));
}

inline void putPackHeader(Bytes& out) {
  const std::uint8_t pack[] = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91};
  out.insert(out.end(), std::begin(pack), std::end(pack));
}

inline void putSystemHeader(Bytes& out, bool listVideo) {
  // Rate bound 7000 (350000 bytes per second), one audio stream (and a video stream).
  const std::uint32_t rateBound = 7000;
  Bytes body = {static_cast<std::uint8_t>(0x80 | (rateBound >> 15)), static_cast<std::uint8_t>(rateBound >> 7),
                static_cast<std::uint8_t>((rateBound << 1) | 1), 0x04, 0xE1, 0xFF,
                0xC0, 0xC0, 0x20};
  if (listVideo) body.insert(body.end(), {0xE0, 0xE0, 0x2E});
  out.insert(out.end(), {0x00, 0x00, 0x01, 0xBB, static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())});
  out.insert(out.end(), body.begin(), body.end());
}

inline Bytes writeSystemStream(const Bytes& audio, const SystemStreamOptions& options = {}) {
  const auto offsets = frameOffsets(audio);
  const auto header = media::MpegFrameHeader::parse(audio.data());
  const std::uint32_t perFrame = media::ticksPerFrame(header->layer, header->sampleRate());
  Bytes out;
  std::size_t frame = 0;
  int packets = 0;
  bool first = true;
  for (std::size_t position = 0; position < audio.size(); position += options.payloadPerPacket) {
    if (packets % options.packetsPerPack == 0) {
      putPackHeader(out);
      if (first) putSystemHeader(out, options.videoPackets);
      first = false;
    }
    ++packets;
    const std::size_t length = std::min(options.payloadPerPacket, audio.size() - position);
    while (frame < offsets.size() && offsets[frame] < position) ++frame;
    const bool stamped = frame < offsets.size() && offsets[frame] < position + length;

    Bytes head(static_cast<std::size_t>(options.stuffingBytes), 0xFF);
    if (options.bufferFields) head.insert(head.end(), {0x40, 0x20});
    if (stamped) {
      const std::uint64_t stamp = options.firstTimeStamp + std::uint64_t{frame} * perFrame;
      putTimeStamp(head, options.decodingStamps ? 3 : 2, stamp);
      if (options.decodingStamps) putTimeStamp(head, 1, stamp);
    } else {
      head.push_back(0x0F);
    }
    const std::size_t packetLength = head.size() + length;
    out.insert(out.end(), {0x00, 0x00, 0x01, 0xC0, static_cast<std::uint8_t>(packetLength >> 8), static_cast<std::uint8_t>(packetLength)});
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), audio.begin() + static_cast<std::ptrdiff_t>(position),
               audio.begin() + static_cast<std::ptrdiff_t>(position + length));

    if (options.videoPackets) {
      // A payload with what looks like audio sync and start codes, to be skipped by length.
      out.insert(out.end(), {0x00, 0x00, 0x01, 0xE0, 0x00, 0x0A, 0x0F, 0xFF, 0xFC, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x00});
    }
    if (options.paddingPackets) {
      out.insert(out.end(), {0x00, 0x00, 0x01, 0xBE, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF});
    }
  }
  if (options.endCode) out.insert(out.end(), {0x00, 0x00, 0x01, 0xB9});
  return out;
}

}  // namespace mpegtest
