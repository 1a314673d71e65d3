/*
 * Events sit in a vector of at most limit_ entries, scanned from the front, so take and discard
 * always find the oldest match. A limit below 1 is raised to 1.
 */
#include "framework/runtime/EventQueue.h"

#include <algorithm>

EventQueue::EventQueue(int limit) : limit_(std::max(limit, 1)) { queued_.reserve(limit_); }

bool EventQueue::post(const kivEvent& event) {
  if (merges(event.kind)) {
    for (kivEvent& queued : queued_) {
      if (queued.kind == event.kind) {
        // The newer event takes the older one's place in the queue but carries the newest data.
        queued = event;
        return true;
      }
    }
  }
  // Merging comes before this check, so a full queue still accepts a move, drag or tick whose kind
  // is already queued.
  if (static_cast<int>(queued_.size()) >= limit_) return false;
  queued_.push_back(event);
  return true;
}

std::optional<kivEvent> EventQueue::take(KIVINT mask, bool remove) {
  auto it = std::find_if(queued_.begin(), queued_.end(), [mask](const kivEvent& e) { return (e.kind & mask) != 0; });
  if (it == queued_.end()) return std::nullopt;
  kivEvent event = *it;
  if (remove) queued_.erase(it);
  return event;
}

void EventQueue::discard(KIVINT mask) {
  std::erase_if(queued_, [mask](const kivEvent& e) { return (e.kind & mask) != 0; });
}

void EventQueue::setLimit(int limit) {
  limit_ = std::max(limit, 1);
  // The newest events are the ones dropped.
  if (static_cast<int>(queued_.size()) > limit_) queued_.resize(limit_);
  queued_.reserve(limit_);
}
