// The real clock: monotonic milliseconds, unaffected by changes of the wall-clock time.
#pragma once

#include "platform/core/time/Clock.h"

namespace platform {

class SystemClock final : public Clock {
 public:
  std::uint32_t nowMs() const override;
};

}  // namespace platform
