// A clock that moves only when told: tests and scripted headless runs advance it explicitly, so
// a run gives the same events at the same times every time.
//
// Listeners run synchronously on the thread that advances the clock, after the time has moved;
// the null audio device uses this to consume samples in step with the clock.
#pragma once

#include "platform/core/time/Clock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class ManualClock final : public Clock {
 public:
  using Listener = std::function<void(std::uint32_t nowMs)>;

  explicit ManualClock(std::uint32_t startMs = 0) : now_(startMs) {}

  std::uint32_t nowMs() const override { return now_.load(std::memory_order_acquire); }

  // Moves the clock forward by `ms` and tells the listeners.
  void advance(std::uint32_t ms);

  // Returns an id for removeListener.
  int addListener(Listener listener);
  void removeListener(int id);

 private:
  std::atomic<std::uint32_t> now_;
  // One advance at a time, so listeners see times in order; removeListener also takes it, so a
  // removed listener is never called afterwards (recursive: a listener may remove itself).
  std::recursive_mutex advancing_;
  std::mutex listenersMutex_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace platform
