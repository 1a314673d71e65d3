// The millisecond clock every part of the program reads (the timeGetTime stand-in).
//
// Times are 32-bit milliseconds that wrap after about 49 days, as the system's own clock did;
// compare them by unsigned difference, never by `<`.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t nowMs() const = 0;
};

// Milliseconds from `earlier` to `later`, correct across the wrap.
inline std::uint32_t elapsedMs(std::uint32_t earlier, std::uint32_t later) { return later - earlier; }

}  // namespace platform
