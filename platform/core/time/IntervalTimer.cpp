/*
 * Keeps a deadline and a period on the wrapping millisecond clock. start sets the deadline one
 * period ahead, msUntilDue reports the gap, and fire moves the deadline on once it is reached.
 */
#include "platform/core/time/IntervalTimer.h"

#include <algorithm>

namespace platform {
namespace {

// Signed distance on the wrapping millisecond clock.
std::int32_t distance(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

void IntervalTimer::start(std::uint32_t nowMs, std::uint32_t periodMs) {
  running_ = true;
  // A zero period becomes 1 ms, so each fire moves the deadline forward.
  periodMs_ = std::max<std::uint32_t>(periodMs, 1);
  dueMs_ = nowMs + periodMs_;
}

bool IntervalTimer::stop() {
  const bool was = running_;
  running_ = false;
  return was;
}

std::optional<std::uint32_t> IntervalTimer::msUntilDue(std::uint32_t nowMs) const {
  if (!running_) return std::nullopt;
  const std::int32_t left = distance(nowMs, dueMs_);
  return left > 0 ? static_cast<std::uint32_t>(left) : 0u;
}

bool IntervalTimer::fire(std::uint32_t nowMs) {
  if (!running_ || distance(nowMs, dueMs_) > 0) return false;
  dueMs_ += periodMs_;
  // If the next deadline has also passed, the period restarts from now, so missed periods cause no
  // burst. For example, with period 10 and due 100, a fire at 135 skips 110 and sets 145.
  if (distance(nowMs, dueMs_) <= 0) dueMs_ = nowMs + periodMs_;
  return true;
}

}  // namespace platform
