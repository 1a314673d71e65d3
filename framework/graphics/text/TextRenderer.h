// Text on a surface: one line at a point, or lines in a box broken at line ends and, when
// asked, between words, each line left-aligned, centred or right-aligned. Text is
// Windows-1252 bytes. Glyphs are antialiased and blended onto the surface in the text colour;
// an opaque background fills each line's cell first.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"

namespace gfx {

enum class TextAlign { left = 0, centre = 1, right = 2 };

struct TextStyle {
  Pixel colour = 0;
  std::optional<Pixel> background;  // none: transparent
};

struct TextSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const TextSize&, const TextSize&) = default;
};

struct TextLine {
  std::string_view text;
  int width = 0;
};

class TextRenderer {
 public:
  // One line as the system measures it: the sum of the advances by the font's height.
  static TextSize measure(FontFace& font, std::string_view text);

  // Draws `text` as one line with its cell's top left corner at `at` (origin-relative); line
  // end characters are not interpreted. Returns the rectangle drawn, in surface coordinates;
  // `ink`, when given, grows by where the glyphs reach before the clip.
  static IntRect drawLine(Surface& surface, FontFace& font, Point at, std::string_view text,
                          const TextStyle& style, IntRect* ink = nullptr);

  // Splits text into the lines a box of `width` shows: at CR, LF and CR LF always, and with
  // `wordBreak` before a word that would pass the right edge. A word longer than the width
  // keeps a line of its own and runs past the edge. Spaces at a break are dropped.
  static std::vector<TextLine> layout(FontFace& font, std::string_view text, int width,
                                      bool wordBreak);

  // Draws the lines of `layout` from the top of `box` down, aligned in its width. The box does
  // not clip: only the surface's clip does. Returns what was drawn, in surface coordinates.
  static IntRect drawInBox(Surface& surface, FontFace& font, const IntRect& box,
                           std::string_view text, TextAlign align, bool wordBreak,
                           const TextStyle& style, IntRect* ink = nullptr);
};

}  // namespace gfx
