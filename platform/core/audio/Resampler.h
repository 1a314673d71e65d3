// Sample-rate conversion of stereo float frames for the mixer: a windowed-sinc interpolator
// (16 taps, Blackman window, 128 phases interpolated linearly), its cut-off lowered when
// converting down so that high tones do not fold back. Equal rates pass frames through untouched.
//
// Frames are pushed as they are decoded and pulled at the output rate. The position counts the
// source frames the output has passed, which is what "played" means to the callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Resampler {
 public:
  Resampler(int sourceRate, int targetRate);

  // Appends `count` stereo frames (left, right interleaved).
  void push(const float* frames, std::size_t count);

  // Writes up to `maxFrames` output frames (stereo) and returns how many. Without `drain` it
  // stops where the filter would need frames not pushed yet; with it, frames not pushed count
  // as silence and output stops after the last pushed frame, so a stream's tail plays out.
  std::size_t pull(float* out, std::size_t maxFrames, bool drain);

  std::uint64_t pushedFrames() const { return base_ + frameCount(); }
  // Source frames the output has passed, never more than were pushed.
  std::uint64_t consumedFrames() const;
  // Source frames still to be passed.
  std::uint64_t pendingFrames() const { return pushedFrames() - consumedFrames(); }

  void reset();

 private:
  static constexpr int kHalfTaps = 8;
  static constexpr int kTaps = 2 * kHalfTaps;
  static constexpr int kPhases = 128;

  std::size_t frameCount() const { return frames_.size() / 2; }
  float frameAt(std::int64_t index, int channel) const;
  void trim();

  bool passThrough_;
  std::uint64_t step_;      // source frames per output frame, 32.32 fixed point
  std::uint64_t position_ = 0;  // the next output's time in source frames, 32.32 fixed point
  std::uint64_t base_ = 0;  // absolute index of frames_[0]
  std::vector<float> frames_;
  std::vector<float> table_;  // (kPhases + 1) rows of kTaps coefficients
};

}  // namespace platform
