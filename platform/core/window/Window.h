// The program's one window: it shows the media area (640 by 480 as the settings give it),
// scaled by a whole factor, and full screen letter-boxed on Alt+Enter. Scaling is the window's
// business; everything the framework passes in or gets back is in media coordinates.
#pragma once

#include "platform/core/window/CursorImage.h"
#include "platform/core/Geometry.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct WindowOptions {
  std::string title;  // Windows-1252
  int mediaWidth = 640;
  int mediaHeight = 480;
  int scale = 0;            // whole factor; 0 chooses the largest that fits the desktop
  bool fullScreen = false;  // start full screen (the "MaximizeWindow" setting)
};

// An id the window hands out for a cursor; 0 is never used.
using CursorId = std::uint32_t;

class Window {
 public:
  virtual ~Window() = default;

  virtual Size mediaSize() const = 0;

  // The window is created hidden, so the program can draw its first picture before it shows.
  virtual void show() = 0;
  // Brings the window to the front and gives it the focus (a second copy asked for it).
  virtual void raise() = 0;
  virtual void setTitle(std::string_view title) = 0;  // Windows-1252

  virtual bool isFullScreen() const = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  void toggleFullScreen() { setFullScreen(!isFullScreen()); }

  // The whole factor the media area is shown at in a window (kept while full screen, for when
  // the window comes back), and the largest that fits the desktop the window is on.
  virtual int scale() const = 0;
  virtual int largestScale() const = 0;
  // Held to 1..largestScale(), so a scale remembered from a larger screen still fits this one.
  virtual void setScale(int scale) = 0;
  void stepScale(int step) { setScale(scale() + step); }

  // The whole media area as 32-bit XRGB pixels, `pitchBytes` apart, of which the `dirty`
  // rectangles changed (none: all of it). Rectangles are clipped to the media area.
  virtual void present(const std::uint32_t* pixels, int pitchBytes, std::span<const Rect> dirty) = 0;

  // The picture shown now (the last one presented), media width by height, rows packed.
  virtual const std::vector<std::uint32_t>& shownPicture() const = 0;
  // That picture as a PNG file (the scripts' "shot").
  Status saveScreenshot(const std::string& path) const;

  // The desktop's size in pixels (the whole screen the window is on).
  virtual Size desktopSize() const = 0;

  // Cursors. A program cursor stays valid until destroyed or the window goes.
  virtual Result<CursorId> createCursor(const CursorImage& image) = 0;
  virtual void destroyCursor(CursorId cursor) = 0;
  virtual CursorId systemCursor(SystemCursor shape) = 0;
  virtual void setCursor(CursorId cursor) = 0;
  virtual void showCursor(bool visible) = 0;

  // The text caret: a blinking inverted bar over the picture while the window has the focus.
  virtual void showCaret(const Rect& area) = 0;
  virtual void hideCaret() = 0;
};

}  // namespace platform
