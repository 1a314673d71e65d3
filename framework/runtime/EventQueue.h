// The bounded event queue: a fixed pool of nodes, so bursts of pointer movement cannot grow
// memory. Moves, drags and ticks collapse into the one queued event of their kind.
#pragma once

#include <optional>
#include <vector>

#include "framework/runtime/Event.h"

class EventQueue {
 public:
  explicit EventQueue(int limit = 50);

  // Queues an event; false when no node is free and the event was dropped.
  bool post(const kivEvent& event);
  // The oldest queued event whose kind has a bit in mask; removed when `remove` is set.
  std::optional<kivEvent> take(KIVINT mask, bool remove);
  void discard(KIVINT mask);
  void clear() { discard(KIV_EVENT_ANY); }

  int size() const { return static_cast<int>(queued_.size()); }
  int limit() const { return limit_; }
  // Makes a new pool of `limit` nodes; queued events that do not fit are dropped.
  void setLimit(int limit);

 private:
  static bool merges(KIVINT kind) {
    return kind == KIV_EVENT_POINTER_MOVE || kind == KIV_EVENT_DRAG || kind == KIV_EVENT_TICK;
  }

  int limit_;
  std::vector<kivEvent> queued_;  // first in, first out; never longer than limit_
};
