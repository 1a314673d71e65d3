/*
 * Advancing moves the atomic time under the advancing lock, then calls a snapshot of the listeners
 * with the new time. removeListener takes the same lock, so it waits for any advance in progress.
 */
#include "platform/core/time/ManualClock.h"

#include <algorithm>

namespace platform {

void ManualClock::advance(std::uint32_t ms) {
  std::lock_guard advancing(advancing_);
  // Unsigned addition wraps at 2^32, like SystemClock's truncated milliseconds.
  const std::uint32_t now = now_.load(std::memory_order_relaxed) + ms;
  now_.store(now, std::memory_order_release);

  // Copied so that a listener may add or remove listeners without deadlocking.
  std::vector<std::pair<int, Listener>> listeners;
  {
    std::lock_guard lock(listenersMutex_);
    listeners = listeners_;
  }
  for (auto& [id, listener] : listeners) listener(now);
}

int ManualClock::addListener(Listener listener) {
  std::lock_guard lock(listenersMutex_);
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ManualClock::removeListener(int id) {
  std::lock_guard advancing(advancing_);
  std::lock_guard lock(listenersMutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
