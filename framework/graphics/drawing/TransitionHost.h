// What a screen transition needs from the program around it: a way to show what it drew, a
// millisecond clock to pace itself, the framework timer for the expand transition and random
// numbers. The application window implements it; tests give a manual clock and no window.
#pragma once

#include <cstdint>

#include "framework/graphics/drawing/Geometry.h"

namespace gfx {

class TransitionHost {
 public:
  virtual ~TransitionHost() = default;

  // `area` of the screen surface has changed and should be shown. A host may gather several
  // areas and show them together at its next wait.
  virtual void present(const IntRect& area) = 0;
  // The millisecond clock.
  virtual std::uint32_t now() = 0;
  // Returns once the clock has reached `time`; at once when it already has.
  virtual void waitUntil(std::uint32_t time) = 0;
  // The framework timer, which paces the expand transition: one tick per period.
  virtual void startTimer(std::uint32_t periodMs) = 0;
  virtual void waitForTick() = 0;
  // Stops the timer and drops the ticks already queued.
  virtual void stopTimer() = 0;
  // The program's random numbers (the random-blocks order).
  virtual std::uint32_t random() = 0;
};

}  // namespace gfx
