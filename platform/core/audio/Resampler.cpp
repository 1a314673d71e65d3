/*
 * Converts the sample rate by stepping a 32.32 fixed-point source position by step_ for each
 * output frame. At each step it convolves the source frames around that position with a
 * coefficient row. The row is blended linearly from the two table rows that bracket the position's
 * fraction. The constructor fills the table once with windowed-sinc rows, each normalised to unit
 * sum. trim discards frames the filter can no longer reach, and base_ keeps absolute frame indices
 * valid after the discard.
 */
#include "platform/core/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

double sinc(double x) {
  if (std::abs(x) < 1e-12) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double blackman(double t) {  // t in [-1, 1]
  if (std::abs(t) >= 1.0) return 0.0;
  return 0.42 + 0.5 * std::cos(std::numbers::pi * t) + 0.08 * std::cos(2 * std::numbers::pi * t);
}

}  // namespace

Resampler::Resampler(int sourceRate, int targetRate)
    : passThrough_(sourceRate == targetRate),
      step_((static_cast<std::uint64_t>(sourceRate) << 32) / static_cast<std::uint64_t>(targetRate)) {
  if (passThrough_) return;
  // Cut-off as a fraction of the source's Nyquist frequency: a little below it, and below the
  // target's when converting down.
  const double cutoff = 0.92 * std::min(1.0, static_cast<double>(targetRate) / sourceRate);
  // One row more than kPhases, so that phase 127 can blend towards row 128, which is fraction 1.0.
  table_.resize(static_cast<std::size_t>((kPhases + 1) * kTaps));
  for (int phase = 0; phase <= kPhases; ++phase) {
    const double fraction = static_cast<double>(phase) / kPhases;
    double sum = 0.0;
    float* row = &table_[static_cast<std::size_t>(phase * kTaps)];
    for (int tap = 0; tap < kTaps; ++tap) {
      // Tap j weighs the frame at offset k = j - (kHalfTaps - 1) from the current one.
      const double distance = fraction - (tap - (kHalfTaps - 1));
      const double value = cutoff * sinc(cutoff * distance) * blackman(distance / kHalfTaps);
      row[tap] = static_cast<float>(value);
      sum += value;
    }
    // Each phase passes a constant signal at exactly unit gain.
    for (int tap = 0; tap < kTaps; ++tap) row[tap] = static_cast<float>(row[tap] / sum);
  }
}

void Resampler::reset() {
  position_ = 0;
  base_ = 0;
  frames_.clear();
}

void Resampler::push(const float* frames, std::size_t count) {
  frames_.insert(frames_.end(), frames, frames + 2 * count);
}

std::uint64_t Resampler::consumedFrames() const {
  // Draining advances the position beyond the last pushed frame, hence the clamp.
  return std::min<std::uint64_t>(position_ >> 32, pushedFrames());
}

float Resampler::frameAt(std::int64_t index, int channel) const {
  const std::int64_t local = index - static_cast<std::int64_t>(base_);
  // Frames before the buffered range, or after it, read as silence.
  if (local < 0 || local >= static_cast<std::int64_t>(frameCount())) return 0.0f;
  return frames_[static_cast<std::size_t>(local * 2 + channel)];
}

std::size_t Resampler::pull(float* out, std::size_t maxFrames, bool drain) {
  const std::uint64_t pushed = pushedFrames();
  const std::uint64_t lookahead = passThrough_ ? 0 : kHalfTaps;
  std::size_t produced = 0;
  while (produced < maxFrames) {
    const std::uint64_t current = position_ >> 32;
    if (current >= pushed) break;
    // The taps reach up to current + 8, so without drain that frame must already have been pushed;
    // pass-through needs only the current frame.
    if (!drain && current + lookahead >= pushed) break;
    float* frame = out + produced * 2;
    if (passThrough_) {
      const std::size_t local = static_cast<std::size_t>(current - base_);
      frame[0] = frames_[local * 2];
      frame[1] = frames_[local * 2 + 1];
    } else {
      const std::uint32_t fraction = static_cast<std::uint32_t>(position_);
      const std::uint64_t scaled = static_cast<std::uint64_t>(fraction) * kPhases;
      // The top bits of fraction × 128 give the phase (0..127), and the low 32 bits give the blend
      // between it and the next row. For a fraction of 0x80000000 (0.5), scaled is 64 << 32: phase
      // 64, blend 0.
      const int phase = static_cast<int>(scaled >> 32);
      const float blend = static_cast<float>(static_cast<std::uint32_t>(scaled)) * (1.0f / 4294967296.0f);
      const float* low = &table_[static_cast<std::size_t>(phase * kTaps)];
      const float* high = low + kTaps;
      float left = 0.0f;
      float right = 0.0f;
      const std::int64_t first = static_cast<std::int64_t>(current) - (kHalfTaps - 1);
      const std::int64_t local = first - static_cast<std::int64_t>(base_);
      // The fast path runs when all 16 frames lie inside the buffer; otherwise frameAt supplies
      // silence for the frames outside.
      if (local >= 0 && local + kTaps <= static_cast<std::int64_t>(frameCount())) {
        const float* source = &frames_[static_cast<std::size_t>(local * 2)];
        for (int tap = 0; tap < kTaps; ++tap) {
          const float weight = low[tap] + (high[tap] - low[tap]) * blend;
          left += weight * source[tap * 2];
          right += weight * source[tap * 2 + 1];
        }
      } else {  // at the start or the drained end: frames outside count as silence
        for (int tap = 0; tap < kTaps; ++tap) {
          const float weight = low[tap] + (high[tap] - low[tap]) * blend;
          left += weight * frameAt(first + tap, 0);
          right += weight * frameAt(first + tap, 1);
        }
      }
      frame[0] = left;
      frame[1] = right;
    }
    // The position may step past the pushed frames while draining; the check at the top of the
    // loop then ends the output.
    position_ += step_;
    ++produced;
  }
  trim();
  return produced;
}

void Resampler::trim() {
  // Keep the frames the filter may still look back at; drop the rest in large pieces.
  const std::uint64_t keepFrom = (position_ >> 32) > kHalfTaps ? (position_ >> 32) - kHalfTaps : 0;
  if (keepFrom <= base_) return;
  const std::size_t drop = static_cast<std::size_t>(std::min<std::uint64_t>(keepFrom - base_, frameCount()));
  // Erasing from the front of the vector happens only once 4096 frames can go, or all of them can.
  if (drop < 4096 && drop < frameCount()) return;
  frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
  base_ += drop;
}

}  // namespace platform
