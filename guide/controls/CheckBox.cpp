/*
 * Runs a check box that draws an on or off picture with a caption beside it, and toggles on a
 * click, Return or Space. readLooks loads pictures, caption layout, font and colours the first
 * time they are needed; hotSpot_ being nil means it has not run. selected_ then holds the state,
 * and "Selected" is rewritten whenever it changes. The "Select" command draws the new state and
 * flushes it, and flip goes through that command.
 */
#include "guide/controls/CheckBox.h"

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/object/Builtins.h"
#include "framework/object/String.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ControlLooks.h"
#include "guide/controls/StatusHelp.h"

namespace {

constexpr KIVINT kReturn = 13;
constexpr KIVINT kSpace = 32;
constexpr KIVINT kCaptionGap = 5;

}  // namespace

const ControlCommands& CheckBox::commands() const {
  static const ControlCommands table = ControlCommands::of<CheckBox>(
      "CheckBox", &AppControl::commands(), {{"IsSelected", &CheckBox::isSelectedCommand}, {"Select", &CheckBox::selectCommand}});
  return table;
}

Value CheckBox::isSelectedCommand(const Value&) {
  // Before the looks are read the property is the state; after that selected_ is, since track
  // changes it during a press.
  if (hotSpot_.isNil()) selected_ = getBoolProperty("Selected", false) ? 1 : 0;
  return makeBool(selected_ != 0);
}

Value CheckBox::selectCommand(const Value& data) {
  if (hotSpot_.isNil()) readLooks();
  selected_ = isTrue(data) ? 1 : 0;
  // Any non-true data deselects.
  putBoolProperty("Selected", selected_ != 0);
  draw();
  flush();
  return kivNil;
}

void CheckBox::readLooks() {
  hotSpot_ = hotSpot();
  selected_ = getBoolProperty("Selected", false) ? 1 : 0;
  const gfx::IntRect hs = forms::regionBox(hotSpot_);
  left_ = hs.x;
  top_ = hs.y;
  width_ = hs.width;
  height_ = hs.height;
  selectedImage_ = picture("Selected Image");
  deselectedImage_ = picture("Deselected Image");
  DrawingContext* dc = forms::drawing();
  // Without an "off" picture the box is off where the screen shows nothing of it.
  if (!asImage(deselectedImage_) && dc) deselectedImage_ = dc->captureRect(left_, top_, width_, height_);
  mask_ = picture("Mask");
  textBitmap_ = picture("Text Bitmap");
  const kivImageObject* on = asImage(selectedImage_);
  const KIVINT onWidth = on ? on->width() : 0;
  // A 100-wide box with a 13-wide on picture puts the caption 18 pixels in and 82 wide.
  textX_ = left_ + onWidth + kCaptionGap;
  textWidth_ = width_ - (kCaptionGap + onWidth);
  if (const kivImageObject* bitmap = asImage(textBitmap_)) {
    // The caption bitmap is centred on the on picture's height plus 2: picture 13 high and bitmap
    // 9 high gives top + 4.
    textY_ = top_ + ((on ? on->height() : 0) - bitmap->height()) / 2 + 2;
    textHeight_ = bitmap->height();
  } else {
    textY_ = top_;
    textHeight_ = height_;
    if (dc && textWidth_ > 0 && textHeight_ > 0) captionUnder_ = dc->captureRect(textX_, textY_, textWidth_, textHeight_);
    const Value alignValue = resolve(property("Align"));
    const std::string_view align = stringView(alignValue);
    // Only the exact words "Center" and "Right" change alignment, and only "True" makes it bold;
    // any other text gives left and regular.
    align_ = align == "Center" ? 1 : align == "Right" ? 2 : 0;
    fontStyle_ = stringView(resolve(property("Bold"))) == "True" ? kivFontObject::kBold : 0;
    font_ = resolve(property("Font"));
    // A property that is not a font gives Arial at size 8 in the chosen style.
    if (!asFont(font_)) font_ = kivFont(makeString("Arial"), 8, fontStyle_);
    const Value back = property("Background Color");
    const Value fore = property("Foreground Color");
    backColor_ = back.type() == KIV_INT_TYPE ? back.asInt() : -1;
    foreColor_ = fore.type() == KIV_INT_TYPE ? fore.asInt() : 1;
  }
}

void CheckBox::drawLook(bool on) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  Value look = on ? selectedImage_ : deselectedImage_;
  if (!asImage(look)) return;
  // The mask is attached to the picture on every draw when "Mask" names an image.
  if (asImage(mask_)) kivSetImageMask(look, mask_);
  dc->drawImage(look, left_, top_, 0, 0, 0, 0);
}

void CheckBox::draw() {
  // A disabled box draws nothing at all, not even a dimmed look.
  if (!isEnabled()) return;
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  if (hotSpot_.isNil()) readLooks();
  drawLook(selected_ != 0);
  if (asImage(textBitmap_)) {
    dc->drawImage(textBitmap_, textX_, textY_, 0, 0, 0, 0);
  } else if (Value text = resolve(property("Text")); isString(text)) {
    // The caption is written over what lay under it, not over its last drawing.
    if (!captionUnder_.isNil()) dc->drawImage(captionUnder_, textX_, textY_, 0, 0, 0, 0);
    const Value previousFont = dc->setFont(font_);
    const KIVINT previousFore = dc->setForeground(foreColor_);
    const KIVINT previousBack = dc->setBackgroundColour(backColor_);
    dc->drawText(stringView(text), textX_, textY_, textWidth_, textHeight_, align_, true);
    dc->setBackgroundColour(previousBack);
    dc->setForeground(previousFore);
    dc->setFont(previousFont);
  }
  // The focus ring: the keyboard reaches the box (Tab in a dialog, then the space bar).
  if (isActive()) {
    ring_.show(*dc, {left_, top_, width_, height_});
  } else {
    ring_.hide(*dc);
  }
  afterDraw();
}

void CheckBox::deactivate() {
  AppControl::deactivate();
  flush();
}

// The flushed area has a one-pixel margin on each side of the hot spot.
void CheckBox::flush() { forms::flushRelative(left_ - 1, top_ - 1, width_ + 2, height_ + 2); }

Value CheckBox::sound() {
  Value s = resolve(property("Sound"));
  if (s.isNil()) s = forms::findResourceQuietly("Click Sound");
  if (s.isNil() || s.type() == KIV_SOUND_TYPE) return s;
  s = loadSound(s, true);
  return s.type() == KIV_SOUND_TYPE ? s : kivNil;
}

void CheckBox::flip() {
  Value s = sound();
  // The sound is prepared before the redraw and played after it, so it sounds with the new look.
  if (!s.isNil()) kivPreroll(s);
  perform(makeString("Select"), makeBool(selected_ == 0));
  if (!s.isNil()) kivPlay(s);
}

KIVINT CheckBox::key(KIVINT character, KIVINT flags) {
  // Control blocks the key; Alt and Shift do not.
  if ((character != kReturn && character != kSpace) || (flags & KIV_FLAG_CONTROL)) return 0;
  if (!isEnabled()) return 0;
  if (hotSpot_.isNil()) readLooks();
  flip();
  return 1;
}

Value CheckBox::rolloverEnter(KIVINT x, KIVINT y, KIVINT) { return statushelp::enter(*this, x, y); }

void CheckBox::rolloverLeave(KIVINT, KIVINT, KIVINT, const Value& token) { statushelp::leave(token); }

bool CheckBox::track(KIVINT, KIVINT, KIVINT, KIVINT) {
  if (!isEnabled()) return false;
  // The form handles the press: the state, look and property stay as they are, and true is
  // returned.
  if (getBoolProperty("bLetFormHandleStateChange", false)) return true;
  Value keep = self();
  if (hotSpot_.isNil()) readLooks();
  Value s = sound();
  if (!s.isNil()) kivPreroll(s);
  // The opposite look shows as soon as the press starts, before any drag.
  drawLook(selected_ == 0);
  flush();
  beginTrack();
  bool result = false;
  bool showingOpposite = true;
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP, -1);
    if (e.kind == KIV_EVENT_NONE) break;
    if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    const bool in = containsPoint(e.x, e.y);
    if (e.kind == KIV_EVENT_BUTTON_UP) {
      if (in) {
        // Only a release inside the box flips the state; a release outside redraws the old look.
        selected_ = selected_ ? 0 : 1;
        if (!s.isNil()) kivPlay(s);
        result = true;
      }
      draw();
      flush();
      break;
    }
    // Redrawn only when the pointer crosses the edge: inside shows the state a release would give,
    // outside the current one.
    if (in != showingOpposite) {
      showingOpposite = in;
      drawLook(in ? selected_ == 0 : selected_ != 0);
      flush();
    }
  }
  endTrack();
  // Written even when nothing changed, so the property matches selected_ after every press.
  putBoolProperty("Selected", selected_ != 0);
  return result;
}

const ControlProperties& CheckBox::properties() const {
  static const ControlProperties table = ControlProperties::of<CheckBox>(
      "CheckBox", &AppControl::properties(), {
        {"Selected"}, {"Selected Image"}, {"Deselected Image"}, {"Click Sound"}, {"Sound"}, {"Text"}, {"Text Bitmap"},
        {"Font"}, {"Bold"}, {"Align"}, {"Foreground Color"}, {"Background Color"}, {"Mask"},
        {"bLetFormHandleStateChange"}});
  return table;
}
