// Scroller: a free-standing vertical scroll bar that a form pairs with content it pages itself
// (the article text's "Text Scroller"). It keeps a value between a minimum and a maximum and has
// an up arrow, a down arrow, page areas above and below a knob, and a knob that can be dragged.
// When the user moves it the form is told (its controlChosen), and the form moves the content;
// forms set the range and the value through actions ("SetMax", "SetValue", "PageDown", ...).
#pragma once

#include <functional>

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/Geometry.h"

// What a key does to a scroller: the arrows move a line, Page Up and Page Down a page, Home and
// End go to `first` and `last` ("SetValue" with `data`); no action for any other key.
struct ScrollKey {
  const char* action = nullptr;
  Value data;
};
ScrollKey scrollKeyAction(KIVINT key, KIVINT first, KIVINT last);

class Scroller : public AppControl {
 public:
  enum Part : KIVINT { kNone = 0, kUpArrow = 1, kDownArrow = 2, kKnob = 3 };
  enum Direction : KIVINT { kUp = 1, kDown = 2 };

  explicit Scroller(const Value& data);

  // Checks the keys the scroller cannot do without.
  void attach() override;

  // "Value", "Min" and "Max" read the state.
  const ControlProperties& properties() const override;
  // "SetMin", "SetMax", "SetPageInc", "SetValue", "ScrollUp", "ScrollDown", "PageUp",
  // "PageDown": the boolean true when applied (then the scroller is drawn), false otherwise.
  const ControlCommands& commands() const override;
  void draw() override;
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  // Steps as the arrows do, and tells the form as they do.
  bool wheel(KIVINT steps) override;

  KIVINT value() const { return value_; }
  KIVINT minimum() const { return minimum_; }
  KIVINT maximum() const { return maximum_; }
  KIVINT pageIncrement() const { return pageIncrement_; }
  KIVINT pressedPart() const { return pressedPart_; }

  // Sets the value, kept within the range; the knob follows at the next draw.
  void setValue(KIVINT value);
  // One step, or one page, up or down; any other direction is a programming error.
  void scroll(KIVINT direction);
  void page(KIVINT direction);

  // The parts as the last layout found them, in form coordinates.
  struct Geometry {
    gfx::IntRect hotSpot;
    gfx::IntRect up;
    gfx::IntRect down;
    gfx::IntRect knob;
    int knobOffset = 0;
  };
  Geometry geometry();

 private:
  // An action applied: the press is over and the scroller is drawn; true.
  Value applied();
  // A setting takes an integer; false for anything else.
  Value setting(const Value& data, const std::function<void(KIVINT)>& apply);
  Value stepped(void (Scroller::*step)(KIVINT), KIVINT direction);
  // The knob's top for a value, and the value for a knob's top.
  int knobTopFor(const Geometry& g, KIVINT value) const;
  KIVINT valueForKnobTop(const Geometry& g, int top) const;
  Value image(std::string_view key) const;
  // Redraws and shows the scroller at once.
  void redraw();
  // Follows a press at (x, y) on an arrow or a page area: `act` steps once; it runs at once and
  // then on every tick of the repeat while `stillIn` holds for where the pointer is.
  void trackRepeating(int x, int y, KIVINT part, bool repeat, void (Scroller::*act)(KIVINT), KIVINT direction,
                      const std::function<bool(int x, int y)>& stillIn);
  bool trackKnob(int y);

  KIVINT value_ = 0;
  KIVINT minimum_ = 0;
  KIVINT maximum_ = 0;
  KIVINT pageIncrement_ = 0;
  KIVINT pressedPart_ = kNone;
};
