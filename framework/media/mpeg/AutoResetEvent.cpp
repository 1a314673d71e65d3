#include "framework/media/mpeg/AutoResetEvent.h"

namespace media {

void AutoResetEvent::pulse() {
  // Taking the lock orders the pulse after a waiter's check of its condition.
  std::lock_guard lock(mutex_);
  condition_.notify_all();
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout, const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  return condition_.wait_for(lock, timeout, ready);
}

}  // namespace media
