// Animation: a sequence of pictures ("BaseName" followed by 1, 2, ...) played in place. "Play"
// runs until an event handler performs "Stop" or "Pause", keeping the rest of the program
// working meanwhile; "ShowNextFrame" steps once.
#pragma once

#include "framework/forms/AppControl.h"

class Animation : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using AppControl::AppControl;

  // Finds the frames.
  void attach() override;
  // "Play", "Stop", "Pause", "ShowNextFrame" (each answers true); the keys "Delay" and
  // "IsPlaying" are read from the running animation.
  const ControlCommands& commands() const override;
  void draw() override;
  KIVINT key(KIVINT, KIVINT) override { return 0; }
  // A picture in motion: nothing to press.
  bool takesFocus() const override { return false; }
  Value rolloverEnter(KIVINT, KIVINT, KIVINT) override { return kivNil; }
  void rolloverLeave(KIVINT, KIVINT, KIVINT, const Value&) override {}

  KIVINT frameCount() const { return count_; }
  KIVINT currentFrame() const { return current_; }
  bool playing() const { return playing_ != 0; }
  const Value& identifier() const { return identifier_; }

 private:
  void step();
  void play();

  Value frames_;
  Value identifier_;
  KIVINT count_ = 0;
  KIVINT current_ = 0;
  KIVINT delay_ = 75;
  KIVINT playing_ = 0;
  KIVINT showing_ = 0;
  KIVINT x_ = 0;
  KIVINT y_ = 0;
};
