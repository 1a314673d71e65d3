#include "framework/media/mpeg/MpegAllocationTables.h"

#include <array>
#include <cmath>

namespace media {

namespace {

// A grouped code is s0 + levels (s1 + levels s2); the tables spare the divisions. Codes of a
// damaged frame beyond levels^3 keep their (too large) third value, which fits the 4 bits.
template <int Levels, int Bits>
constexpr std::array<std::uint16_t, (1 << Bits)> makeDegroupTable() {
  // Splits each code into its three base-Levels digits, 4 bits each; for Levels 3 and code 23, s0
  // = 2, s1 = 1, s2 = 2, stored as 0x212, and 2 + 3 (1 + 3 × 2) = 23.
  std::array<std::uint16_t, (1 << Bits)> table{};
  for (int code = 0; code < (1 << Bits); ++code) {
    const int s0 = code % Levels;
    const int s1 = code / Levels % Levels;
    const int s2 = code / (Levels * Levels);
    table[code] = static_cast<std::uint16_t>(s0 | (s1 << 4) | (s2 << 8));
  }
  return table;
}

// Each Bits is the smallest width holding Levels^3 codes: 27 ≤ 32, 125 ≤ 128, 729 ≤ 1024.
constexpr auto kDegroup3 = makeDegroupTable<3, 5>();
constexpr auto kDegroup5 = makeDegroupTable<5, 7>();
constexpr auto kDegroup9 = makeDegroupTable<9, 10>();

// Quantizers by id; id 0 stands for "no samples".
constexpr MpegQuantizer kQuantizers[] = {
    {0, 0, 0, nullptr},
    {3, 5, 0, kDegroup3.data()},  // 1
    {5, 7, 1, kDegroup5.data()},  // 2
    {7, 3, 2, nullptr},           // 3
    {9, 10, 3, kDegroup9.data()}, // 4
    {15, 4, 4, nullptr},          // 5
    {31, 5, 5, nullptr},          // 6
    {63, 6, 6, nullptr},          // 7
    {127, 7, 7, nullptr},         // 8
    {255, 8, 8, nullptr},         // 9
    {511, 9, 9, nullptr},         // 10
    {1023, 10, 10, nullptr},      // 11
    {2047, 11, 11, nullptr},      // 12
    {4095, 12, 12, nullptr},      // 13
    {8191, 13, 13, nullptr},      // 14
    {16383, 14, 14, nullptr},     // 15
    {32767, 15, 15, nullptr},     // 16
    {65535, 16, 16, nullptr},     // 17
    {3, 2, 0, nullptr},           // 18: Layer I's three levels, not grouped
};

// Quantizer ids by allocation value, one row per group of sub-bands of the standard's tables.
constexpr std::uint8_t kRowLow[16] = {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// The rows differ only in which ids they reach; in kRowHigh, for example, value 7 selects id 17,
// the 65535-level, 16-bit quantiser.
constexpr std::uint8_t kRowMiddle[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17};
constexpr std::uint8_t kRowHigh[8] = {0, 1, 2, 3, 4, 5, 6, 17};
constexpr std::uint8_t kRowTop[4] = {0, 1, 2, 17};
constexpr std::uint8_t kRowLowRate[16] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint8_t kRowLowSampling[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Builds per-sub-band arrays from runs of (count, allocation bits, row).
struct Run {
  // count consecutive sub-bands share `bits` allocation bits and the quantiser row `row`.
  int count;
  std::uint8_t bits;
  const std::uint8_t* row;
};

// limit ends as the sum of the runs' counts, which must not exceed 32: 3 + 8 + 12 + 4 = 27
// sub-bands for kRunsHighRate27, 4 + 7 + 19 = 30 for kRunsLowSampling.
template <int N>
struct Layout {
  std::uint8_t bits[32] = {};
  const std::uint8_t* rows[32] = {};
  int limit = 0;

  constexpr explicit Layout(const Run (&runs)[N]) {
    for (const Run& run : runs) {
      for (int i = 0; i < run.count; ++i, ++limit) {
        bits[limit] = run.bits;
        rows[limit] = run.row;
      }
    }
  }
};

constexpr Run kRunsHighRate27[] = {{3, 4, kRowLow}, {8, 4, kRowMiddle}, {12, 3, kRowHigh}, {4, 2, kRowTop}};
constexpr Run kRunsHighRate30[] = {{3, 4, kRowLow}, {8, 4, kRowMiddle}, {12, 3, kRowHigh}, {7, 2, kRowTop}};
constexpr Run kRunsLowRate8[] = {{2, 4, kRowLowRate}, {6, 3, kRowLowRate}};
constexpr Run kRunsLowRate12[] = {{2, 4, kRowLowRate}, {10, 3, kRowLowRate}};
constexpr Run kRunsLowSampling[] = {{4, 4, kRowLowSampling}, {7, 3, kRowLowRate}, {19, 2, kRowLowRate}};

// These layouts have static storage, so the pointers the allocations keep into their arrays stay
// valid for the whole program.
constexpr Layout<4> kLayout27(kRunsHighRate27);
constexpr Layout<4> kLayout30(kRunsHighRate30);
constexpr Layout<2> kLayout8(kRunsLowRate8);
constexpr Layout<2> kLayout12(kRunsLowRate12);
constexpr Layout<3> kLayoutLowSampling(kRunsLowSampling);

// The arrays decay to pointers into the layout's own storage; nothing is copied.
template <int N>
constexpr MpegLayer2Allocation allocationFrom(const Layout<N>& layout) {
  return MpegLayer2Allocation{layout.limit, layout.bits, layout.rows};
}

constexpr MpegLayer2Allocation kAllocation27 = allocationFrom(kLayout27);
constexpr MpegLayer2Allocation kAllocation30 = allocationFrom(kLayout30);
constexpr MpegLayer2Allocation kAllocation8 = allocationFrom(kLayout8);
constexpr MpegLayer2Allocation kAllocation12 = allocationFrom(kLayout12);
constexpr MpegLayer2Allocation kAllocationLowSampling = allocationFrom(kLayoutLowSampling);

// Row r serves the quantiser whose factorIndex is r, in the same order of levels. For row 0 (3
// levels) and index 0, the factor is 2/3 and the integer is round(2/3 × 2^31) = 1431655765. The
// largest factor is below 1, so every integer fits in int32.
struct FactorTables {
  MpegFloatFactorTable floats;
  MpegIntegerFactorTable integers;

  FactorTables() {
    constexpr int kLevels[kMpegQuantizerFactorRows] = {3,    5,    7,    9,     15,    31,    63,    127,  255,
                                                       511,  1023, 2047, 4095,  8191,  16383, 32767, 65535};
    for (int row = 0; row < kMpegQuantizerFactorRows; ++row) {
      for (int index = 0; index < 64; ++index) {
        const double factor = std::exp2(1.0 - index / 3.0) / kLevels[row];
        floats[row][index] = static_cast<float>(factor);
        integers[row][index] = static_cast<std::int32_t>(std::lround(factor * 2147483648.0));
      }
    }
  }
};

// A function-local static, built on the first call and shared by both accessors.
const FactorTables& factorTables() {
  static const FactorTables tables;
  return tables;
}

}  // namespace

// Version 2 always uses the low-sampling layout; otherwise the choice is made by kbit/s per
// channel. A stereo frame at 128000 bit/s gives 64 and the 27-band table; at 192000 bit/s it gives
// 96 and the 30-band table, unless sampleRateIndex is 1; at 64000 bit/s it gives 32 and the 8- or
// 12-band table.
const MpegLayer2Allocation& MpegLayer2Allocation::forHeader(const MpegFrameHeader& header) {
  if (header.version == 2) return kAllocationLowSampling;
  int kbpsPerChannel = header.bitrate() / 1000 / header.channels();
  if (kbpsPerChannel == 0) kbpsPerChannel = 192;  // free format: the widest table
  if (kbpsPerChannel < 56) return header.sampleRateIndex == 2 ? kAllocation12 : kAllocation8;
  if (kbpsPerChannel >= 96 && header.sampleRateIndex != 1) return kAllocation30;
  return kAllocation27;
}

// value must be below the row's length, 2^allocationBits[sb]; id 0 means no samples and gives
// null.
const MpegQuantizer* MpegLayer2Allocation::quantizer(int sb, unsigned value) const {
  const std::uint8_t id = rows[sb][value];
  return id == 0 ? nullptr : &kQuantizers[id];
}

// value is a 4-bit field: 1 gives the ungrouped 3-level quantiser (id 18), 2 the 7-level one (id
// 3), and n ≥ 3 id n + 2, so 3 gives 15 levels of 4 bits.
const MpegQuantizer* mpegLayer1Quantizer(unsigned value) {
  if (value == 0) return nullptr;
  if (value == 1) return &kQuantizers[18];
  if (value == 2) return &kQuantizers[3];
  // Value 15 is forbidden; it reads as 16 bits so that the frame stays in step.
  return &kQuantizers[value + 2];
}

const MpegFloatFactorTable& mpegFloatFactors() { return factorTables().floats; }

const MpegIntegerFactorTable& mpegIntegerFactors() { return factorTables().integers; }

}  // namespace media
