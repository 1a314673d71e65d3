// Pictures drawn from SVG sources with librsvg. One source can hold several looks of a button:
// its root element's class names the look ("normal", "hover", "pressed", "disabled", ...), and
// its style sheet says what changes, so a designer previews a look by changing one word.
#pragma once

#include <string>
#include <string_view>

#include "framework/graphics/drawing/Surface.h"
#include "platform/core/Result.h"

namespace svgpicture {

// The source with its root element's class set to `look` (added when it has none).
std::string withLook(std::string_view svg, std::string_view look);

// Draws the SVG at its own size in pixels (its "width" and "height"), over an opaque `matte`
// where it leaves anything transparent. `file` is where the source lives: style sheets and
// pictures it names are found beside it (and only there). The error says what is wrong.
platform::Result<gfx::Surface> rasterise(std::string_view svg, const std::string& file, gfx::Pixel matte = 0);

}  // namespace svgpicture
