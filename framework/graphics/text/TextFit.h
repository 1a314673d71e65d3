// Fitting one line of text to a width: what a list row, a table cell or a header shows when
// the whole text would run past its box.
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Value.h"

class DrawingContext;

// `text` as it fits `width` pixels in `font` (the current font when nil): whole when it fits,
// else cut at a word where one is near, else at a character, and ended with an ellipsis.
std::string fitTextToWidth(DrawingContext& dc, std::string_view text, int width, const Value& font = kivNil);
