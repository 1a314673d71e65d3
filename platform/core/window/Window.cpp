/*
 * Writes the packed shown picture as a PNG, so the pitch is four bytes per pixel.
 */
#include "platform/core/window/Window.h"

#include "platform/core/files/PngWriter.h"

namespace platform {

Status Window::saveScreenshot(const std::string& path) const {
  const Size size = mediaSize();
  return writePng(path, shownPicture().data(), size.width, size.height, size.width * 4);
}

}  // namespace platform
