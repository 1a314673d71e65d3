// The layout check: what the texts and controls a form or dialog drew say about its layout. A
// text must lie whole in its box and on the screen, must not run into another text or a control
// other than its own (a control drawn before it and holding it whole is its ground), and a
// dialog's texts and controls must lie within the dialog. Scripted runs call it on every screen
// of a tour, so a long name that no longer fits is found where it is drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/text/ShownTexts.h"

struct LayoutScope {
  gfx::Point origin;    // the form or dialog checked: what was drawn at its origin is its own
  gfx::IntRect screen;  // the media area
  std::optional<gfx::IntRect> dialog;  // the dialog's rectangle, when the form is one
};

// One sentence a problem, naming the text or control and the rectangles at fault; empty when
// the layout is sound.
std::vector<std::string> checkLayout(const ShownTexts& shown, const LayoutScope& scope);
