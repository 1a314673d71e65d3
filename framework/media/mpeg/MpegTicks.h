// Time on the MPEG system clock: ticks of 1/90000 s, kept modulo 2^31.
//
// Presentation time stamps in a system stream are 33 bits wide and a clip may start anywhere on
// that clock, so every sum and difference of ticks is taken modulo 2^31; a difference that
// crosses the wrap comes out as the short way forward.
#pragma once

#include <cstdint>

namespace media {

inline constexpr std::uint32_t kTicksPerSecond = 90000;
inline constexpr std::uint32_t kTickModulus = 0x80000000u;
inline constexpr std::uint32_t kTickMask = kTickModulus - 1;

inline constexpr std::uint32_t ticksAdd(std::uint32_t a, std::uint32_t b) { return (a + b) & kTickMask; }

// Ticks from `earlier` forward to `later`.
inline constexpr std::uint32_t ticksSince(std::uint32_t earlier, std::uint32_t later) {
  return (later - earlier) & kTickMask;
}

// Ticks of one frame: 1152 samples for Layer II, 384 for Layer I.
inline constexpr std::uint32_t ticksPerFrame(int layer, int sampleRate) {
  if (sampleRate <= 0) return 0;
  const std::uint64_t samples = layer == 1 ? 384 : 1152;
  return static_cast<std::uint32_t>(samples * kTicksPerSecond / static_cast<std::uint64_t>(sampleRate));
}

// Ticks that `bytes` of sound last at `bytesPerSecond`.
inline constexpr std::uint32_t ticksForBytes(std::uint64_t bytes, std::uint32_t bytesPerSecond) {
  if (bytesPerSecond == 0) return 0;
  return static_cast<std::uint32_t>((bytes * kTicksPerSecond / bytesPerSecond) & kTickMask);
}

inline constexpr std::uint32_t ticksFromMs(std::uint32_t ms) {
  return static_cast<std::uint32_t>((std::uint64_t{ms} * 90) & kTickMask);
}

}  // namespace media
