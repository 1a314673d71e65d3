/*
 * A one-line editable text field. Its text lives in the "String Value" property, while the object
 * keeps the selection (anchor_ and otherEnd_, with caret_ where the caret is drawn), a horizontal
 * scroll and a table of per-character pixel offsets. Every edit goes through replaceSelection,
 * which trims the insertion to the field's limits, saves one undo step, stores the new text and
 * redraws; setSelection and extendTo only move the selection. draw recomputes the area,
 * remeasures, clamps the indices, scrolls or cuts to keep the caret inside, then paints. key and
 * track turn input into these calls.
 */
#include "guide/controls/TextField.h"

#include <algorithm>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ControlLooks.h"
#include "guide/controls/StatusHelp.h"

namespace {

// Characters key() handles itself before treating the rest as typing.
constexpr KIVINT kBackspace = 8;
constexpr KIVINT kCopy = 3;
constexpr KIVINT kCut = 24;
constexpr KIVINT kPaste = 22;
constexpr KIVINT kUndo = 26;
constexpr KIVINT kReturn = 13;
constexpr KIVINT kSelectionColour = 12632256;
// Pixels the text shifts each time draw() finds the caret outside the area; it moves in whole
// steps, not to the exact edge.
constexpr KIVINT kScrollStep = 30;

// Built once, so every store of the text uses the same key value.
const Value& stringValueKey() {
  static const Value k = makeString("String Value");
  return k;
}

}  // namespace

void kivTextField::attach() {
  Value text = property("String Value");
  // length_ stays 0 when the stored text is not a string; the area fields set here are recomputed
  // at every draw().
  if (isString(text)) length_ = static_cast<KIVINT>(stringView(text).size());
  const gfx::IntRect area = textArea();
  areaLeft_ = area.x;
  areaTop_ = area.y;
  areaWidth_ = area.width;
  areaHeight_ = area.height;
}

std::string kivTextField::text() const {
  Value v = property("String Value");
  return isString(v) ? std::string(stringView(v)) : std::string();
}

gfx::IntRect kivTextField::hotSpotBox() const { return forms::regionBox(hotSpot()); }

// The hot spot's box shrunk by "Margin" on every side: for a box at x 20, 100 wide, with margin 4,
// the area starts at 24 and is 92 wide.
gfx::IntRect kivTextField::textArea() const {
  const gfx::IntRect hs = hotSpotBox();
  const KIVINT margin = getIntProperty("Margin", 0);
  return {hs.x + margin, hs.y + margin, hs.width - 2 * margin, hs.height - 2 * margin};
}

std::string kivTextField::shownText(std::string_view t) const {
  // One '*' per byte of the text, so offsets and indices line up with the real text in either
  // mode.
  if (getBoolProperty("Password Mode", false)) return std::string(t.size(), '*');
  return std::string(t);
}

int kivTextField::charWidth(unsigned char c) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return 0;
  Value font = resolve(property("Font"));
  if (!asFont(font)) font = kivNil;
  // Widths are cached in a 256-entry table for one font, compared by value, and a change of font
  // rebuilds it. Without a drawing context the result is 0 and nothing is cached. Codes below 32
  // count as zero width.
  if (!widthsKnown_ || !valueEquals(font, measuredFont_)) {
    // Each character measured alone, once for the font.
    for (int i = 0; i < 256; ++i) {
      const char one = static_cast<char>(i);
      widths_[static_cast<std::size_t>(i)] = i < 32 ? 0 : dc->measureText(std::string_view(&one, 1), font).width;
    }
    measuredFont_ = font;
    widthsKnown_ = true;
  }
  return widths_[c];
}

void kivTextField::measure(std::string_view shown) {
  // offsets_[i] is the x of the boundary before character i, so it has one entry more than the
  // text: widths 5, 7 and 6 give 0, 5, 12, 18.
  offsets_.assign(1, 0);
  offsets_.reserve(shown.size() + 1);
  for (char c : shown) offsets_.push_back(offsets_.back() + charWidth(static_cast<unsigned char>(c)));
}

// --- properties and actions ----------------------------------------------------------------

void kivTextField::writeText(const Value& value) {
  // Selecting from the end of the old text back to 0 covers all of it, so replaceSelection swaps
  // the whole text for the new value as an edit, with limits and undo applied; a non-string value
  // empties the field.
  length_ = static_cast<KIVINT>(text().size());
  setSelection(length_, 0);
  replaceSelection(isString(value) ? stringView(value) : std::string_view{});
  // An inactive field puts the caret back at the start instead of leaving it after the new text.
  if (!active_) setSelection(0, 0);
}

const ControlCommands& kivTextField::commands() const {
  static const ControlCommands table = ControlCommands::of<kivTextField>(
      "kivTextField", &AppControl::commands(), {{"SelectAll", [](kivTextField& field, const Value&) -> Value {
                                                  // The same whole-text selection writeText makes; the
                                                  // action returns nil.
                                                  field.setSelection(field.length_, 0);
                                                  return kivNil;
                                                }}});
  return table;
}

// --- selection and editing -----------------------------------------------------------------

void kivTextField::showCaretNow() {
  DrawingContext* dc = forms::drawing();
  // Only an active, measured field shows a caret; caret_ is clamped to the offset table so a stale
  // value never indexes past it. The caret is 2 pixels wide and as tall as the area minus the
  // margin.
  if (!dc || !active_ || offsets_.empty()) return;
  const KIVINT at = std::clamp<KIVINT>(caret_, 0, static_cast<KIVINT>(offsets_.size()) - 1);
  dc->showCaret(areaLeft_ + scroll_ + offsets_[static_cast<std::size_t>(at)], areaTop_, 2,
                areaHeight_ - getIntProperty("Margin", 0));
}

void kivTextField::hideCaretNow() {
  if (DrawingContext* dc = forms::drawing(); dc && active_) dc->hideCaret();
}

void kivTextField::flush() {
  const gfx::IntRect hs = hotSpotBox();
  // Flushes 2 pixels beyond the hot spot on every side, so drawing just outside the box, such as
  // the border one pixel out, reaches the screen too.
  forms::flushRelative(hs.x - 2, hs.y - 2, hs.width + 4, hs.height + 4);
}

// Caret and anchor go to a, clamped to the text, and the other end to b; a negative b collapses
// the selection to a. The caret is hidden before the redraw and shown after it, so it is never
// left at the old place.
void kivTextField::setSelection(KIVINT a, KIVINT b) {
  hideCaretNow();
  a = std::clamp<KIVINT>(a, 0, length_);
  if (b < 0) b = a;
  anchor_ = caret_ = a;
  otherEnd_ = std::clamp<KIVINT>(b, 0, length_);
  draw();
  showCaretNow();
  flush();
}

// Moves only the anchor end; otherEnd_ stays put, which is how shift moves and drags grow or
// shrink a selection from where it began.
void kivTextField::extendTo(KIVINT a) {
  hideCaretNow();
  a = std::clamp<KIVINT>(a, 0, length_);
  anchor_ = caret_ = a;
  draw();
  showCaretNow();
  flush();
}

void kivTextField::replaceSelection(std::string_view inserted) {
  const std::string old = text();
  const KIVINT oldLength = static_cast<KIVINT>(old.size());
  // The ordered selection ends, clamped because stored indices may be longer than the current
  // text.
  KIVINT from = std::clamp<KIVINT>(std::min(anchor_, otherEnd_), 0, oldLength);
  KIVINT to = std::clamp<KIVINT>(std::max(anchor_, otherEnd_), 0, oldLength);

  // What the field's limits let in: a prefix of the inserted text.
  std::size_t keep = inserted.size();
  const Value maxLength = property("Max Length");
  if (maxLength.type() == KIV_INT_TYPE) {
    // "Max Length" counts the whole text: with a limit of 10, 8 characters and 2 of them selected,
    // room is 10 - 6 = 4.
    const KIVINT room = std::max<KIVINT>(0, maxLength.asInt() - (oldLength - (to - from)));
    keep = std::min<std::size_t>(keep, static_cast<std::size_t>(room));
  }
  // A non-scrollable field must also fit in pixels: the kept text's width is summed, then inserted
  // characters are taken while the total stays below the area's width, each measured as shown.
  if (!getBoolProperty("Scrollable", true) && forms::drawing() && !hotSpot().isNil()) {
    const std::string shown = shownText(old);
    int width = 0;
    for (KIVINT i = 0; i < oldLength; ++i) {
      if (i < from || i >= to) width += charWidth(static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]));
    }
    const bool password = getBoolProperty("Password Mode", false);
    std::size_t fits = 0;
    while (fits < keep) {
      const int w = charWidth(password ? '*' : static_cast<unsigned char>(inserted[fits]));
      if (width + w >= textArea().width) break;
      width += w;
      ++fits;
    }
    keep = fits;
  }
  // Any trimmed character flags the refusal, even when part of the insertion goes in.
  if (keep < inserted.size()) refuse();
  // Nothing of the typing fits and nothing is replaced: no edit, and the undo stays.
  if (keep == 0 && !inserted.empty() && from == to) return;
  inserted = inserted.substr(0, keep);

  // Only one undo step exists: the text before this edit and the range it replaced.
  undoText_ = makeString(old);
  undoAnchor_ = from;
  undoOtherEnd_ = to;
  std::string updated = old.substr(0, static_cast<std::size_t>(from));
  updated.append(inserted);
  updated.append(old.substr(static_cast<std::size_t>(to)));
  storeProperty(stringValueKey(), makeString(updated));
  // The caret lands just after the inserted text, with nothing selected.
  caret_ = anchor_ = otherEnd_ = from + static_cast<KIVINT>(inserted.size());
  length_ = static_cast<KIVINT>(updated.size());
  hideCaretNow();
  draw();
  showCaretNow();
  flush();
}

void kivTextField::undo() {
  // Swaps the current text and selection with the saved ones, so a second undo redoes the edit;
  // the restored ends are clamped to the restored text.
  if (undoText_.isNil()) return;
  Value current = makeString(text());
  storeProperty(stringValueKey(), undoText_);
  undoText_ = current;
  std::swap(anchor_, undoAnchor_);
  std::swap(otherEnd_, undoOtherEnd_);
  length_ = static_cast<KIVINT>(text().size());
  anchor_ = std::clamp<KIVINT>(anchor_, 0, length_);
  otherEnd_ = std::clamp<KIVINT>(otherEnd_, 0, length_);
  caret_ = anchor_;
  hideCaretNow();
  draw();
  showCaretNow();
  flush();
}

// Words split only at spaces. Forward gives the first space at or after n, or the length; backward
// gives the index after the last space at or before n, or 0. In "ab cd", forward from 0 gives 2
// and backward from 4 gives 3.
KIVINT kivTextField::wordBoundary(KIVINT n, bool forward) const {
  const std::string t = text();
  const KIVINT length = static_cast<KIVINT>(t.size());
  if (forward) {
    for (KIVINT i = std::max<KIVINT>(n, 0); i < length; ++i) {
      if (t[static_cast<std::size_t>(i)] == ' ') return i;
    }
    return length;
  }
  for (KIVINT i = std::min(n, length - 1); i >= 0; --i) {
    if (t[static_cast<std::size_t>(i)] == ' ') return i + 1;
  }
  return 0;
}

void kivTextField::copySelection() {
  // A password never leaves the field.
  if (anchor_ == otherEnd_ || getBoolProperty("Password Mode", false)) return;
  const std::string t = text();
  const KIVINT from = std::clamp<KIVINT>(std::min(anchor_, otherEnd_), 0, static_cast<KIVINT>(t.size()));
  const KIVINT to = std::clamp<KIVINT>(std::max(anchor_, otherEnd_), 0, static_cast<KIVINT>(t.size()));
  copyTextToClipboard(makeString(std::string_view(t).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

void kivTextField::refuse() {
  // refused_ switches the focus ring to the refused look until the next key or deactivate() clears
  // it.
  refused_ = true;
  draw();
  flush();
}

// --- focus ---------------------------------------------------------------------------------

void kivTextField::activate() {
  // A nil text becomes the empty string so edits have a string to work on; gaining focus selects
  // the whole text.
  if (property("String Value").isNil()) storeProperty(stringValueKey(), emptyString());
  length_ = static_cast<KIVINT>(text().size());
  active_ = 1;
  setSelection(length_, 0);
}

void kivTextField::deactivate() {
  // The caret is hidden while active_ is still set, as hideCaretNow does nothing for an inactive
  // field.
  hideCaretNow();
  active_ = 0;
  refused_ = false;
  draw();
  flush();
}

Value kivTextField::cursor() {
  // Looked up once and reused for every later call.
  if (cursorValue_.isNil()) cursorValue_ = systemCursor(platform::SystemCursor::textBeam);
  return cursorValue_;
}

// The token from statushelp::enter comes back to rolloverLeave, which only hides a tip that was
// shown.
Value kivTextField::rolloverEnter(KIVINT x, KIVINT y, KIVINT) { return statushelp::enter(*this, x, y); }

void kivTextField::rolloverLeave(KIVINT, KIVINT, KIVINT, const Value& token) { statushelp::leave(token); }

// --- keys ----------------------------------------------------------------------------------

KIVINT kivTextField::key(KIVINT character, KIVINT flags) {
  Value keep = self();
  const bool shift = (flags & KIV_FLAG_SHIFT) != 0;
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  // Any key clears the refusal shown after the previous edit.
  if (refused_) {
    refused_ = false;
    draw();
    flush();
  }
  switch (character) {
    case kBackspace:
      // With no selection, Backspace widens it one character to the left so replaceSelection
      // deletes that character; a selection is deleted as it is.
      if (anchor_ == otherEnd_ && anchor_ > 0) anchor_ = anchor_ - 1;
      replaceSelection("");
      return 0;
    case KIV_KEY_DELETE:
      // With control, Delete selects from the anchor to the end of the text; without it, an empty
      // selection is widened one character to the right.
      if (control) {
        otherEnd_ = length_;
      } else if (anchor_ == otherEnd_ && anchor_ < length_) {
        otherEnd_ = otherEnd_ + 1;
      }
      replaceSelection("");
      return 0;
    case kCopy:
      copySelection();
      return 0;
    case kCut:
      // In password mode cut does nothing, so the hidden text is neither copied nor removed.
      if (getBoolProperty("Password Mode", false)) return 0;
      copySelection();
      replaceSelection("");
      return 0;
    case kPaste: {
      Value clip = clipboardText();
      if (!isString(clip) || stringView(clip).empty()) return 0;
      std::string pasted(stringView(clip));
      for (char& c : pasted) {
        // Codes below 32 in pasted text become spaces, keeping the field to one line.
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      }
      replaceSelection(pasted);
      return 0;
    }
    case kUndo:
      undo();
      return 0;
    case KIV_KEY_HOME:
      if (shift) extendTo(0);
      else setSelection(0, -1);
      return 0;
    case KIV_KEY_END:
      if (shift) extendTo(length_);
      else setSelection(length_, -1);
      return 0;
    case KIV_KEY_LEFT: {
      // In "ab cd" with the caret at 5, control-left goes to wordBoundary(4) - 1 = 2, and from 0
      // control-right goes to 2 + 1 = 3; targets beyond either end are clamped by setSelection or
      // extendTo.
      const KIVINT target = control ? wordBoundary(anchor_ - 1, false) - 1 : anchor_ - 1;
      if (shift) extendTo(target);
      else setSelection(target, -1);
      return 0;
    }
    case KIV_KEY_RIGHT: {
      const KIVINT target = control ? wordBoundary(anchor_, true) + 1 : anchor_ + 1;
      if (shift) extendTo(target);
      else setSelection(target, -1);
      return 0;
    }
    case kReturn:
      // The only non-zero result, leaving Return to the caller.
      return 1;
    case KIV_KEY_UNTYPABLE:
      refuse();
      return 0;
    default:
      break;
  }
  // Any other code from 32 to 255 is typed unless the flags are exactly the control flag; control
  // with shift still types.
  if (character >= 32 && character <= 255 && flags != KIV_FLAG_CONTROL) {
    const char c = static_cast<char>(character);
    replaceSelection(std::string_view(&c, 1));
  }
  return 0;
}

// --- pointer -------------------------------------------------------------------------------

KIVINT kivTextField::indexAt(KIVINT x) {
  // The boundary nearest x: the first i whose midpoint to the next boundary lies right of x. With
  // areaLeft_ 10, no scroll and offsets 0, 5, 12, x = 13 gives 1 and x = 20 gives 2; with no
  // offsets the result is 0.
  const KIVINT n = static_cast<KIVINT>(offsets_.size()) - 1;
  for (KIVINT i = 0; i < n; ++i) {
    const KIVINT here = areaLeft_ + scroll_ + offsets_[static_cast<std::size_t>(i)];
    const KIVINT next = areaLeft_ + scroll_ + offsets_[static_cast<std::size_t>(i + 1)];
    if (x < (here + next) / 2) return i;
  }
  return std::max<KIVINT>(n, 0);
}

bool kivTextField::track(KIVINT x, KIVINT, KIVINT flags, KIVINT clicks) {
  // A disabled field ignores the press; the result is false in every case.
  if (!isEnabled()) return false;
  Value keep = self();
  beginTrack();
  const bool extend = (flags & KIV_FLAG_SHIFT) != 0;
  // Three or more clicks select everything; two select the word around the current anchor; one
  // places the caret or, with shift, extends to the press.
  if (clicks >= 3) {
    setSelection(length_, 0);
  } else if (clicks == 2) {
    setSelection(wordBoundary(anchor_, true), wordBoundary(anchor_, false));
  } else {
    const KIVINT i = indexAt(x);
    if (!extend) setSelection(i, -1);
    else if (i != anchor_) extendTo(i);
  }
  // Until the release; dragging after a single press extends the selection.
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP, -1);
    // The loop ends at the first event that is not a drag.
    if (e.kind != KIV_EVENT_DRAG) break;
    // Double and triple clicks keep their selection while the pointer is dragged.
    if (clicks >= 2) continue;
    // Drag coordinates are converted to form coordinates, the ones the area fields use.
    if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    const KIVINT at = indexAt(e.x);
    if (at != anchor_) extendTo(at);
  }
  endTrack();
  return false;
}

// --- drawing -------------------------------------------------------------------------------

void kivTextField::draw() {
  DrawingContext* dc = forms::drawing();
  // Draws nothing without a context or while hidden.
  if (!dc || !isVisible()) return;
  std::string current = text();
  std::string shown = shownText(current);
  const KIVINT background = getIntProperty("Background Color", 16777215);
  const KIVINT foreground = isEnabled() ? getIntProperty("Text Color", 1) : getIntProperty("Disabled Color", 12632256);
  const KIVINT margin = getIntProperty("Margin", 0);
  const gfx::IntRect hs = hotSpotBox();
  const Value hotSpotValue = hotSpot();
  // Recomputed every draw, so a moved hot spot or changed margin takes effect here.
  areaLeft_ = hs.x + margin;
  areaTop_ = hs.y + margin;
  areaWidth_ = hs.width - 2 * margin;
  areaHeight_ = hs.height - 2 * margin;

  if (!hotSpotValue.isNil()) {
    Value image = picture("Image");
    if (asImage(image)) {
      dc->drawImage(image, hs.x, hs.y, 0, 0, 0, 0);
    } else if (getBoolProperty("Transparent", false)) {
      AppControl::putProperty(makeString("Image"), dc->captureRect(hs.x, hs.y, hs.width, hs.height));
    } else {
      if (forms::isBooleanTrue(property("Border"))) dc->rectangleInColour(hs.x - 1, hs.y - 1, hs.width + 2, hs.height + 2, 1);
      dc->rectangleInColour(hs.x, hs.y, hs.width, hs.height, background);
    }
  }
  if (hotSpotValue.isNil()) {
    // Without a hot spot all indices and the length are zeroed and nothing more is drawn.
    caret_ = anchor_ = otherEnd_ = length_ = 0;
    return;
  }

  const Value font = resolve(property("Font"));
  const bool ownFont = asFont(font) != nullptr;
  Value previousFont;
  // The field's own font is set for measuring and drawing, and the previous one is put back at the
  // end.
  if (ownFont) previousFont = dc->setFont(font);
  measure(shown);
  length_ = static_cast<KIVINT>(current.size());
  caret_ = std::clamp<KIVINT>(caret_, 0, length_);
  anchor_ = std::clamp<KIVINT>(anchor_, 0, length_);
  otherEnd_ = std::clamp<KIVINT>(otherEnd_, 0, length_);
  if (anchor_ == otherEnd_) caret_ = anchor_;
  KIVINT caretX = offsets_[static_cast<std::size_t>(caret_)] + scroll_;

  // A non-scrollable field pulls the caret back until its x is inside the area; if the text still
  // runs past the area beyond the caret, it is cut at the caret, stored and remeasured.
  if (!getBoolProperty("Scrollable", true)) {
    scroll_ = 0;
    caretX = offsets_[static_cast<std::size_t>(caret_)];
    while (caretX >= areaWidth_ && caret_ > 0) caretX = offsets_[static_cast<std::size_t>(--caret_)];
    if (offsets_.back() >= areaWidth_ && caret_ < length_) {
      // Only text set from outside can be wider than the field; it is cut to what fits.
      current.resize(static_cast<std::size_t>(caret_));
      storeProperty(stringValueKey(), makeString(current));
      shown = shownText(current);
      measure(shown);
      length_ = caret_;
      anchor_ = std::min(anchor_, length_);
      otherEnd_ = std::min(otherEnd_, length_);
    }
  } else {
    if (areaWidth_ > 0) {
      // Steps until the caret's x is within [0, areaWidth_): with width 100 and caret x 130, two
      // steps leave scroll_ at -60 and the caret at 70.
      while (caretX >= areaWidth_) {
        scroll_ -= kScrollStep;
        caretX -= kScrollStep;
      }
      while (caretX < 0) {
        scroll_ += kScrollStep;
        caretX += kScrollStep;
      }
    }
  }

  // Painted only while active or with "Show Selection When Not Active" set, and clipped to the
  // area's horizontal span.
  if (anchor_ != otherEnd_ && (active_ || forms::isBooleanTrue(property("Show Selection When Not Active")))) {
    const KIVINT from = areaLeft_ + scroll_ + offsets_[static_cast<std::size_t>(std::min(anchor_, otherEnd_))];
    const KIVINT to = areaLeft_ + scroll_ + offsets_[static_cast<std::size_t>(std::max(anchor_, otherEnd_))];
    const KIVINT left = std::max(from, areaLeft_);
    const KIVINT right = std::min(to, areaLeft_ + areaWidth_);
    if (right > left) dc->rectangleInColour(left, areaTop_, right - left, areaHeight_, kSelectionColour);
  }

  const KIVINT previousFore = dc->setForeground(foreground);
  const KIVINT previousBack = dc->setBackgroundColour(-1);
  // Text is clipped to the area and drawn from its scrolled left edge; colours, clip and font are
  // restored afterwards.
  dc->setClip(areaLeft_, areaTop_, areaWidth_, areaHeight_);
  dc->drawText(shown, areaLeft_ + scroll_, areaTop_, offsets_.back() + 8, areaHeight_, 0, false);
  dc->resetClip();
  dc->setBackgroundColour(previousBack);
  dc->setForeground(previousFore);
  if (ownFont) dc->setFont(previousFont);

  // Outside the "Border" frame, which lies one pixel out.
  if (refused_) {
    // Refusal outranks focus: a refused field shows the refused ring even while active.
    ring_.show(*dc, hs, looks::kRefused, 2);
  } else if (active_) {
    ring_.show(*dc, hs, looks::kAccent, 2);
  } else {
    ring_.hide(*dc);
  }
  afterDraw();
}

kivTextField* kivTextFieldPointer(const Value& v) {
  // Accepts only a value that resolves to a control named kivTextField and is one; otherwise it
  // raises a type error and returns nullptr, which callers must check.
  kivControlObject* c = asControl(resolve(v));
  if (c && stringView(c->className()) == "kivTextField") {
    if (auto* field = dynamic_cast<kivTextField*>(c)) return field;
  }
  kivTypeError("kivTextFieldPointer(textFieldCtrl)", 1);
  return nullptr;
}

const ControlProperties& kivTextField::properties() const {
  // Only "String Value" has a setter: writing it goes through writeText, so an outside change is
  // an edit with limits and undo applied; the other names are given alone.
  static const ControlProperties table = ControlProperties::of<kivTextField>(
      "kivTextField", &AppControl::properties(), {
        {"String Value", nullptr, [](kivTextField& field, const Value& value) { field.writeText(value); }},
        {"Font"}, {"Text Color"}, {"Background Color"}, {"Disabled Color"}, {"Border"}, {"Margin"},
        {"Max Length"}, {"Password Mode"}, {"Scrollable"}, {"Show Selection When Not Active"}, {"Transparent"},
        {"Image"}});
  return table;
}
