// The player's clock of the clip: ticks that advance with the millisecond clock while it runs.
// It keeps the position when there is no sound to take it from.
#pragma once

#include "framework/media/mpeg/MpegTicks.h"
#include "platform/core/time/Clock.h"

#include <cstdint>

namespace media {

class MpegPlayClock {
 public:
  explicit MpegPlayClock(const platform::Clock& clock) : clock_(clock) {}

  void start(std::uint32_t ticks) {
    base_ = ticks;
    startedMs_ = clock_.nowMs();
    running_ = true;
  }
  void pause() {
    base_ = ticks();
    running_ = false;
  }
  bool running() const { return running_; }
  std::uint32_t ticks() const {
    if (!running_) return base_;
    return ticksAdd(base_, ticksFromMs(platform::elapsedMs(startedMs_, clock_.nowMs())));
  }

 private:
  const platform::Clock& clock_;
  std::uint32_t base_ = 0;
  std::uint32_t startedMs_ = 0;
  bool running_ = false;
};

}  // namespace media
