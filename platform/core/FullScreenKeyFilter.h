// Alt+Enter belongs to the window (it toggles full screen), not to the program: this filter
// recognises the chord in the input and swallows its records, the key-up included.
#pragma once

#include "platform/core/RawInput.h"

namespace platform {

class FullScreenKeyFilter {
 public:
  enum class Action { pass, swallow, toggle };

  // What to do with `input`: toggle full screen (and swallow it), swallow it, or pass it on.
  Action inspect(const RawInput& input);

 private:
  bool swallowing_ = false;
};

}  // namespace platform
