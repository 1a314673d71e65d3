#include "framework/graphics/text/ShownTexts.h"

#include <algorithm>

void ShownTexts::add(std::string_view text, const gfx::IntRect& area) {
  Piece piece;
  piece.text = std::string(text);
  piece.area = area;
  piece.ink = area;
  piece.box = area;
  add(std::move(piece));
}

void ShownTexts::add(Piece piece) {
  if (piece.text.empty()) return;
  // A word of a text drawn again over itself (a mark's letters, a highlighted word) is still that
  // text, not a second one lying on it.
  for (const Piece& shown : pieces_) {
    if (shown.area != piece.area && shown.area.contains(piece.area) && shown.text.find(piece.text) != std::string::npos)
      return;
  }
  // The same text drawn again in the same place (a redraw) is one text.
  cover(piece.area);
  piece.order = nextOrder();
  if (drawing_) piece.control = drawing_->id;
  pieces_.push_back(std::move(piece));
}

void ShownTexts::cover(const gfx::IntRect& area) {
  std::erase_if(pieces_, [&](const Piece& piece) { return area.contains(piece.area); });
  std::erase_if(controls_, [&](const Control& control) { return area.contains(control.area); });
}

void ShownTexts::clear() {
  pieces_.clear();
  controls_.clear();
}

void ShownTexts::beginControl(const void* id, std::string name, gfx::Point origin) {
  endControl();
  drawing_ = Control{id, std::move(name), {}, origin, nextOrder()};
}

void ShownTexts::controlDrew(const gfx::IntRect& area) {
  if (drawing_) drawing_->area = drawing_->area.united(area);
}

void ShownTexts::endControl() {
  if (!drawing_) return;
  Control done = std::move(*drawing_);
  drawing_.reset();
  std::erase_if(controls_, [&](const Control& control) { return control.id == done.id && control.origin == done.origin; });
  // A control that drew nothing (a bare hot spot) is not there to see.
  if (!done.area.isEmpty()) controls_.push_back(std::move(done));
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
