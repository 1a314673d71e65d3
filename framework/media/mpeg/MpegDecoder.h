// The MPEG-1 audio Layer I and II decoder (with the Layer II and Layer I frames of MPEG-2 at
// the lower sampling frequencies), at full, half or quarter bandwidth.
//
// The caller owns the decoder and everything it decodes with: several decoders may work at the
// same time on different threads. A decoder is configured once with a configuration word and
// then fed one frame at a time; it finds the frame sync itself, so garbage before a frame is
// skipped, and it never reads outside the bytes it is given.
#pragma once

#include "framework/media/mpeg/MpegFrameHeader.h"
#include "framework/media/mpeg/MpegSynthesis.h"

#include <cstddef>
#include <cstdint>

namespace media {

// The decoder's answers. The numbers are the program's error codes.
enum class MpegStatus : int {
  ok = 0,
  noSync = 131,            // no frame sync in the input
  emphasisIgnored = 133,   // the stream asks for de-emphasis, which is not applied; once per
                           // decoder, and the frame is decoded all the same
  crcMismatch = 134,       // the frame's check failed; it is skipped
  badState = 135,          // the decoder is not configured (or was released)
  badConfiguration = 136,  // the configuration word (or the output buffer) is unusable
  headerRejected = 137,    // not a Layer I or II frame, or not of the stream's first kind
  frameTruncated = 138,    // the frame's data ran out
};

struct MpegDecodeResult {
  MpegStatus status = MpegStatus::ok;
  std::size_t frameStart = 0;  // offset of the frame's sync in the input
  std::size_t consumed = 0;    // input bytes used or skipped; drop them before the next call
  std::size_t produced = 0;    // output bytes written
  bool needMoreInput = false;  // the frame is not complete in the input: call again with more
                               // bytes, or drop the rest at the end of the stream
  bool decoded() const { return status == MpegStatus::ok || status == MpegStatus::emphasisIgnored; }
};

class MpegDecoder {
 public:
  // Configuration word.
  static constexpr std::uint32_t kChannelMask = 0x3;          // output channels, 1 or 2
  static constexpr std::uint32_t kQuarterBandwidth = 0x800;   // 8 sub-bands, a quarter of the rate
  static constexpr std::uint32_t kHalfBandwidth = 0x1000;     // 16 sub-bands, half the rate
  static constexpr std::uint32_t kFullBandwidth = 0x2000;     // 32 sub-bands
  static constexpr std::uint32_t kSixteenBit = 0x10000;       // else 8-bit unsigned samples
  static constexpr std::uint32_t kForceStereoQuarter = 0x40000;  // two channels at quarter bandwidth
  static constexpr std::uint32_t kIntegerArithmetic = 0x80000;   // quarter bandwidth only

  // The word for a quality divisor (1, 2 or 4; anything else gives a word `configure` refuses).
  static std::uint32_t configWord(int channels, int quality, bool sixteenBit, bool integer = false);

  MpegDecoder() = default;
  ~MpegDecoder();
  MpegDecoder(const MpegDecoder&) = delete;
  MpegDecoder& operator=(const MpegDecoder&) = delete;

  // Sets the output up and forgets the stream; `badConfiguration` for an unusable word.
  MpegStatus configure(std::uint32_t config);
  // Leaves the decoder unconfigured: further decoding answers `badState`.
  void release();
  // Forgets the synthesis history (after a seek), keeping the stream and the configuration.
  void restart();
  // Takes the stream's kind (layer, bit rate, sampling frequency) from `header` instead of from
  // the first frame decoded, so that a false sync in leading garbage cannot fix a wrong kind.
  void expectStream(const MpegFrameHeader& header);

  // Decodes the first frame found in `input` into `output`.
  MpegDecodeResult decodeFrame(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                               std::size_t capacity);

  bool configured() const { return stamp_ == kStamp; }
  int outputChannels() const { return channels_; }
  int bands() const { return synthesis_.bands(); }
  int qualityDivisor() const { return 32 / synthesis_.bands(); }
  int bytesPerSample() const { return sixteenBit_ ? 2 : 1; }
  bool integerArithmetic() const { return synthesis_.integer(); }
  // Output of one frame of the given layer.
  std::size_t outputBytesPerFrame(int layer) const;

 private:
  // Marks a configured decoder; a sanity check that a released or never configured decoder is
  // not used, answering `badState`.
  static constexpr std::uint32_t kStamp = 0x2BEF00D;

  // Read a frame's allocation, scale factors and samples into `samples` (sub-bands beyond the
  // bandwidth are read past, not requantised); `crcMismatch` or `frameTruncated` on failure.
  template <typename Sample>
  MpegStatus readLayer1(const MpegFrameHeader& header, const std::uint8_t* frame, std::size_t frameBytes,
                        Sample (*samples)[32][36]);
  template <typename Sample>
  MpegStatus readLayer2(const MpegFrameHeader& header, const std::uint8_t* frame, std::size_t frameBytes,
                        Sample (*samples)[32][36]);
  template <typename Sample>
  std::size_t synthesizeFrame(const MpegFrameHeader& header, int blocks, Sample (*samples)[32][36],
                              std::uint8_t* output);
  bool crcMatches(const std::uint8_t* frame, std::size_t checkedBits, std::uint16_t stored) const;

  std::uint32_t stamp_ = 0;
  int channels_ = 2;
  bool sixteenBit_ = true;
  bool haveStream_ = false;
  bool emphasisReported_ = false;
  MpegFrameHeader stream_;
  MpegSynthesis synthesis_;

  // The longest frame: Layer II at 384 kbit/s and 32 kHz, padded.
  static constexpr std::size_t kMaxFrameBytes = 1729;
  static constexpr std::size_t kFramePadding = 4;

  std::uint8_t frame_[kMaxFrameBytes + kFramePadding];
  // Sub-band samples of the frame being decoded: [channel][sub-band][block].
  alignas(16) MpegSynthesis::FloatBlocks floatSamples_[2];
  alignas(16) MpegSynthesis::IntegerBlocks integerSamples_[2];
};

}  // namespace media
