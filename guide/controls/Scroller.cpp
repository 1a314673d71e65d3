/*
 * Runs a vertical scroller whose value is always clamped into Min..Max. Its geometry is worked out
 * afresh from the hot spot, pictures and table properties on each draw or press. knobTopFor and
 * valueForKnobTop convert between the value and the knob's pixel position. A press goes to one of
 * three handlers, for the arrows, the knob or a page area, and each runs its own event loop until
 * the button comes up. Commands, wheel steps and the key mapping all change the value through
 * scroll, page or setValue and then redraw.
 */
#include "guide/controls/Scroller.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Runtime.h"

namespace {

// Outline colours used only by DebugDraw: magenta for the two arrow buttons, green for the knob.
constexpr KIVINT kMagenta = 0xFF00FF;
constexpr KIVINT kGreen = 0x00FF00;
// The rows at the bottom of a track picture that end it (its rounded corners).
constexpr int kTrackEnd = 8;

// A value that holds no image gives 0, so a missing picture adds no size.
int imageHeight(const Value& image) {
  const kivImageObject* i = asImage(image);
  return i ? i->height() : 0;
}
int imageWidth(const Value& image) {
  const kivImageObject* i = asImage(image);
  return i ? i->width() : 0;
}

// An outline one pixel wide: the surface's rectangle is filled.
void outline(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) {
  if (r.isEmpty()) return;
  const KIVINT previous = dc.setForeground(colour);
  // The five points close the loop at its start, and right() - 1 and bottom() - 1 keep the line on
  // the last column and row inside r.
  const gfx::Point corners[] = {{r.x, r.y}, {r.right() - 1, r.y}, {r.right() - 1, r.bottom() - 1}, {r.x, r.bottom() - 1}, {r.x, r.y}};
  const KIVINT pen = dc.setPenWidth(1);
  dc.drawPolyline(5, corners);
  dc.setPenWidth(pen);
  dc.setForeground(previous);
}

}  // namespace

// With no PageInc the page step is 0, so paging leaves the value where it is until SetPageInc
// gives a step.
Scroller::Scroller(const Value& data) : AppControl(data) { pageIncrement_ = getIntProperty("PageInc", 0); }

void Scroller::attach() {
  // geometry falls back to default sizes of 10, but the table must still name the arrow height (or
  // both arrow pictures), the knob height (or its picture) and the hot spot.
  if (property("Hot Spot").isNil()) kivError("You must specify Hot Spot in the table file.");
  if (property("ButtonHeight").isNil() && (property("UpImage").isNil() || property("DownImage").isNil()))
    kivError("You must specify either ButtonHeight or UpImage and DownImage in the table file.");
  if (property("KnobHeight").isNil() && property("KnobImage").isNil())
    kivError("You must specify either KnobHeight or KnobImage in the table file.");
}

const ControlProperties& Scroller::properties() const {
  // Only Value, Min and Max have readers here; the other names are table settings that draw,
  // geometry and track read through property lookups.
  static const ControlProperties table = ControlProperties::of<Scroller>(
      "Scroller", &AppControl::properties(),
      {{"Value", [](Scroller& s) { return makeInt(s.value_); }},
       {"Min", [](Scroller& s) { return makeInt(s.minimum_); }},
       {"Max", [](Scroller& s) { return makeInt(s.maximum_); }},
       {"Background Image"}, {"UpImage"}, {"UpHighlightImage"}, {"DownImage"}, {"DownHighlightImage"},
       {"KnobImage"}, {"KnobHighlightImage"}, {"KnobOffset"}, {"KnobHeight"}, {"ButtonHeight"}, {"PageInc"},
       {"RepeatRate"}, {"InitialRepeat"}, {"DoKnob"}, {"DrawBorder"}, {"BorderColor"}, {"FillInside"},
       {"FillColor"}, {"InsideColor"}, {"InsideRect"}, {"DisablePageRepeat"}, {"DisablePageUpDown"},
       {"DisableScrollRepeat"}, {"ResizeToAccomodateImages"}, {"DebugDraw"}});
  return table;
}

// --- value ---------------------------------------------------------------------------------

void Scroller::setValue(KIVINT value) {
  // Below the minimum first: a range whose maximum is below its minimum ends at the maximum.
  if (value < minimum_) value = minimum_;
  // With Min 10 and Max 5, a value of 7 is first raised to 10 and then lowered to 5.
  if (value > maximum_) value = maximum_;
  value_ = value;
}

void Scroller::scroll(KIVINT direction) {
  // One step at a time; at either end the value stays put, and an unknown direction changes
  // nothing.
  if (direction == kUp) setValue(value_ > minimum_ ? value_ - 1 : minimum_);
  else if (direction == kDown) setValue(value_ < maximum_ ? value_ + 1 : maximum_);
  else kivError("Unknown scroll direction");
}

void Scroller::page(KIVINT direction) {
  // In 64 bits: a page step near the ends of the integers must not wrap around.
  if (direction == kUp) setValue(KIVINT(std::max<std::int64_t>(std::int64_t(value_) - pageIncrement_, minimum_)));
  else if (direction == kDown) setValue(KIVINT(std::min<std::int64_t>(std::int64_t(value_) + pageIncrement_, maximum_)));
  else kivError("Unkown page direction");
}

// Every command that changed something ends here, dropping any press highlight and redrawing and
// flushing before it reports true.
Value Scroller::applied() {
  pressedPart_ = kNone;
  redraw();
  return makeBool(true);
}

Value Scroller::setting(const Value& data, const std::function<void(KIVINT)>& apply) {
  // Data that is not an integer is refused with false, and nothing changes or redraws.
  if (!data.is(KIV_INT_TYPE)) return makeBool(false);
  apply(data.asInt());
  return applied();
}

Value Scroller::stepped(void (Scroller::*step)(KIVINT), KIVINT direction) {
  (this->*step)(direction);
  return applied();
}

const ControlCommands& Scroller::commands() const {
  using S = Scroller;
  // SetMin and SetMax re-clamp the current value at once: with Value 50, SetMax 30 leaves Value at
  // 30.
  static const ControlCommands table = ControlCommands::of<Scroller>(
      "Scroller", &AppControl::commands(),
      {{"SetMin", [](S& s, const Value& d) { return s.setting(d, [&](KIVINT n) { s.minimum_ = n, s.setValue(s.value_); }); }},
       {"SetMax", [](S& s, const Value& d) { return s.setting(d, [&](KIVINT n) { s.maximum_ = n, s.setValue(s.value_); }); }},
       {"SetPageInc", [](S& s, const Value& d) { return s.setting(d, [&](KIVINT n) { s.pageIncrement_ = n; }); }},
       {"SetValue", [](S& s, const Value& d) { return s.setting(d, [&](KIVINT n) { s.setValue(n); }); }},
       {"ScrollUp", [](S& s, const Value&) { return s.stepped(&S::scroll, kUp); }},
       {"ScrollDown", [](S& s, const Value&) { return s.stepped(&S::scroll, kDown); }},
       {"PageUp", [](S& s, const Value&) { return s.stepped(&S::page, kUp); }},
       {"PageDown", [](S& s, const Value&) { return s.stepped(&S::page, kDown); }}});
  return table;
}

// --- geometry ------------------------------------------------------------------------------

Value Scroller::image(std::string_view key) const { return picture(key); }

// Arrow pictures count only when both exist; otherwise both buttons are ButtonHeight tall. With
// ResizeToAccomodateImages off, each part keeps its picture's height but spans the hot spot's
// width.
Scroller::Geometry Scroller::geometry() {
  Geometry g;
  g.hotSpot = forms::regionBox(hotSpot());
  const gfx::IntRect& hs = g.hotSpot;
  const bool resize = getBoolProperty("ResizeToAccomodateImages", true);
  const Value upImage = image("UpImage"), downImage = image("DownImage"), knobImage = image("KnobImage");
  const bool arrowImages = asImage(upImage) && asImage(downImage);
  const int buttonHeight = getIntProperty("ButtonHeight", 10);
  const int upH = arrowImages ? imageHeight(upImage) : buttonHeight;
  const int downH = arrowImages ? imageHeight(downImage) : buttonHeight;
  const int upW = arrowImages && resize ? imageWidth(upImage) : hs.width;
  const int downW = arrowImages && resize ? imageWidth(downImage) : hs.width;
  g.up = {hs.x, hs.y, upW, upH};
  // The down button sits flush with the hot spot's bottom edge.
  g.down = {hs.x, hs.bottom() - downH, downW, downH};
  const int knobH = asImage(knobImage) ? imageHeight(knobImage) : getIntProperty("KnobHeight", 10);
  const int knobW = asImage(knobImage) && resize ? imageWidth(knobImage) : hs.width;
  g.knobOffset = getIntProperty("KnobOffset", 0);
  g.knob = {hs.x, 0, knobW, knobH};
  // The knob's top is filled in only after its height is set, because knobTopFor needs that height
  // to find the end of the run.
  g.knob.y = knobTopFor(g, value_);
  return g;
}

int Scroller::knobTopFor(const Geometry& g, KIVINT value) const {
  const int first = g.hotSpot.y + g.up.height + g.knobOffset;
  const int last = g.hotSpot.y + g.hotSpot.height - g.down.height - g.knob.height - g.knobOffset;
  const auto kept = [&](int top) { return std::max(first, std::min(top, last)); };
  // The ends of the range pin the knob to the ends of its run; kept(last) gives first when the run
  // is too short for the knob.
  if (value <= minimum_) return first;
  if (value >= maximum_) return kept(last);
  const int travel = g.hotSpot.height - g.up.height - g.down.height - g.knob.height - 2;
  // The position within the range, so that a range that does not start at 0 places the knob
  // where its value lies.
  int top = g.hotSpot.y + g.up.height +
            int(std::trunc((double(value) - minimum_) * travel / (double(maximum_) - minimum_)));
  top = kept(top);
  // Integer rounding may put the knob where it reads as a neighbouring value: nudge it.
  for (int i = 0; i < 5; ++i) {
    const KIVINT back = valueForKnobTop(g, top);
    if (back == value) break;
    top = kept(back > value ? top - 1 : top + 1);
  }
  return top;
}

// The inverse of knobTopFor: the pixels moved past the first knob place are scaled by range over
// run in 64 bits and truncated by integer division. A run of zero or less gives Min instead of
// dividing by zero.
KIVINT Scroller::valueForKnobTop(const Geometry& g, int top) const {
  const int travel = g.hotSpot.height - g.up.height - g.down.height - g.knob.height - 2 * g.knobOffset;
  if (travel <= 0) return minimum_;
  const std::int64_t moved = top - g.hotSpot.y - g.up.height - g.knobOffset;
  return KIVINT(minimum_ + moved * (std::int64_t(maximum_) - minimum_) / travel);
}

// --- drawing -------------------------------------------------------------------------------

void Scroller::draw() {
  // Nothing is drawn without a drawing context or while the scroller is hidden.
  DrawingContext* dc = forms::drawing();
  if (!dc || !isVisible()) return;
  const Geometry g = geometry();
  const gfx::IntRect& hs = g.hotSpot;
  // The trough lies between the up button's bottom and the down button's top, across the hot
  // spot's width.
  const gfx::IntRect trough = gfx::IntRect::fromEdges(hs.x, g.up.bottom(), hs.right(), g.down.y);

  // What lay under the knob at its last place must go: the scroller's own background, or the
  // form's.
  Value background = image("Background Image");
  if (const kivImageObject* track = asImage(background)) {
    // The track fills the hot spot and no more: a picture taller than it (one track drawn for
    // every length) keeps its top and its bottom end, and the middle gives way.
    const int width = std::min<int>(track->width(), hs.width);
    if (track->height() <= hs.height) {
      dc->drawImage(background, hs.x, hs.y, 0, 0, width, track->height());
    } else {
      // The bottom end is at most 8 rows and at most half the hot spot. With a 30-row hot spot and
      // a 100-row picture, picture rows 0..21 fill the top 22 rows and rows 92..99 fill the last
      // 8.
      const int end = std::min<int>(kTrackEnd, hs.height / 2);
      dc->drawImage(background, hs.x, hs.y, 0, 0, width, hs.height - end);
      dc->drawImage(background, hs.x, hs.bottom() - end, 0, track->height() - end, width, end);
    }
  } else {
    // Without a track picture, the form's background is copied back from the same coordinates,
    // wiping the knob's old place.
    Value formBackground = parentBackgroundImage();
    if (asImage(formBackground)) dc->drawImage(formBackground, hs.x, hs.y, hs.x, hs.y, hs.width, hs.height);
  }
  if (getBoolProperty("FillInside", false))
    dc->rectangleInColour(trough.x, trough.y, trough.width, trough.height, getIntProperty("FillColor", 16777215));
  Value inside = image("InsideImage");
  // InsideRect, when given, takes the trough's place for the inside picture or colour. Either
  // InsideRect or InsideColor alone is enough to paint the coloured rectangle over any FillInside
  // fill.
  const gfx::IntRect insideRect = property("InsideRect").isNil() ? trough : forms::regionBox(resolve(property("InsideRect")));
  if (asImage(inside)) {
    dc->drawImage(inside, insideRect.x, insideRect.y, 0, 0, 0, 0);
  } else if (!property("InsideRect").isNil() || !property("InsideColor").isNil()) {
    dc->rectangleInColour(insideRect.x, insideRect.y, insideRect.width, insideRect.height,
                          getIntProperty("InsideColor", 16777215));
  }

  // The highlight picture is used only while its part is pressed and only if it exists, and
  // otherwise the normal picture. A part with no picture is painted as a rectangle only when
  // flagKey is set.
  const auto drawPart = [&](const gfx::IntRect& r, const char* normalKey, const char* pressedKey, bool pressed,
                            const char* flagKey, const char* colourKey) {
    Value look = pressed ? image(pressedKey) : kivNil;
    if (!asImage(look)) look = image(normalKey);
    if (asImage(look)) {
      dc->drawImage(look, r.x, r.y, 0, 0, 0, 0);
    } else if (getBoolProperty(flagKey, false)) {
      dc->rectangleInColour(r.x, r.y, r.width, r.height, getIntProperty(colourKey, 1));
    }
  };
  drawPart(g.up, "UpImage", "UpHighlightImage", pressedPart_ == kUpArrow, "DrawButtons", "ButtonColor");
  drawPart(g.down, "DownImage", "DownHighlightImage", pressedPart_ == kDownArrow, "DrawButtons", "ButtonColor");
  if (getBoolProperty("DoKnob", true))
    drawPart(g.knob, "KnobImage", "KnobHighlightImage", pressedPart_ == kKnob, "DrawKnob", "KnobColor");
  // The border and the debug outlines come after the parts, so they stay visible on top of them.
  if (getBoolProperty("DrawBorder", false)) outline(*dc, hs, getIntProperty("BorderColor", 1));
  if (getBoolProperty("DebugDraw", false)) {
    outline(*dc, g.up, kMagenta);
    outline(*dc, g.down, kMagenta);
    outline(*dc, g.knob, kGreen);
  }
  afterDraw();
}

// Only the hot spot is flushed, after a full draw.
void Scroller::redraw() {
  draw();
  const gfx::IntRect hs = forms::regionBox(hotSpot());
  forms::flushRelative(hs.x, hs.y, hs.width, hs.height);
}

// --- pressing ------------------------------------------------------------------------------

void Scroller::trackRepeating(int x, int y, KIVINT part, bool repeat, void (Scroller::*act)(KIVINT), KIVINT direction,
                              const std::function<bool(int x, int y)>& stillIn) {
  // The first step happens at the press itself; repeats wait InitialRepeat (250 by default) and
  // then come every RepeatRate (50 by default).
  pressedPart_ = part;
  (this->*act)(direction);
  redraw();
  // The form follows the first step as it follows every repeat.
  chooseActive();
  if (repeat) startTimer(std::uint32_t(getIntProperty("InitialRepeat", 250)));
  bool inside = true, repeating = false;
  // Ticks are asked for only when repeating; a button-up or an empty event ends the press.
  const KIVINT wanted = KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG | (repeat ? KIV_EVENT_TICK : 0);
  for (;;) {
    kivEvent e = nextEvent(wanted, -1);
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_NONE) break;
    if (e.kind == KIV_EVENT_DRAG) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
      x = e.x;
      y = e.y;
      const bool in = stillIn(x, y);
      // The highlight follows the pointer in and out of the part; page areas pass kNone and have
      // nothing to highlight.
      if (in != inside) {
        inside = in;
        if (part != kNone) {
          pressedPart_ = inside ? part : kNone;
          redraw();
        }
      }
    } else if (e.kind == KIV_EVENT_TICK) {
      // The first tick switches the timer from the initial delay to the repeat rate.
      if (!repeating) {
        startTimer(std::uint32_t(getIntProperty("RepeatRate", 50)));
        repeating = true;
      }
      // A page area is left behind when the knob reaches the pointer.
      if (stillIn(x, y)) {
        (this->*act)(direction);
        redraw();
        chooseActive();
      }
      if (kivFormObject* form = currentForm()) form->tick();
    }
  }
  // Stopping the timer and discarding queued ticks keeps late ticks from reaching the form after
  // the press.
  if (repeat) {
    stopTimer();
    discardEvents(KIV_EVENT_TICK);
  }
}

bool Scroller::trackKnob(int y) {
  Geometry g = geometry();
  // grip keeps the pointer's offset inside the knob, so the knob does not jump to put its top
  // under the pointer; geometry is taken once, at the press.
  const int grip = y - g.knob.y;
  const int first = g.hotSpot.y + g.up.height + g.knobOffset;
  const int last = g.hotSpot.y + g.hotSpot.height - g.down.height - g.knob.height - g.knobOffset;
  pressedPart_ = kKnob;
  redraw();
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG, -1);
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_NONE) break;
    if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    const int top = std::max(first, std::min(e.y - grip, last));
    // At either end of the run the value is set exactly to Min or Max, since the truncation in
    // valueForKnobTop can fall short of them.
    setValue(top <= first ? minimum_ : top >= last ? maximum_ : valueForKnobTop(g, top));
    redraw();
  }
  return true;
}

// Only a knob drag reports true; arrow and page presses return false although they change the
// value. Arrows are tested before the knob and the knob before the page areas, so where parts
// overlap the earlier one wins.
bool Scroller::track(KIVINT x, KIVINT y, KIVINT, KIVINT) {
  if (!isEnabled()) return false;
  // Choosing may close the form, which lets go of this scroller.
  Value keep = self();
  const Geometry g = geometry();
  bool reported = false;
  if (g.up.contains(x, y) || g.down.contains(x, y)) {
    const bool up = g.up.contains(x, y);
    const gfx::IntRect arrow = up ? g.up : g.down;
    trackRepeating(x, y, up ? kUpArrow : kDownArrow, !getBoolProperty("DisableScrollRepeat", false), &Scroller::scroll,
                   up ? kUp : kDown, [arrow](int px, int py) { return arrow.contains(px, py); });
  } else if (getBoolProperty("DoKnob", true) && g.knob.contains(x, y)) {
    reported = trackKnob(y);
  } else if (g.hotSpot.contains(x, y) && !getBoolProperty("DisablePageUpDown", false)) {
    // Which side was pressed is fixed at the press and does not change if the pointer crosses the
    // knob.
    const bool above = y < g.knob.y;
    // The page repeats while the pointer stays on the same side of the knob as it moves.
    trackRepeating(x, y, kNone, !getBoolProperty("DisablePageRepeat", false), &Scroller::page, above ? kUp : kDown,
                   [this, above](int, int py) {
                     // Geometry is taken anew on each test because every page step moves the knob.
                     const Geometry now = geometry();
                     return above ? py < now.knob.y : py >= now.knob.bottom();
                   });
  }
  // Whatever the press was, its highlight is cleared and the scroller redrawn.
  pressedPart_ = kNone;
  redraw();
  return reported;
}

// Positive steps scroll down and negative steps up, one scroll each; with value 98 and Max 100,
// five steps stop at 100. A disabled scroller or zero steps gives false.
bool Scroller::wheel(KIVINT steps) {
  if (!isEnabled() || steps == 0) return false;
  Value keep = self();
  const KIVINT before = value_;
  for (KIVINT i = 0; i < std::abs(steps); ++i) scroll(steps > 0 ? kDown : kUp);
  // A wheel turn at an end still counts as handled, but it skips the redraw and the notice to the
  // form.
  if (value_ == before) return true;
  redraw();
  // The wheel moves a scroller that need not have the focus: the form is told about this one.
  if (kivFormObject* form = currentForm()) form->controlChosen(self());
  return true;
}

// Maps the navigation keys to names in the commands table, and Home and End to SetValue with the
// caller's first and last values. Any other key gives a default-built ScrollKey.
ScrollKey scrollKeyAction(KIVINT key, KIVINT first, KIVINT last) {
  switch (key) {
    case KIV_KEY_UP: return {"ScrollUp", kivNil};
    case KIV_KEY_DOWN: return {"ScrollDown", kivNil};
    case KIV_KEY_PAGE_UP: return {"PageUp", kivNil};
    case KIV_KEY_PAGE_DOWN: return {"PageDown", kivNil};
    case KIV_KEY_HOME: return {"SetValue", makeInt(first)};
    case KIV_KEY_END: return {"SetValue", makeInt(last)};
    default: return {};
  }
}
