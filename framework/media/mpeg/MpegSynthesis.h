// The polyphase synthesis filter bank of MPEG audio, at full, half or quarter bandwidth.
//
// A bank of M bands (32, 16 or 8) turns each block of M sub-band samples into M PCM samples.
// The reduced banks are the full bank's filters taken at every second or fourth tap: their
// output is the full bank's output (without the upper sub-bands) at every second or fourth
// sample, so half and quarter bandwidth cost half and a quarter of the work and play at half
// and a quarter of the rate.
//
// Matrixing uses the identity V[i] = sum_k cos((M/2 + i)(2k + 1) pi / 2M) S[k] = +-C(m), where C
// is the M-point DCT-II of the block, computed by the fast split into even and odd halves, four
// blocks at a time in the lanes of a vector; the 2M values of V follow from the M values of C by
// symmetry. The window then sums 16 V blocks per output block, with AVX2 and FMA when the
// processor has them.
#pragma once

#include <cstdint>

namespace media {

class MpegSynthesis {
 public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kMaxBlocks = 36;  // one Layer II frame

  // Sub-band samples of one channel and frame: [sub-band][block].
  using FloatBlocks = float[32][kMaxBlocks];
  using IntegerBlocks = std::int32_t[32][kMaxBlocks];

  // `bands` is 32, 16 or 8; `integer` selects the fixed-point path, which exists only for 8.
  // Returns false for anything else.
  bool configure(int bands, bool integer);
  void reset();

  int bands() const { return bands_; }
  bool integer() const { return integer_; }

  // Filters `blocks` blocks (a multiple of 4, at most kMaxBlocks) of `channel` into
  // blocks * bands PCM samples, rounded and clipped to 16 bits. Floating-point sub-band samples
  // have full scale 1.0; integer ones carry 15 fraction bits.
  void synthesize(int channel, const FloatBlocks& subbands, int blocks, std::int16_t* pcm);
  void synthesize(int channel, const IntegerBlocks& subbands, int blocks, std::int16_t* pcm);

  using WindowFunction = void (*)(const float* newest, std::int16_t* pcm);
  using IntegerMatrixFunction = void (*)(const std::int32_t* subbands, std::int32_t* dct);
  using IntegerWindowFunction = void (*)(const std::int32_t* newest, std::int16_t* pcm);

  // Lets banks configured from now on use AVX2 when the processor has it (the default); tests
  // turn it off to check the portable path on any machine.
  static void allowAvx2(bool allowed);

 private:
  // V blocks kept from the frame before: the window reaches 15 blocks back; 16 keep the
  // groups of four aligned.
  static constexpr int kHistory = 16;

  int bands_ = 32;
  bool integer_ = false;
  WindowFunction window_ = nullptr;
  IntegerMatrixFunction integerMatrix_ = nullptr;
  IntegerWindowFunction integerWindow_ = nullptr;
  // Per channel: the history, then this frame's blocks; 2M values each (stride 64).
  alignas(32) float v_[kMaxChannels][kHistory + kMaxBlocks][64] = {};
  std::int32_t integerV_[kMaxChannels][kHistory + kMaxBlocks][16] = {};
};

}  // namespace media
