// kivButton, the program's push button: a hot spot with up to five pictures (normal, pressed,
// rollover, disabled, chosen), an optional label over it, a click sound, auto-repeat while held
// and an optional frame animation on a click. A button only reports the click; the form acts on
// it (its "Target Form", or the screen's handler for the button's "Identifier").
#pragma once

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/Geometry.h"

class kivButton : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  explicit kivButton(const Value& data);

  void attach() override {}

  // "onReturnKey" chooses the button; "setLabel" changes the label for the next draw.
  const ControlCommands& commands() const override;
  void draw() override;
  // The pressed look is drawn by track.
  void drawHighlighted() override {}
  // Return and Space act as a click.
  KIVINT key(KIVINT character, KIVINT flags) override;
  Value rolloverEnter(KIVINT x, KIVINT y, KIVINT flags) override;
  void rolloverLeave(KIVINT x, KIVINT y, KIVINT flags, const Value& token) override;
  // True when the press counts as a click: released inside the hot spot without auto-repeat.
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  // Changes the look at once: the disabled picture, or what lay under it, and a redraw.
  void setEnabled(bool enable) override;

  // What a click does: the form chooses its active control.
  virtual void click() { chooseActive(); }

 private:
  // The image a property names; nil when it leads to no image. `maskKey`, when given and an
  // image, is attached to it as its mask.
  Value image(std::string_view key, std::string_view maskKey = {}) const;
  gfx::Point hotSpotCorner() const;
  // A "(x y)" list property, or the hot spot's top left corner.
  gfx::Point coordinate(std::string_view key) const;
  // Integer properties "<prefix> X" and "<prefix> Y" when the X is present, else the corner.
  gfx::Point position(std::string_view xKey, std::string_view yKey) const;
  void drawDisabledLook();
  void drawLabel();
  void repaintLabelArea();
  // Puts back the screen saved under the button's picture, and forgets it.
  void restoreSavedBackground();
  // Runs the click animation when the button has one; false when it has none.
  bool runClickAnimation();
  Value clickSound() const;
  // Everything the button may have drawn, for flushing to the screen.
  gfx::IntRect shownArea() const;

  KIVINT imageX_ = 0;
  KIVINT imageY_ = 0;
  KIVINT imageWidth_ = 0;
  KIVINT imageHeight_ = 0;
  Value savedBackground_;
  Value savedDisabledBackground_;
  KIVINT labelChanged_ = 0;
  // Where each saved picture was taken, so it goes back exactly there.
  gfx::Point savedAt_;
  gfx::Point savedDisabledAt_;
};

// The button a value holds; reports the bad type for "kivButtonPointer(textFieldCtrl)" and gives
// null for anything else.
kivButton* kivButtonPointer(const Value& v);
