// Screen grabs: the picture on the screen saved as a 24-bit BMP file, for the "Debug" key F11.
#pragma once

#include <string>

#include "framework/graphics/drawing/Surface.h"
#include "framework/runtime/HostServices.h"

host::Status writeScreenGrab(const gfx::Surface& screen, const std::string& path);
