// The command and reply events between the MPEG player and its worker thread: auto-reset
// events signalled by pulsing, as the player was designed around.
//
// A pulse wakes the threads waiting at that moment and leaves nothing signalled. A pulse that
// finds no waiter would be lost, which is the well-known trap of pulsed events; so every wait
// here waits for a condition on the shared state, checked under the event's lock before
// sleeping. The signalling side changes the state first and pulses afterwards (the pulse takes
// the lock), so the waiter either sees the new state or is asleep when the pulse comes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace media {

class AutoResetEvent {
 public:
  void pulse();

  // Waits until `ready()` holds or `timeout` has passed; returns whether it holds.
  bool waitFor(std::chrono::milliseconds timeout, const std::function<bool()>& ready);

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
};

}  // namespace media
