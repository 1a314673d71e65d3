#include "framework/media/mpeg/MpegDecoder.h"

#include "framework/media/mpeg/MpegAllocationTables.h"
#include "framework/media/mpeg/MpegBitReader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace media {

namespace {

// Picks the float or integer scale-factor table at compile time; it is indexed by the quantizer's
// factorIndex and then by the 6-bit scale-factor index.
template <typename Sample>
const auto& factorTable() {
  if constexpr (std::is_same_v<Sample, float>) return mpegFloatFactors();
  else return mpegIntegerFactors();
}

// (2 code - levels + 1) * factor: the standard's C (s'' + D) with the scale factor folded in.
template <typename Sample>
Sample dequantize(unsigned code, int levels, Sample factor) {
  // For example, at levels 3 the codes 0, 1 and 2 become -2, 0 and 2; at one level, code 0 becomes
  // 0.
  const int centred = 2 * static_cast<int>(code) - levels + 1;
  if constexpr (std::is_same_v<Sample, float>) {
    return static_cast<float>(centred) * factor;
  } else {
    // The integer factor carries 16 fraction bits: adding 0x8000 before the shift rounds to
    // nearest, and the 64-bit product cannot overflow.
    return static_cast<std::int32_t>((std::int64_t{centred} * factor + 0x8000) >> 16);
  }
}

// Three codes of one Layer II granule: a grouped code carries all three.
void readTriple(MpegBitReader& bits, const MpegQuantizer& q, unsigned codes[3]) {
  // For a grouped code, one read of q.bits indexes a table whose entry packs the three codes, with
  // the first in the low four bits.
  if (q.degroup) {
    const unsigned packed = q.degroup[bits.read(q.bits)];
    codes[0] = packed & 15;
    codes[1] = (packed >> 4) & 15;
    codes[2] = packed >> 8;
  } else {
    codes[0] = bits.read(q.bits);
    codes[1] = bits.read(q.bits);
    codes[2] = bits.read(q.bits);
  }
}

// Writes little-endian 16-bit samples, low byte first, with the right sample straight after the
// left one when there are two channels.
void storeSamples16(const std::int16_t* left, const std::int16_t* right, int count, int channels, std::uint8_t* out) {
  for (int j = 0; j < count; ++j) {
    const auto l = static_cast<std::uint16_t>(left[j]);
    out[0] = static_cast<std::uint8_t>(l);
    out[1] = static_cast<std::uint8_t>(l >> 8);
    out += 2;
    if (channels == 2) {
      const auto r = static_cast<std::uint16_t>(right[j]);
      out[0] = static_cast<std::uint8_t>(r);
      out[1] = static_cast<std::uint8_t>(r >> 8);
      out += 2;
    }
  }
}

// Converts to unsigned 8-bit: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
void storeSamples8(const std::int16_t* left, const std::int16_t* right, int count, int channels, std::uint8_t* out) {
  // An arithmetic shift divides rounding down, so every byte value covers 256 sample values.
  for (int j = 0; j < count; ++j) {
    *out++ = static_cast<std::uint8_t>((left[j] >> 8) + 128);
    if (channels == 2) *out++ = static_cast<std::uint8_t>((right[j] >> 8) + 128);
  }
}

// Only version, layer, bitrate index and sample-rate index must match, so mode, padding and CRC
// use may change between frames.
bool sameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.bitrateIndex == b.bitrateIndex &&
         a.sampleRateIndex == b.sampleRateIndex;
}

}  // namespace

// Any quality other than 1, 2 or 4 sets no bandwidth flag, and configure rejects such a word.
std::uint32_t MpegDecoder::configWord(int channels, int quality, bool sixteenBit, bool integer) {
  std::uint32_t word = static_cast<std::uint32_t>(channels) & kChannelMask;
  if (quality == 1) word |= kFullBandwidth;
  else if (quality == 2) word |= kHalfBandwidth;
  else if (quality == 4) word |= kQuarterBandwidth;
  if (sixteenBit) word |= kSixteenBit;
  if (integer) word |= kIntegerArithmetic;
  return word;
}

MpegDecoder::~MpegDecoder() { stamp_ = 0; }

MpegStatus MpegDecoder::configure(std::uint32_t config) {
  // The stamp is cleared first, so a rejected configuration leaves the decoder refusing frames
  // until a later configure succeeds.
  stamp_ = 0;
  // Exactly one bandwidth flag must be set; a word with none, or with two, matches no case and is
  // rejected.
  const std::uint32_t bandwidth = config & (kQuarterBandwidth | kHalfBandwidth | kFullBandwidth);
  int bands = 0;
  if (bandwidth == kFullBandwidth) bands = 32;
  else if (bandwidth == kHalfBandwidth) bands = 16;
  else if (bandwidth == kQuarterBandwidth) bands = 8;
  if (bands == 0) return MpegStatus::badConfiguration;

  int channels = static_cast<int>(config & kChannelMask);
  // Forced stereo is allowed only at quarter bandwidth (8 bands) and overrides the channel count
  // in the word.
  if (config & kForceStereoQuarter) {
    if (bands != 8) return MpegStatus::badConfiguration;
    channels = 2;
  }
  if (channels != 1 && channels != 2) return MpegStatus::badConfiguration;
  if (!synthesis_.configure(bands, (config & kIntegerArithmetic) != 0)) return MpegStatus::badConfiguration;

  channels_ = channels;
  sixteenBit_ = (config & kSixteenBit) != 0;
  // A new configuration forgets the locked stream, so the next frame that decodes becomes the
  // reference.
  haveStream_ = false;
  emphasisReported_ = false;
  stamp_ = kStamp;
  return MpegStatus::ok;
}

// After release, decodeFrame answers badState until configure succeeds again.
void MpegDecoder::release() {
  stamp_ = 0;
  haveStream_ = false;
}

// Only the synthesis state is reset; the configuration and the locked stream stay as they are.
void MpegDecoder::restart() { synthesis_.reset(); }

// Once locked, frames whose header fails sameStream against this one are rejected.
void MpegDecoder::expectStream(const MpegFrameHeader& header) {
  stream_ = header;
  haveStream_ = true;
}

// For example, Layer II at 32 bands in stereo with 2 bytes per sample needs 36 × 32 × 2 × 2 = 4608
// bytes.
std::size_t MpegDecoder::outputBytesPerFrame(int layer) const {
  const int blocks = layer == 1 ? 12 : 36;
  return static_cast<std::size_t>(blocks * bands() * channels_ * bytesPerSample());
}

bool MpegDecoder::crcMatches(const std::uint8_t* frame, std::size_t checkedBits, std::uint16_t stored) const {
  // The check covers the header's last two bytes and the bits after the stored check word.
  std::uint16_t crc = mpegCrc16(frame, 16, 16);
  // The offsets are in bits: the second run starts at bit 48, after the header and the 16-bit
  // stored word, and continues the first run's CRC.
  crc = mpegCrc16(frame, 48, checkedBits, crc);
  return crc == stored;
}

MpegDecodeResult MpegDecoder::decodeFrame(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                                          std::size_t capacity) {
  MpegDecodeResult result;
  if (stamp_ != kStamp) {
    result.status = MpegStatus::badState;
    return result;
  }

  // findFrameSync returns size when the input holds no sync.
  const std::size_t start = findFrameSync(input, size);
  if (start == size) {
    // Keep a trailing 0xFF: it may be the first half of the next sync.
    result.status = MpegStatus::noSync;
    // For example, 100 bytes ending in 0xFF report 99 consumed.
    result.consumed = (size > 0 && input[size - 1] == 0xFF) ? size - 1 : size;
    return result;
  }
  // A sync with an incomplete header consumes only the bytes before the sync, so the next call
  // sees the header again with more input.
  if (size - start < MpegFrameHeader::kBytes) {
    result.status = MpegStatus::frameTruncated;
    result.consumed = start;
    result.needMoreInput = true;
    return result;
  }
  result.frameStart = start;
  const std::uint8_t* frame = input + start;
  const auto header = MpegFrameHeader::parse(frame);
  // A rejected header consumes one byte past the sync candidate, so the next search starts further
  // on and decoding always makes progress.
  if (!header || !header->decodable() || (haveStream_ && !sameStream(*header, stream_))) {
    result.status = MpegStatus::headerRejected;
    result.consumed = start + 1;
    return result;
  }
  const auto frameBytes = static_cast<std::size_t>(header->frameBytes());
  // kMaxFrameBytes bounds the copy into frame_ below.
  if (frameBytes > kMaxFrameBytes) {
    result.status = MpegStatus::headerRejected;
    result.consumed = start + 1;
    return result;
  }
  if (size - start < frameBytes) {
    result.status = MpegStatus::frameTruncated;
    result.consumed = start;
    result.needMoreInput = true;
    return result;
  }
  // An output buffer that is too small consumes nothing, so the same frame can be retried with a
  // larger buffer.
  if (capacity < outputBytesPerFrame(header->layer)) {
    result.status = MpegStatus::badConfiguration;
    return result;
  }
  // consumed is set before decoding, so a CRC mismatch or a truncated read still passes over this
  // frame.
  result.consumed = start + frameBytes;

  // The bit reader wants zeros after the frame, so that it needs no check per byte.
  std::memcpy(frame_, input + start, frameBytes);
  static_assert(kFramePadding >= MpegBitReader::kPadding);
  std::memset(frame_ + frameBytes, 0, kFramePadding);
  frame = frame_;

  MpegStatus read;
  if (synthesis_.integer()) {
    read = header->layer == 1 ? readLayer1(*header, frame, frameBytes, integerSamples_)
                              : readLayer2(*header, frame, frameBytes, integerSamples_);
  } else {
    read = header->layer == 1 ? readLayer1(*header, frame, frameBytes, floatSamples_)
                              : readLayer2(*header, frame, frameBytes, floatSamples_);
  }
  if (read != MpegStatus::ok) {
    result.status = read;
    return result;
  }

  // The stream is locked only by a frame that decoded without error.
  if (!haveStream_) expectStream(*header);
  const int blocks = header->layer == 1 ? 12 : 36;
  result.produced = synthesis_.integer() ? synthesizeFrame(*header, blocks, integerSamples_, output)
                                         : synthesizeFrame(*header, blocks, floatSamples_, output);
  // Emphasis is reported once per configuration; that frame's samples are still produced, with
  // this status in place of ok.
  if (header->emphasis != 0 && !emphasisReported_) {
    emphasisReported_ = true;
    result.status = MpegStatus::emphasisIgnored;
  }
  return result;
}

template <typename Sample>
MpegStatus MpegDecoder::readLayer1(const MpegFrameHeader& header, const std::uint8_t* frame, std::size_t frameBytes,
                                   Sample (*samples)[32][36]) {
  MpegBitReader bits(frame + MpegFrameHeader::kBytes, frameBytes - MpegFrameHeader::kBytes);
  const auto storedCrc = static_cast<std::uint16_t>(header.hasCrc ? bits.read(16) : 0);
  const int channels = header.channels();
  // Below bound each channel has its own allocation; from bound up, the channels share one
  // allocation and one code per sample (joint stereo).
  const int bound = channels == 2 ? std::min(header.jointStereoBound(), 32) : 32;
  const int bands = synthesis_.bands();

  const MpegQuantizer* quantizers[2][32];
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound) {
      // A null quantizer marks a sub-band with no samples; the later steps test for it.
      for (int ch = 0; ch < channels; ++ch) quantizers[ch][sb] = mpegLayer1Quantizer(bits.read(4));
    } else {
      quantizers[0][sb] = quantizers[1][sb] = mpegLayer1Quantizer(bits.read(4));
    }
  }
  // The CRC covers the allocation bits only, so it is checked before any scale factor is read.
  if (header.hasCrc && !crcMatches(frame, bits.bitPosition() - 16, storedCrc)) return MpegStatus::crcMismatch;

  // A sub-band without samples requantises code 0 at one level with factor 0: silence.
  const auto& table = factorTable<Sample>();
  Sample factors[2][32];
  int levels[2][32];
  for (int sb = 0; sb < 32; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      const MpegQuantizer* q = quantizers[ch][sb];
      // A scale factor is present in the stream only for allocated sub-bands.
      factors[ch][sb] = q ? table[q->factorIndex][bits.read(6)] : Sample{};
      levels[ch][sb] = q ? q->levels : 1;
    }
  }

  // The codes of the sub-bands beyond the bandwidth come last in each block: they are passed
  // over in one step.
  std::size_t skippedPerBlock = 0;
  // For example, at 16 bands the codes of sub-bands 16 to 31 are counted here; from bound up, only
  // one shared code per sub-band is counted.
  for (int sb = bands; sb < 32; ++sb) {
    for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
      if (const MpegQuantizer* q = quantizers[ch][sb]) skippedPerBlock += q->bits;
    }
  }

  // Twelve blocks, one sample per sub-band each; sub-bands at or above bands are never written.
  for (int block = 0; block < 12; ++block) {
    for (int sb = 0; sb < bands; ++sb) {
      if (sb < bound) {
        for (int ch = 0; ch < channels; ++ch) {
          const MpegQuantizer* q = quantizers[ch][sb];
          const unsigned code = q ? bits.read(q->bits) : 0;
          samples[ch][sb][block] = dequantize(code, levels[ch][sb], factors[ch][sb]);
        }
      } else {
        // Joint stereo: one code for both channels, each with its own scale factor.
        const MpegQuantizer* q = quantizers[0][sb];
        const unsigned code = q ? bits.read(q->bits) : 0;
        for (int ch = 0; ch < channels; ++ch) samples[ch][sb][block] = dequantize(code, levels[ch][sb], factors[ch][sb]);
      }
    }
    bits.skip(skippedPerBlock);
  }
  // The zero padding lets the reader run past the frame safely; an overrun marks the frame as
  // truncated.
  return bits.overrun() ? MpegStatus::frameTruncated : MpegStatus::ok;
}

template <typename Sample>
MpegStatus MpegDecoder::readLayer2(const MpegFrameHeader& header, const std::uint8_t* frame, std::size_t frameBytes,
                                   Sample (*samples)[32][36]) {
  MpegBitReader bits(frame + MpegFrameHeader::kBytes, frameBytes - MpegFrameHeader::kBytes);
  const auto storedCrc = static_cast<std::uint16_t>(header.hasCrc ? bits.read(16) : 0);
  // The allocation table follows from the header; sbLimit is how many sub-bands the frame codes at
  // all.
  const MpegLayer2Allocation& allocation = MpegLayer2Allocation::forHeader(header);
  const int channels = header.channels();
  const int limit = allocation.sbLimit;
  const int bound = channels == 2 ? std::min(header.jointStereoBound(), limit) : limit;
  const int bands = synthesis_.bands();
  // Only sub-bands within both the coded limit and the bandwidth are requantised.
  const int requantised = std::min(limit, bands);

  // Zero-initialised, so sub-bands from limit to 31 count as unallocated.
  const MpegQuantizer* quantizers[2][32] = {};
  for (int sb = 0; sb < limit; ++sb) {
    const int width = allocation.allocationBits[sb];
    if (sb < bound) {
      for (int ch = 0; ch < channels; ++ch) quantizers[ch][sb] = allocation.quantizer(sb, bits.read(width));
    } else {
      quantizers[0][sb] = quantizers[1][sb] = allocation.quantizer(sb, bits.read(width));
    }
  }
  // Two selection bits per allocated sub-band and channel follow all the allocations.
  unsigned selection[2][32] = {};
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      if (quantizers[ch][sb]) selection[ch][sb] = bits.read(2);
    }
  }
  if (header.hasCrc && !crcMatches(frame, bits.bitPosition() - 16, storedCrc)) return MpegStatus::crcMismatch;

  // Three scale factors per sub-band, one for each third of the frame; the selection tells
  // which of them are sent and which repeat. A sub-band without samples requantises code 0 at
  // one level with factor 0: silence.
  const auto& table = factorTable<Sample>();
  Sample factors[2][32][3] = {};
  int levels[2][32];
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      const MpegQuantizer* q = quantizers[ch][sb];
      levels[ch][sb] = q ? q->levels : 1;
      if (!q) continue;
      unsigned index[3];
      // For example, selection 1 reads two indexes: the first serves parts 0 and 1, the second
      // part 2.
      switch (selection[ch][sb]) {
        case 0: index[0] = bits.read(6); index[1] = bits.read(6); index[2] = bits.read(6); break;
        case 1: index[0] = index[1] = bits.read(6); index[2] = bits.read(6); break;
        case 2: index[0] = index[1] = index[2] = bits.read(6); break;
        default: index[0] = bits.read(6); index[1] = index[2] = bits.read(6); break;
      }
      for (int part = 0; part < 3; ++part) factors[ch][sb][part] = table[q->factorIndex][index[part]];
    }
  }

  // The codes of the sub-bands beyond the bandwidth come last in each granule: they are passed
  // over in one step.
  std::size_t skippedPerGranule = 0;
  for (int sb = requantised; sb < limit; ++sb) {
    for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
      // A grouped quantizer spends q->bits per granule on three samples, while an ungrouped one
      // spends three times that.
      if (const MpegQuantizer* q = quantizers[ch][sb]) skippedPerGranule += q->degroup ? q->bits : 3u * q->bits;
    }
  }

  // 12 granules of 3 samples make 36. part is granule / 4, so granules 0–3 use the first scale
  // factor, 4–7 the second and 8–11 the third.
  for (int granule = 0; granule < 12; ++granule) {
    const int part = granule >> 2;
    const int first = granule * 3;
    for (int sb = 0; sb < requantised; ++sb) {
      unsigned codes[3] = {0, 0, 0};
      if (sb < bound) {
        for (int ch = 0; ch < channels; ++ch) {
          const MpegQuantizer* q = quantizers[ch][sb];
          // An unallocated sub-band keeps code 0 at level 1 with factor 0, which gives silence.
          if (q) readTriple(bits, *q, codes);
          const Sample factor = factors[ch][sb][part];
          Sample* out = samples[ch][sb] + first;
          for (int i = 0; i < 3; ++i) out[i] = dequantize(codes[i], levels[ch][sb], factor);
        }
      } else {
        const MpegQuantizer* q = quantizers[0][sb];
        if (q) readTriple(bits, *q, codes);
        for (int ch = 0; ch < channels; ++ch) {
          const Sample factor = factors[ch][sb][part];
          Sample* out = samples[ch][sb] + first;
          for (int i = 0; i < 3; ++i) out[i] = dequantize(codes[i], levels[ch][sb], factor);
        }
      }
    }
    bits.skip(skippedPerGranule);
  }
  // Sub-bands the frame does not code, up to the bandwidth, are silent.
  for (int ch = 0; ch < channels; ++ch) {
    // Without this, the synthesis would read stale samples from an earlier frame in these
    // sub-bands.
    for (int sb = requantised; sb < bands; ++sb) std::fill_n(samples[ch][sb], 36, Sample{});
  }
  return bits.overrun() ? MpegStatus::frameTruncated : MpegStatus::ok;
}

template <typename Sample>
std::size_t MpegDecoder::synthesizeFrame(const MpegFrameHeader& header, int blocks, Sample (*samples)[32][36],
                                         std::uint8_t* output) {
  const int bands = synthesis_.bands();
  // count is the number of PCM samples per channel in this frame.
  const int count = blocks * bands;
  alignas(16) std::int16_t pcm[2][36 * 32];

  if (channels_ == 1 && header.channels() == 2) {
    // One output channel from two: the channels' sub-band samples are summed (at half scale,
    // so that the mix keeps the level of either channel and loud passages do not clip) and
    // filtered once.
    for (int sb = 0; sb < bands; ++sb) {
      for (int t = 0; t < blocks; ++t) {
        // The integer mix adds 1 before halving, so it rounds to nearest with halves upward.
        if constexpr (std::is_same_v<Sample, float>) samples[0][sb][t] = (samples[0][sb][t] + samples[1][sb][t]) * 0.5f;
        else samples[0][sb][t] = (samples[0][sb][t] + samples[1][sb][t] + 1) >> 1;
      }
    }
  }
  // Channel 0 holds the mix when a stereo frame is decoded to mono.
  synthesis_.synthesize(0, samples[0], blocks, pcm[0]);
  if (channels_ == 2) {
    // A mono frame decoded to stereo is filtered once and copied into the right channel.
    if (header.channels() == 2) synthesis_.synthesize(1, samples[1], blocks, pcm[1]);
    else std::memcpy(pcm[1], pcm[0], sizeof(std::int16_t) * static_cast<std::size_t>(count));
  }
  if (sixteenBit_) storeSamples16(pcm[0], pcm[1], count, channels_, output);
  else storeSamples8(pcm[0], pcm[1], count, channels_, output);
  // Returns the bytes written, which match outputBytesPerFrame for the frame's layer.
  return static_cast<std::size_t>(count * channels_ * bytesPerSample());
}

}  // namespace media
