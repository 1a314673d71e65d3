// TextLabel: a rectangle of text the application rewrites while the program runs (message
// texts, counts, page numbers). It keeps the picture of the screen under it from its first
// draw, so a transparent label can be wiped before a new text is written.
#pragma once

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/Geometry.h"

class TextLabel : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using AppControl::AppControl;


  // "setText" (a string) sets the text and draws it.
  const ControlCommands& commands() const override;
  void draw() override;
  bool canActivate() const override { return false; }
  KIVINT key(KIVINT, KIVINT) override { return 0; }
  Value rolloverEnter(KIVINT x, KIVINT y, KIVINT flags) override;
  void rolloverLeave(KIVINT x, KIVINT y, KIVINT flags, const Value& token) override;
  // True when the button was released inside the hot spot: a label reports clicks.
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;

  void setText(const Value& text);
  // Puts back the screen under the label and forgets it.
  void eraseText();

  const Value& text() const { return text_; }

 private:
  gfx::IntRect area() const;

  Value text_;
  Value savedBackground_;
};

// The label a value holds; reports the bad type for "TextLabelPointer(TextCtrl)" and gives null
// for anything else.
TextLabel* TextLabelPointer(const Value& v);
