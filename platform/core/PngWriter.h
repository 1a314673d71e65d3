// Pictures of the media area as PNG files: the screenshots of scripted runs and the like.
#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <string>

namespace platform {

// Writes `width` by `height` XRGB pixels, `pitchBytes` apart, as an 8-bit RGB PNG, safely
// (a crash leaves the old file or none, never half a picture).
Status writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes);

}  // namespace platform
