// Small services the forms layer shares: the screen's drawing surface, flushing what was drawn,
// quiet look-ups of optional names, and the readings of property values.
#pragma once

#include <string_view>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/object/Value.h"

namespace forms {

// The drawing surface of the application window; null before the window exists (tests that
// draw nothing, tools).
DrawingContext* drawing();

// Shows a rectangle given relative to the current drawing origin on the screen at once.
void flushRelative(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
// Shows the whole media area.
void flushScreen();

// Property lookup without the "Cannot load resource" report: the current form's properties
// and resources, then the application's named resources. For the optional names the framework
// asks for on every press or navigation ("Drag Rect", the history buttons), where an absent
// name is normal and must not become an error when the setting ResourceFatal is on.
Value findResourceQuietly(std::string_view name);

// The image a property value stands for: the value itself, or what its name leads to; nil when
// the value is nil or leads to no image.
Value imageOf(const Value& value);

// The reading of a flag in a property table: a boolean or a number is true when non-zero, a
// string by its first letter (T or Y); anything else, and nil, is false. No report.
bool flagValue(const Value& v);
// True only for the boolean value true ("Auto Activate": the number 1 does not count).
inline bool isBooleanTrue(const Value& v) { return v.type() == KIV_BOOLEAN_TYPE && v.asInt() != 0; }

// The rectangle of a region value (its box); empty for anything else.
gfx::IntRect regionBox(const Value& region);

}  // namespace forms
