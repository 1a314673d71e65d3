// The quantisation tables of Layers I and II: which quantiser each bit-allocation code selects in
// each sub-band, and the requantisation factors.
#pragma once

#include "framework/media/mpeg/MpegFrameHeader.h"

#include <cstdint>

namespace media {

// A quantiser: `levels` steps (odd), codes of `bits` bits, three samples to one code when grouped.
struct MpegQuantizer {
  std::uint16_t levels;
  std::uint8_t bits;
  std::uint8_t factorIndex;      // row of the requantisation factor tables
  const std::uint16_t* degroup;  // grouped: the three codes of each code, 4 bits each, first
                                 // in the low bits; null when not grouped
};

inline constexpr int kMpegQuantizerFactorRows = 17;

// The bit-allocation layout of a Layer II frame: `sbLimit` coded sub-bands; sub-band sb has
// `allocationBits(sb)` bits of allocation, whose value selects `quantizer(sb, value)` (null for
// value 0, nothing transmitted).
class MpegLayer2Allocation {
 public:
  // Chooses the standard's table for the frame (by version, sampling frequency and bit rate
  // per channel).
  static const MpegLayer2Allocation& forHeader(const MpegFrameHeader& header);

  int sbLimit;
  const std::uint8_t* allocationBits;     // per sub-band
  const std::uint8_t* const* rows;        // per sub-band: quantizer ids by allocation value

  const MpegQuantizer* quantizer(int sb, unsigned value) const;
};

// Layer I: allocation value n (1..15) codes n + 1 bits of 2^(n+1) - 1 levels.
const MpegQuantizer* mpegLayer1Quantizer(unsigned value);

// Requantisation: sample = (2 code - levels + 1) * factor[row][scalefactor index], where the
// factor is 2^(1 - index/3) / levels; as float, and as an integer giving 15 fraction bits after
// a shift right by 16.
// Both tables are indexed [factorIndex][scale factor index].
using MpegFloatFactorTable = float[kMpegQuantizerFactorRows][64];
using MpegIntegerFactorTable = std::int32_t[kMpegQuantizerFactorRows][64];
const MpegFloatFactorTable& mpegFloatFactors();
const MpegIntegerFactorTable& mpegIntegerFactors();

}  // namespace media
