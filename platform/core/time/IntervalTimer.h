// The interval timer of the event sources, kept as deadlines on the clock rather than as a
// thread, so a manual clock fires it deterministically and a waiting loop can sleep until it.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class IntervalTimer {
 public:
  void start(std::uint32_t nowMs, std::uint32_t periodMs);
  bool stop();
  bool running() const { return running_; }

  // Milliseconds until the next firing (0 when due), or nothing when stopped.
  std::optional<std::uint32_t> msUntilDue(std::uint32_t nowMs) const;

  // Whether the timer is due; when it is, the next deadline is set. Missed periods are not
  // made up (a late loop gets one record, as a system timer coalesces its messages).
  bool fire(std::uint32_t nowMs);

 private:
  bool running_ = false;
  std::uint32_t periodMs_ = 0;
  std::uint32_t dueMs_ = 0;
};

}  // namespace platform
