// Pictures of the media area as PNG files: the screenshots of scripted runs and the like.
#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// `width` by `height` XRGB pixels, rows `pitchBytes` apart, as the bytes of an 8-bit RGB PNG.
// The one PNG writer of the program, its tools and tests.
Result<std::vector<std::uint8_t>> encodePng(const std::uint32_t* pixels, int width, int height, int pitchBytes);

// The same written to `path`, safely (a crash leaves the old file or none, never half a
// picture).
Status writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes);

}  // namespace platform
