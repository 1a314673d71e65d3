#include "framework/graphics/text/ShownTexts.h"

#include <algorithm>

void ShownTexts::add(std::string_view text, const gfx::IntRect& area) {
  if (text.empty()) return;
  // The same text drawn again in the same place (a redraw) is one text.
  cover(area);
  pieces_.push_back({std::string(text), area});
}

void ShownTexts::cover(const gfx::IntRect& area) {
  std::erase_if(pieces_, [&](const Piece& piece) { return area.contains(piece.area); });
}

std::string ShownTexts::lines() const {
  std::string out;
  const Piece* previous = nullptr;
  for (const Piece& piece : pieces_) {
    if (previous) {
      const bool sameLine = piece.area.y == previous->area.y && piece.area.x >= previous->area.right() - 1 &&
                            piece.area.x <= previous->area.right() + 1;
      if (!sameLine) out += '\n';
    }
    out += piece.text;
    previous = &piece;
  }
  return out;
}
