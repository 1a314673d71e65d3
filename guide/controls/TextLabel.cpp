/*
 * Draws a label's text into its "Text Area" using the font, colours, border, justification and
 * wrap read from its properties, and lets the application replace that text through setText or the
 * "setText" command; each replacement redraws and then flushes just the label's area. The first
 * draw captures the screen under the area into savedBackground_, which eraseText paints back and
 * clears, so the following draw captures it again. track follows the mouse until the button comes
 * up and reports whether it ended inside. TextLabelPointer accepts only a control whose class name
 * is "TextLabel".
 */
#include "guide/controls/TextLabel.h"

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/StatusHelp.h"

namespace {

constexpr KIVINT kDefaultBorder = 2;

}  // namespace

// Built once; it extends AppControl's commands, and "setText" passes its data unchanged to setText
// and answers nil.
const ControlCommands& TextLabel::commands() const {
  static const ControlCommands table = ControlCommands::of<TextLabel>(
      "TextLabel", &AppControl::commands(), {{"setText", [](TextLabel& label, const Value& data) -> Value {
                                               label.setText(data);
                                               return kivNil;
                                             }}});
  return table;
}

gfx::IntRect TextLabel::area() const { return forms::regionBox(resolve(property("Text Area"))); }

// The flush runs even when draw returned early (no drawing context, or the label hidden).
void TextLabel::setText(const Value& text) {
  text_ = text;
  draw();
  const gfx::IntRect a = area();
  forms::flushRelative(a.x, a.y, a.width, a.height);
}

// Does nothing when no background was captured; without a drawing context it still forgets the
// capture, so the next draw takes a new one.
void TextLabel::eraseText() {
  DrawingContext* dc = forms::drawing();
  if (savedBackground_.isNil()) return;
  const gfx::IntRect a = area();
  if (dc) dc->drawImage(savedBackground_, a.x, a.y, 0, 0, 0, 0);
  savedBackground_ = kivNil;
}

void TextLabel::draw() {
  DrawingContext* dc = forms::drawing();
  if (!dc || !isVisible()) return;
  // A nil text takes "Default Text" once and keeps it in text_, so later draws do not resolve it
  // again.
  if (text_.isNil()) text_ = resolve(property("Default Text"));
  if (text_.isNil()) return;
  const Value borderValue = property("Border");
  // Only an integer "Border" counts, otherwise 2; e.g. border 2 on an area at (10,10) of 100x20
  // gives an inside box at (12,12) of 96x18.
  const KIVINT border = borderValue.type() == KIV_INT_TYPE ? borderValue.asInt() : kDefaultBorder;
  const gfx::IntRect whole = area();
  // The border keeps the text off the sides and the top; below, the text may use the border's
  // rows, so a label a line high keeps its descenders.
  const gfx::IntRect inside{whole.x + border, whole.y + border, whole.width - 2 * border, whole.height - border};
  // The capture comes before the background fill, so it holds the screen as it was, not the
  // label's colour.
  if (savedBackground_.isNil()) savedBackground_ = dc->captureRect(whole.x, whole.y, whole.width, whole.height);

  const Value back = property("Back Color");
  const Value fore = property("Fore Color");
  const Value transparent = property("Transparent");
  // Colours that are not integers fall back to fixed defaults; only a boolean true makes the label
  // transparent and skips the fill.
  const KIVINT backColour = back.type() == KIV_INT_TYPE ? back.asInt() : 16777215;
  const KIVINT foreColour = fore.type() == KIV_INT_TYPE ? fore.asInt() : 1;
  const bool isTransparent = transparent.type() == KIV_BOOLEAN_TYPE && transparent.asInt() != 0;
  if (!isTransparent) dc->rectangleInColour(whole.x, whole.y, whole.width, whole.height, backColour);

  const Value font = resolve(property("Font"));
  // The font is set only when "Font" resolves to a font, and the previous one is put back at the
  // end.
  const bool ownFont = asFont(font) != nullptr;
  Value previousFont;
  if (ownFont) previousFont = dc->setFont(font);
  const std::string justification = toUpperText(stringView(resolve(property("Justification"))));
  // Compared in upper case: "RIGHT" gives 2, "CENTER" 1, anything else (or nothing) 0.
  const KIVINT align = justification == "RIGHT" ? 2 : justification == "CENTER" ? 1 : 0;
  const Value wrapValue = property("Wrap");
  // Wrapping is on unless "Wrap" is a boolean false.
  const bool wrap = wrapValue.type() == KIV_BOOLEAN_TYPE ? wrapValue.asInt() != 0 : true;

  const KIVINT previousFore = dc->setForeground(foreColour);
  const KIVINT previousBack = dc->setBackgroundColour(-1);
  dc->setClip(inside.x, inside.y, inside.width, inside.height);
  const std::string printed = isString(text_) ? std::string(stringView(text_)) : std::string(stringView(valueToText(text_, false)));
  dc->drawText(printed, inside.x, inside.y, inside.width, inside.height, align, wrap);
  dc->resetClip();
  // The drawing context's settings are put back in reverse order of setting.
  dc->setBackgroundColour(previousBack);
  dc->setForeground(previousFore);
  if (ownFont) dc->setFont(previousFont);
  afterDraw();
}

Value TextLabel::rolloverEnter(KIVINT x, KIVINT y, KIVINT) { return statushelp::enter(*this, x, y); }

void TextLabel::rolloverLeave(KIVINT, KIVINT, KIVINT, const Value& token) { statushelp::leave(token); }

bool TextLabel::track(KIVINT x, KIVINT y, KIVINT, KIVINT) {
  Value keep = self();
  beginTrack();
  bool inside = containsPoint(x, y);
  for (;;) {
    // Ticks go to the application and do not end tracking; a NONE event ends it with the last
    // inside state, and trackStep runs only when the pointer crosses the hot spot's edge.
    kivEvent e = nextEvent(KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP | KIV_EVENT_TICK, -1);
    if (e.kind == KIV_EVENT_TICK) {
      if (kivApplication* app = theApplication()) app->tick();
      continue;
    }
    if (e.kind == KIV_EVENT_NONE) break;
    if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    const bool in = containsPoint(e.x, e.y);
    if (e.kind == KIV_EVENT_BUTTON_UP) {
      inside = in;
      break;
    }
    if (in != inside) {
      inside = in;
      trackStep();
    }
  }
  endTrack();
  return inside;
}

// The class name is checked before the cast; anything else reports a type error and gives null.
TextLabel* TextLabelPointer(const Value& v) {
  kivControlObject* c = asControl(resolve(v));
  if (c && stringView(c->className()) == "TextLabel") {
    if (auto* label = dynamic_cast<TextLabel*>(c)) return label;
  }
  kivTypeError("TextLabelPointer(TextCtrl)", 1);
  return nullptr;
}

const ControlProperties& TextLabel::properties() const {
  static const ControlProperties table = ControlProperties::of<TextLabel>(
      "TextLabel", &AppControl::properties(), {
        {"Text Area"}, {"Default Text"}, {"Font"}, {"Fore Color"}, {"Back Color"}, {"Border"}, {"Justification"},
        {"Transparent"}, {"Wrap"}});
  return table;
}
