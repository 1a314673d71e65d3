// The four-byte header that starts every MPEG audio frame, the frame sync search and the
// frame's CRC-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace media {

enum class MpegMode : std::uint8_t { stereo = 0, jointStereo = 1, dualChannel = 2, mono = 3 };

struct MpegFrameHeader {
  static constexpr std::size_t kBytes = 4;

  int version = 1;  // 1: MPEG-1; 2: MPEG-2 at the lower sampling frequencies
  int layer = 2;    // 1, 2 or 3 (Layer III is recognised but not decoded)
  bool hasCrc = false;
  int bitrateIndex = 0;
  int sampleRateIndex = 0;
  bool padding = false;
  MpegMode mode = MpegMode::stereo;
  int modeExtension = 0;
  bool copyright = false;
  bool original = false;
  int emphasis = 0;

  // Reads a header; nothing when the bytes are not one (no sync, reserved layer, bit-rate index
  // 15 or sampling-frequency index 3).
  static std::optional<MpegFrameHeader> parse(const std::uint8_t* bytes);

  // Whether the decoder handles frames of this kind: Layer I or II at a listed bit rate (free
  // format has no frame length in its header, so it is refused).
  bool decodable() const { return (layer == 1 || layer == 2) && bitrateIndex != 0; }

  int bitrate() const;     // bits per second; 0 for free format
  int sampleRate() const;  // Hz
  int channels() const { return mode == MpegMode::mono ? 1 : 2; }
  int samplesPerFrame() const;
  int frameBytes() const;      // this frame's length, header included
  int maxFrameBytes() const;   // the length of a padded frame of this kind
  // The sub-band where joint stereo starts sharing samples between the channels; 32 otherwise.
  int jointStereoBound() const;
};

// Whether `data` (with `available` bytes) starts with a frame sync: a byte 0xFF followed by a
// byte of at least 0xF0 where the next pair is not a sync itself (so a run of 0xFF bytes
// syncs on its last one).
bool isFrameSync(const std::uint8_t* data, std::size_t available);

// Offset of the first frame sync in `data`, or `size` when there is none.
std::size_t findFrameSync(const std::uint8_t* data, std::size_t size);

// CRC-16 of the MPEG audio frame check (polynomial 0x8005) over `bitCount` bits of `data`
// starting at bit `bitOffset`, most significant bit first, continuing from `crc`.
std::uint16_t mpegCrc16(const std::uint8_t* data, std::size_t bitOffset, std::size_t bitCount,
                        std::uint16_t crc = 0xFFFF);

}  // namespace media
