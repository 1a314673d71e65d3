/*
 * Draws and runs a picture button. draw lays the normal picture at "Button Coord" and writes the
 * label over it, or shows the disabled look instead. track follows one press through the event
 * loop: it shows the highlight, auto-repeats on timer ticks, and finally plays the sound, the
 * click animation or the active picture. Each picture drawn over the screen first has the pixels
 * beneath it captured into savedBackground_ or savedDisabledBackground_, along with where they
 * were taken. restoreSavedBackground, setEnabled and track's redraws put those pixels back, and
 * shownArea bounds everything flushed.
 */
#include "guide/controls/Button.h"

#include <string>
#include <vector>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/object/Builtins.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

constexpr KIVINT kReturn = 13;
// Label lines sit closer than the font's height.
constexpr int kLabelLineTightening = 3;

// A label colour (0x00BBGGRR) taken 60% of the way to the guide's dark ground (#14171d).
KIVINT dimmedColour(KIVINT colour) {
  // Each output channel is (2·channel + 3·ground) / 5. White 0x00FFFFFF gives red (510+60)/5=114,
  // green (510+69)/5=115 and blue (510+87)/5=119, which is 0x00777372.
  constexpr KIVINT kGround[3] = {0x14, 0x17, 0x1d};  // red, green, blue
  KIVINT out = 0;
  for (int i = 0; i < 3; ++i) {
    const KIVINT channel = (colour >> (8 * i)) & 0xFF;
    out |= ((channel * 2 + kGround[i] * 3) / 5) << (8 * i);
  }
  return out;
}

// An empty rectangle when the value holds no image, so unions and flushes of a missing picture add
// nothing.
gfx::IntRect imageRect(const Value& image, gfx::Point at) {
  const kivImageObject* i = asImage(image);
  return i ? gfx::IntRect{at.x, at.y, i->width(), i->height()} : gfx::IntRect{};
}

// 0 left, 1 centre, 2 right, by "Justification" in any case.
KIVINT justificationOf(const Value& v) {
  // Comparison is on the upper-cased text, so "center" and "Center" both give 1; nil, non-strings
  // and any other word give left (0).
  const std::string text = toUpperText(stringView(v));
  if (text == "CENTER") return 1;
  if (text == "RIGHT") return 2;
  return 0;
}

// Every separator yields a cut, so "a\n\nb" gives "a", "" and "b", and text with no separator
// gives one part holding all of it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

kivButton::kivButton(const Value& data) : AppControl(data) {}

const ControlCommands& kivButton::commands() const {
  using B = kivButton;
  static const ControlCommands table = ControlCommands::of<B>(
      "kivButton", &AppControl::commands(),
      {{"onReturnKey", [](B& b, const Value&) -> Value {
          // Return sent as a command acts as a click without running track: no highlight, sound or
          // animation.
          b.chooseActive();
          return kivNil;
        }},
       {"setLabel", [](B& b, const Value& data) -> Value {
          // Non-string data is ignored. The flag makes the next draw repaint the label area from
          // the parent's background before writing, so the old text does not show through.
          if (isString(data)) {
            b.putProperty(b.propertyKey("Label"), data);
            b.labelChanged_ = 1;
          }
          return kivNil;
        }}});
  return table;
}

// Pictures and positions.

Value kivButton::image(std::string_view key, std::string_view maskKey) const {
  Value img = picture(key);
  // The mask is fetched and attached only when the main key gives an image and a mask key was
  // passed.
  if (!asImage(img) || maskKey.empty()) return img;
  Value mask = picture(maskKey);
  if (asImage(mask)) kivSetImageMask(img, mask);
  return img;
}

gfx::Point kivButton::hotSpotCorner() const { return {hotSpotLeft(), hotSpotTop()}; }

gfx::Point kivButton::coordinate(std::string_view key) const {
  const kivList* list = asList(resolve(property(key)));
  // A list with fewer than two items, or a property that is not a list, falls back to the corner;
  // items past the second are ignored.
  if (!list || list->count() < 2) return hotSpotCorner();
  return {kivIntValue(list->get(0)), kivIntValue(list->get(1))};
}

gfx::Point kivButton::position(std::string_view xKey, std::string_view yKey) const {
  // Only the X key decides; with X present and Y absent, Y still falls back to the corner's y.
  if (property(xKey).isNil()) return hotSpotCorner();
  const gfx::Point corner = hotSpotCorner();
  return {getIntProperty(xKey, corner.x), getIntProperty(yKey, corner.y)};
}

gfx::IntRect kivButton::shownArea() const {
  // The hot spot is widened by one pixel each way, and every picture the button may have drawn or
  // saved is merged in, so one flush covers old and new looks.
  gfx::IntRect area{hotSpotLeft(), hotSpotTop(), hotSpotWidth() + 1, hotSpotHeight() + 1};
  area = area.united({imageX_, imageY_, imageWidth_, imageHeight_});
  area = area.united(imageRect(image("Button Image"), coordinate("Button Coord")));
  area = area.united(imageRect(savedDisabledBackground_, savedDisabledAt_));
  area = area.united(imageRect(savedBackground_, savedAt_));
  area = area.united(forms::regionBox(resolve(property("Label Area"))));
  return area;
}

void kivButton::restoreSavedBackground() {
  if (savedBackground_.isNil()) return;
  if (DrawingContext* dc = forms::drawing()) dc->drawImage(savedBackground_, savedAt_.x, savedAt_.y, 0, 0, 0, 0);
  // Cleared even when there is no drawing context, so a stale capture is never painted later.
  savedBackground_ = kivNil;
}

// Drawing.

void kivButton::draw() {
  // The disabled path neither repaints a changed label area nor calls afterDraw; labelChanged_
  // stays set until an enabled draw.
  if (getBoolProperty("Disabled", false)) {
    drawDisabledLook();
    drawLabel();
    return;
  }
  if (labelChanged_) {
    repaintLabelArea();
    labelChanged_ = 0;
  }
  DrawingContext* dc = forms::drawing();
  Value img = image("Button Image", "Button Mask");
  if (const kivImageObject* i = asImage(img)) {
    const gfx::Point at = coordinate("Button Coord");
    imageX_ = at.x;
    imageY_ = at.y;
    // The screen is captured only when nothing is saved yet. A later redraw would otherwise
    // capture the button's own picture as its background.
    if (dc && savedBackground_.isNil()) {
      savedBackground_ = dc->captureRect(at.x, at.y, i->width(), i->height());
      savedAt_ = at;
    }
    if (dc) dc->drawImage(img, at.x, at.y, 0, 0, 0, 0);
  }
  drawLabel();
  afterDraw();
}

void kivButton::drawDisabledLook() {
  DrawingContext* dc = forms::drawing();
  const gfx::Point at = position("Disabled X", "Disabled Y");
  imageX_ = at.x;
  imageY_ = at.y;
  // Without a disabled picture to show (none given, or "Draw Disabled" false) the button's
  // picture is taken away with what was saved under it.
  Value dimg = getBoolProperty("Draw Disabled", true) ? image("Disabled Image", "Disabled Mask") : kivNil;
  if (const kivImageObject* d = asImage(dimg)) {
    if (dc && savedDisabledBackground_.isNil()) {
      savedDisabledBackground_ = dc->captureRect(at.x, at.y, d->width(), d->height());
      savedDisabledAt_ = at;
    }
    if (dc) dc->drawImage(dimg, at.x, at.y, 0, 0, 0, 0);
  } else {
    restoreSavedBackground();
  }
}

void kivButton::repaintLabelArea() {
  DrawingContext* dc = forms::drawing();
  // The parent's background image is copied at the area's own coordinates as both source and
  // destination, so it must share the form's coordinate space.
  const gfx::IntRect area = forms::regionBox(resolve(property("Label Area")));
  Value bg = parentBackgroundImage();
  if (dc && asImage(bg) && !area.isEmpty()) dc->drawImage(bg, area.x, area.y, area.x, area.y, area.width, area.height);
}

void kivButton::drawLabel() {
  Value label = property("Label");
  DrawingContext* dc = forms::drawing();
  const gfx::IntRect area = forms::regionBox(resolve(property("Label Area")));
  // No string label, no drawing context or an empty "Label Area" draws nothing and leaves the
  // context's state untouched.
  if (!isString(label) || !dc || area.isEmpty()) return;

  // A disabled button's label is dimmed with its picture: in its own colour when it names one,
  // else in its label colour taken most of the way down to the dark ground, so it never reads
  // as a button that can be pressed.
  const bool disabled = getBoolProperty("Disabled", false);
  const Value dimmed = disabled ? property("Disabled Label Color") : kivNil;
  const Value colour = dimmed.type() == KIV_INT_TYPE ? dimmed : property("Label Color");
  // Without an integer "Label Color" the text is drawn in colour value 1.
  KIVINT shown = colour.type() == KIV_INT_TYPE ? colour.asInt() : 1;
  if (disabled && dimmed.type() != KIV_INT_TYPE) shown = dimmedColour(shown);
  const KIVINT previousForeground = dc->setForeground(shown);
  const KIVINT previousBackground = dc->setBackgroundColour(-1);
  const Value font = resolve(property("Font"));
  const bool ownFont = asFont(font) != nullptr;
  Value previousFont;
  if (ownFont) previousFont = dc->setFont(font);
  const KIVINT justification = justificationOf(property("Justification"));
  // Every label line is clipped to the label area, so lines past its bottom or over-long words are
  // cut off rather than spilling.
  dc->setClip(area.x, area.y, area.width, area.height);

  int y = area.y;
  // The fit test is strict: text must end before the area's right edge, not on it.
  auto fits = [&](std::string_view text) { return area.x + dc->measureText(text, kivNil).width < area.right(); };
  auto drawLine = [&](std::string_view text) {
    const gfx::TextSize size = dc->measureText(text, kivNil);
    dc->drawText(text, area.x, y, area.width, size.height, justification, true);
    // With a font 16 pixels high, successive lines start 13 pixels apart.
    y += size.height - kLabelLineTightening;
  };
  for (std::string_view line : split(stringView(label), '\n')) {
    if (fits(line)) {
      drawLine(line);
      continue;
    }
    // Too wide: filled word by word, a word that does not fit starting the next line.
    std::string current;
    for (std::string_view word : split(line, ' ')) {
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // The first word of a line is always taken even if it alone is too wide, so a single long
      // word gets its own clipped line instead of looping.
      if (current.empty() || fits(candidate)) {
        current = std::move(candidate);
      } else {
        drawLine(current);
        current = std::string(word);
      }
    }
    if (!current.empty()) drawLine(current);
  }

  // The clip, font (only when this method changed it) and both colours are restored, so callers
  // keep the context as they left it.
  dc->resetClip();
  if (ownFont) dc->setFont(previousFont);
  dc->setBackgroundColour(previousBackground);
  dc->setForeground(previousForeground);
}

// Input.

KIVINT kivButton::key(KIVINT character, KIVINT flags) {
  // Space presses a button as Return does, but only without modifiers (Ctrl+Space is no press).
  const bool space = character == ' ' && (flags & (KIV_FLAG_CONTROL | KIV_FLAG_ALT)) == 0;
  // Returning 0 leaves the key for others; Shift+Space still counts as a press.
  if (character != kReturn && !space) return 0;
  chooseActive();
  return 1;
}

Value kivButton::rolloverEnter(KIVINT, KIVINT, KIVINT) {
  Value rollover = image("Rollover Image");
  DrawingContext* dc = forms::drawing();
  if (!asImage(rollover) || !dc) return kivNil;
  const gfx::Point at = hotSpotCorner();
  // Only the hot spot is captured, and it is returned as the token rolloverLeave draws back;
  // without a rollover image the token is nil.
  Value under = dc->captureRect(at.x, at.y, hotSpotWidth(), hotSpotHeight());
  dc->drawImage(rollover, at.x, at.y, 0, 0, 0, 0);
  // The rollover picture covers the label the button draws over its pictures.
  drawLabel();
  forms::flushRelative(at.x, at.y, hotSpotWidth(), hotSpotHeight());
  return under;
}

void kivButton::rolloverLeave(KIVINT, KIVINT, KIVINT, const Value& token) {
  DrawingContext* dc = forms::drawing();
  // A nil token, or a button whose rollover image is no longer available, leaves the screen alone.
  if (token.isNil() || !dc || !asImage(image("Rollover Image"))) return;
  const gfx::Point at = hotSpotCorner();
  dc->drawImage(token, at.x, at.y, 0, 0, 0, 0);
  forms::flushRelative(at.x, at.y, hotSpotWidth(), hotSpotHeight());
}

Value kivButton::clickSound() const {
  Value sound = resolve(property("Click Sound"));
  // The property may hold a sound already or something loadSound accepts; anything that fails to
  // load gives nil, so callers test only for nil.
  if (sound.isNil() || sound.type() == KIV_SOUND_TYPE) return sound;
  sound = loadSound(sound, true);
  return sound.type() == KIV_SOUND_TYPE ? sound : kivNil;
}

bool kivButton::track(KIVINT, KIVINT, KIVINT, KIVINT) {
  if (!isEnabled()) return false;
  // The press may end in a click that closes the form and lets go of this button.
  Value keep = self();
  DrawingContext* dc = forms::drawing();

  Value hi = image("Highlight Image", "Highlight Mask");
  if (const kivImageObject* h = asImage(hi)) {
    const gfx::Point at = position("Highlight X", "Highlight Y");
    imageX_ = at.x;
    imageY_ = at.y;
    imageWidth_ = h->width();
    imageHeight_ = h->height();
    // What the press covers: put back when the pointer leaves and after the press.
    if (dc) {
      // This capture overwrites whatever draw saved under the normal picture, and it is cleared
      // once the press ends.
      savedBackground_ = dc->captureRect(imageX_, imageY_, imageWidth_, imageHeight_);
      savedAt_ = at;
    }
  }
  auto showHighlight = [&] {
    if (!dc || !asImage(hi)) return;
    dc->drawImage(hi, imageX_, imageY_, 0, 0, 0, 0);
    forms::flushRelative(imageX_, imageY_, imageWidth_, imageHeight_);
  };

  const bool repeat = getBoolProperty("bRepeatWhileMouseIsDown", false);
  const Value sound = clickSound();
  bool inside = true;
  bool repeated = false;
  beginTrack();
  showHighlight();
  // With defaults the first repeat comes after 200 ms and later ones every 50 ms; the timer is
  // switched on the first tick.
  if (repeat) startTimer(static_cast<std::uint32_t>(getIntProperty("nPauseBeforeRepeat", 200)));

  const KIVINT wanted = KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG | KIV_EVENT_POINTER_MOVE | (repeat ? KIV_EVENT_TICK : 0);
  bool released = false;
  for (;;) {
    kivEvent e = nextEvent(wanted, -1);
    if (e.kind == KIV_EVENT_TICK) {
      // Ticks while the pointer is outside the hot spot repeat nothing, but the form still gets
      // its tick below.
      if (inside) {
        if (!repeated) {
          startTimer(static_cast<std::uint32_t>(getIntProperty("nPauseBetweenRepeats", 50)));
          repeated = true;
        }
        showHighlight();
        click();
        if (!sound.isNil()) kivPlay(sound);
      }
      if (kivFormObject* form = currentForm()) form->tick();
    } else if (e.kind == KIV_EVENT_DRAG) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
      // Drag coordinates are converted to form coordinates first, because containsPoint works in
      // the form's space.
      const bool in = containsPoint(e.x, e.y);
      if (in && !inside) {
        inside = true;
        showHighlight();
        trackStep();
      } else if (!in && inside) {
        inside = false;
        // Only a pressed picture needs taking away; without one the normal look stays.
        if (dc && asImage(hi) && !savedBackground_.isNil()) {
          dc->drawImage(savedBackground_, savedAt_.x, savedAt_.y, 0, 0, 0, 0);
          forms::flushRelative(imageX_, imageY_, imageWidth_, imageHeight_);
        }
        trackStep();
      }
    } else if (e.kind == KIV_EVENT_BUTTON_UP) {
      released = true;
    }
    // A release, a plain pointer move or an empty event ends the press; only a release sets
    // released.
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_POINTER_MOVE || e.kind == KIV_EVENT_NONE) break;
    // Held-down repeats must not pile up behind a slow click. Only ticks go: the release
    // that ends the press must still arrive.
    if (repeat) discardEvents(KIV_EVENT_TICK);
    // A click during auto-repeat that disables the button ends tracking at once.
    if (!isEnabled()) break;
  }
  if (repeat) {
    stopTimer();
    discardEvents(KIV_EVENT_TICK);
  }

  // A press that auto-repeated already clicked on each tick, so it gets no final sound, animation
  // or active picture.
  if (released && inside && !repeated) {
    if (!sound.isNil()) kivPlay(sound);
    // After an animation the button is not redrawn; the frames stay on screen.
    if (runClickAnimation()) {
      endTrack();
      return true;
    }
    Value active = image("Active Image");
    if (asImage(active) && dc) {
      // The captured highlight background goes back before the active picture, and the flush
      // covers both the old looks and the active picture.
      restoreSavedBackground();
      const gfx::Point at = coordinate("Active Coord");
      dc->drawImage(active, at.x, at.y, 0, 0, 0, 0);
      const gfx::IntRect shown = shownArea().united(imageRect(active, at));
      forms::flushRelative(shown.x, shown.y, shown.width, shown.height);
      return true;
    }
  }

  // With a normal picture, draw repaints over the highlight; otherwise the captured pixels are put
  // back, and only if the pointer was still inside.
  if (asImage(image("Button Image"))) {
    draw();
  } else if (inside && !savedBackground_.isNil() && dc) {
    dc->drawImage(savedBackground_, savedAt_.x, savedAt_.y, 0, 0, 0, 0);
  }
  endTrack();
  const gfx::IntRect shown = shownArea();
  forms::flushRelative(shown.x, shown.y, shown.width, shown.height);
  savedBackground_ = kivNil;
  // True when the pointer was last inside and no repeat fired; the caller treats that as the
  // click.
  return inside && !repeated;
}

bool kivButton::runClickAnimation() {
  const Value count = property("AnimCount");
  const Value base = property("AnimBase");
  // A button needs a positive integer "AnimCount" and a string "AnimBase" to animate; otherwise
  // the caller goes on to the active picture.
  if (count.type() != KIV_INT_TYPE || count.asInt() <= 0 || !isString(base)) return false;
  const bool notify = getBoolProperty("AnimNotify", false);
  static const Value stateKey = makeString("AnimState");
  if (notify) {
    putProperty(stateKey, makeString("Starting"));
    // With "AnimNotify", the form acts on the click while "AnimState" reads "Starting", before any
    // frame is shown.
    chooseActive();
  }
  // Without "AnimX"/"AnimY" the frames go where the last picture was drawn.
  const gfx::Point at{getIntProperty("AnimX", imageX_), getIntProperty("AnimY", imageY_)};
  const KIVINT delay = getIntProperty("AnimDelay", 75);
  for (KIVINT n = 1; n <= count.asInt(); ++n) {
    // Frames are named by appending 1..count to the base: "Spin" with count 3 loads "Spin1",
    // "Spin2" and "Spin3".
    Value frame = loadImage(makeString(std::string(stringView(base)) + std::to_string(n)));
    DrawingContext* dc = forms::drawing();
    if (dc) dc->drawImage(frame, at.x, at.y, 0, 0, 0, 0);
    // Events keep being handled during each frame's delay; the drawing context is fetched again
    // for every frame after that pumping.
    if (delay > 0) pumpFor(static_cast<std::uint32_t>(delay));
    const gfx::IntRect shown = imageRect(frame, at);
    forms::flushRelative(shown.x, shown.y, shown.width, shown.height);
  }
  if (notify) putProperty(stateKey, makeString("Done"));
  return true;
}

void kivButton::setEnabled(bool enable) {
  // Taken before the change, so the final flush also covers pictures that disappear.
  const gfx::IntRect before = shownArea();
  putBoolProperty("Disabled", !enable);
  // Enabling puts back what the disabled picture covered, then forgets it, so the next disable
  // captures afresh.
  if (enable && !savedDisabledBackground_.isNil()) {
    if (DrawingContext* dc = forms::drawing()) {
      dc->drawImage(savedDisabledBackground_, savedDisabledAt_.x, savedDisabledAt_.y, 0, 0, 0, 0);
    }
    savedDisabledBackground_ = kivNil;
  }
  draw();
  const gfx::IntRect shown = before.united(shownArea());
  forms::flushRelative(shown.x, shown.y, shown.width, shown.height);
}

kivButton* kivButtonPointer(const Value& v) {
  kivControlObject* c = asControl(resolve(v));
  // The class name is checked before the cast; a control of another class, or a value holding no
  // control, reports the type error and gives null.
  if (c && stringView(c->className()) == "kivButton") {
    if (auto* button = dynamic_cast<kivButton*>(c)) return button;
  }
  kivTypeError("kivButtonPointer(textFieldCtrl)", 1);
  return nullptr;
}

const ControlProperties& kivButton::properties() const {
  // "AnimState" is also written by runClickAnimation; the list includes keys this code never
  // reads, such as the tab keys.
  static const ControlProperties table = ControlProperties::of<kivButton>(
      "kivButton", &AppControl::properties(), {
        {"Button Image"}, {"Rollover Image"}, {"Highlight Image"}, {"Disabled Image"}, {"Active Image"},
        {"Button Mask"}, {"Highlight Mask"}, {"Disabled Mask"}, {"Button Coord"}, {"Active Coord"}, {"Highlight X"},
        {"Highlight Y"}, {"Disabled X"}, {"Disabled Y"}, {"Click Sound"}, {"Label"}, {"Label Area"}, {"Label Color"},
        {"Disabled Label Color"}, {"Font"}, {"Justification"}, {"Draw Disabled"}, {"AnimBase"}, {"AnimCount"},
        {"AnimDelay"}, {"AnimNotify"}, {"AnimState"}, {"AnimX"}, {"AnimY"}, {"bRepeatWhileMouseIsDown"},
        {"nPauseBeforeRepeat"}, {"nPauseBetweenRepeats"}, {"Tab Number"}, {"Tab Image"}, {"Selected Tab Image"}});
  return table;
}
