// Input made up while the program waits, for headless runs: the headless event source asks its
// feeder whenever it has nothing queued, and the feeder may hand it records, move the clock, or
// do nothing. The script driver is the one feeder.
#pragma once

#include "platform/core/input/EventSource.h"

namespace platform {

class InputFeeder {
 public:
  enum class Fed {
    input,    // records were pushed (or the host was asked to do something the loop must see)
    time,     // the clock moved; the waiting loop should look again
    nothing,  // no input will come from here; the source waits on its own
  };

  virtual ~InputFeeder() = default;

  // The program waits up to `maxMs` (negative: without limit; 0: it only polls). The feeder
  // may push records into `sink` and may move the clock, by no more than `maxMs` when that is
  // positive.
  virtual Fed feed(RawInputSink& sink, int maxMs) = 0;
};

}  // namespace platform
