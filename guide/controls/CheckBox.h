// CheckBox: a two-state box drawn from two pictures (on and off) with an optional caption,
// written as text or given as a picture. A click, or Return or the space bar while it has the
// focus, flips it with a click sound; a form that wants to decide itself sets
// "bLetFormHandleStateChange" and flips it through "Select".
#pragma once

#include "framework/forms/AppControl.h"
#include "guide/controls/ControlLooks.h"

class CheckBox : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using AppControl::AppControl;


  // "IsSelected" and "Select" (a boolean).
  const ControlCommands& commands() const override;
  void draw() override;
  KIVINT key(KIVINT character, KIVINT flags) override;
  // It draws its own ring while it has the keyboard.
  bool drawsOwnFocus() const override { return true; }
  Value rolloverEnter(KIVINT x, KIVINT y, KIVINT flags) override;
  void rolloverLeave(KIVINT x, KIVINT y, KIVINT flags, const Value& token) override;
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  // The ring goes at once.
  void deactivate() override;

  bool selected() const { return selected_ != 0; }

 private:
  // Reads the pictures and layout once, at the first draw.
  void readLooks();
  void drawLook(bool on);
  void flush();
  Value sound();
  void flip();
  Value isSelectedCommand(const Value&);
  Value selectCommand(const Value& data);

  KIVINT selected_ = 0;
  KIVINT left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  KIVINT textX_ = 0, textY_ = 0, textWidth_ = 0, textHeight_ = 0;
  Value selectedImage_, deselectedImage_, mask_, textBitmap_;
  KIVINT align_ = 0;
  KIVINT fontStyle_ = 0;
  Value font_;
  KIVINT backColor_ = -1, foreColor_ = 1;
  Value hotSpot_;
  // What lay under the caption before it was first written.
  Value captionUnder_;
  looks::FocusRing ring_;
};
