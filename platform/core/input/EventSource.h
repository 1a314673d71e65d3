// Where the framework's event loop gets its input. One source per program, used from the main
// thread, except `wake`, which any thread may call.
#pragma once

#include "platform/core/input/RawInput.h"

#include <cstdint>
#include <optional>

namespace platform {

// Something records can be handed to: the headless event source, for tests and scripts.
class RawInputSink {
 public:
  virtual ~RawInputSink() = default;
  virtual void push(const RawInput& input) = 0;
};

class EventSource {
 public:
  virtual ~EventSource() = default;

  // The next record if one is waiting; never blocks.
  virtual std::optional<RawInput> pollEvent() = 0;

  // The next record, waiting up to `timeoutMs` (negative: without limit) for one; nothing when
  // the time runs out. Timer and wake records count as records.
  virtual std::optional<RawInput> waitEvent(int timeoutMs) = 0;

  // Makes a waiting waitEvent return a wake record soon (several calls may give one record).
  // Safe from any thread: sound and movie completion use it to get the loop's attention.
  virtual void wake() = 0;

  // The one interval timer: a timer record every `periodMs` until stopped. Starting it again
  // restarts the period. Returns whether it was running.
  virtual void startTimer(std::uint32_t periodMs) = 0;
  virtual bool stopTimer() = 0;

  // The modifiers and buttons held now (InputState bits), the key-state query.
  virtual std::uint32_t currentState() const = 0;
};

}  // namespace platform
