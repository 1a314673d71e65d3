// The texts the media area shows, as the drawing layer laid them out: every text drawn into the
// off-screen buffer with the rectangle it took. Drawing that covers a text's rectangle opaquely
// forgets it; redrawing the whole buffer forgets them all. Scripted runs ask it what a screen
// says, so no screen keeps a second copy of its texts for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/drawing/Geometry.h"

class ShownTexts {
 public:
  struct Piece {
    std::string text;  // Windows-1252, as drawn
    gfx::IntRect area;  // buffer coordinates
  };

  void add(std::string_view text, const gfx::IntRect& area);
  // Forgets the texts wholly inside `area`, which was just painted over.
  void cover(const gfx::IntRect& area);
  void clear() { pieces_.clear(); }

  const std::vector<Piece>& pieces() const { return pieces_; }
  // The texts in drawing order, one line each; pieces drawn side by side on one line (the runs
  // of a rich-text line) are joined without a break, so a phrase that spans runs is found.
  std::string lines() const;

 private:
  std::vector<Piece> pieces_;
};
