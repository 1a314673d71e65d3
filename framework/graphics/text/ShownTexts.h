// The texts the media area shows, as the drawing layer laid them out: every text drawn into the
// off-screen buffer with the rectangle it took. Drawing that covers a text's rectangle opaquely
// forgets it; redrawing the whole buffer forgets them all. Scripted runs ask it what a screen
// says, so no screen keeps a second copy of its texts for tests.
//
// Beside each text it keeps what the layout check needs: where its glyphs reach before any clip,
// the box it had to fit in, the drawing origin of the form that drew it and the control drawing
// it; and the controls drawn, each with the area its drawing took.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/drawing/Geometry.h"

class ShownTexts {
 public:
  struct Piece {
    std::string text;  // Windows-1252, as drawn
    gfx::IntRect area;  // buffer coordinates, as drawn (clipped)
    gfx::IntRect ink;   // where the glyphs reach, unclipped; empty for blank text
    gfx::IntRect box;   // what it had to fit in: its layout box within the clip, or the clip
    gfx::Point origin;  // the drawing origin: the form or dialog that drew it
    std::uint64_t order = 0;  // drawing order among texts and controls
    const void* control = nullptr;  // the control drawing it, when one was
  };

  struct Control {
    const void* id = nullptr;
    std::string name;
    gfx::IntRect area;  // what its drawing took, within the clip
    gfx::Point origin;
    std::uint64_t order = 0;  // when it started drawing
  };

  void add(std::string_view text, const gfx::IntRect& area);
  void add(Piece piece);
  // Forgets the texts (and controls) wholly inside `area`, which was just painted over; the
  // control drawing now stays.
  void cover(const gfx::IntRect& area);
  void clear();

  // A control starts drawing: texts from here to endControl are its own, and what is drawn
  // makes up its area. A control drawn again replaces its earlier record.
  void beginControl(const void* id, std::string name, gfx::Point origin);
  void controlDrew(const gfx::IntRect& area);
  void endControl();
  const void* drawingControl() const { return drawing_ ? drawing_->id : nullptr; }
  std::uint64_t nextOrder() { return ++order_; }

  const std::vector<Piece>& pieces() const { return pieces_; }
  const std::vector<Control>& controls() const { return controls_; }
  // The texts in drawing order, one line each; pieces drawn side by side on one line (the runs
  // of a rich-text line) are joined without a break, so a phrase that spans runs is found.
  std::string lines() const;

 private:
  std::vector<Piece> pieces_;
  std::vector<Control> controls_;
  // The control drawing now; kept apart so that its own background does not forget it.
  std::optional<Control> drawing_;
  std::uint64_t order_ = 0;
};
