// What the drawing surface of the media area needs from the runtime around it: the window's
// presentation, clock, timer and random numbers (as a transition host), the keyboard focus for
// the caret, and the few settings that change how it draws. The application window implements
// it; tests implement it with a manual clock and no window.
#pragma once

#include <string_view>

#include "framework/graphics/drawing/TransitionHost.h"

class GraphicsHost : public gfx::TransitionHost {
 public:
  // A flag setting of the environment: "Disable Transitions", "OffscreenPalette",
  // "Disable Swizzle", "DisableDrawingAttributeCaching".
  virtual bool flagSetting(std::string_view name) = 0;
  // Whether the window has the keyboard focus, so a wanted caret shows.
  virtual bool hasFocus() = 0;
};
