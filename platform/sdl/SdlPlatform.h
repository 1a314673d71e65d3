// The platform the program runs on: SDL2 for the window, input, message boxes, clipboard and
// sound. This header is all the program's entry needs; SDL's own headers stay inside sdl/.
#pragma once

#include "platform/core/Platform.h"

#include <memory>

namespace platform {

struct SdlOptions {
  int audioRate = 44100;
  bool audio = true;  // false: the null device stands in, keeping time without sound
  // Refuses SDL's video drivers that show nothing ("dummy", "offscreen"), so that a program
  // meant to be seen never runs invisibly. Tests of this backend leave it off.
  bool requireVisibleDisplay = false;
};

// Starts SDL. Fails when there is no display; a missing sound card is not a failure (the null
// device stands in and a warning goes to standard error).
Result<std::unique_ptr<Platform>> createSdlPlatform(const SdlOptions& options = {});

}  // namespace platform
