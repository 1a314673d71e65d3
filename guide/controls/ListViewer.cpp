/*
 * Implements a scrolling list of text rows with single or multiple selection, type-ahead, keyboard
 * stepping and pointer tracking, and a scroll bar built either from pictures or drawn in colour.
 * attach measures the hot spot, the row height and the scroll-bar rectangles, and a lineHeight_ of
 * zero marks that it must run again (ensureAttached). The selection lives in the "Selected
 * Indexes" table, whose keys are row numbers, while currentIndex_ is the focused row and topIndex_
 * the first row shown. Property writes and commands go through setList and selectIndex, and track
 * and the key handler run modal loops that read events with nextEvent until the button is
 * released.
 */
#include "guide/controls/ListViewer.h"

#include <algorithm>
#include <map>
#include <cstdlib>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/text/TextFit.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ControlLooks.h"

namespace {

constexpr KIVINT kReturn = 13;
constexpr KIVINT kOutlineGrey = 8421504;
constexpr KIVINT kDefaultSelection = 12632256;
// A pause longer than this between typed letters starts a new type-ahead search.
constexpr std::uint32_t kTypeAheadMs = 1000;
// Rows one step of the wheel moves.
constexpr KIVINT kWheelRows = 3;
// Arrow buttons and page areas step once on the press, again after 250 ms, then every 50 ms; a
// drag beyond the rows auto-scrolls once every 100 ms.
constexpr std::uint32_t kRepeatDelayMs = 250;
constexpr std::uint32_t kRepeatRateMs = 50;
constexpr std::uint32_t kAutoScrollMs = 100;
// Without a knob picture the knob is drawn, at least this tall.
constexpr KIVINT kMinimumKnob = 12;
// A list whose resource gives no scroll bar pictures and no "Scroller Width" still gets a bar
// when it holds more rows than it shows: this wide, inside its hot spot, drawn in the looks of
// the text boxes' scrollers (a groove, a rounded knob, chevrons at the ends).
constexpr KIVINT kDrawnBarWidth = 16;
constexpr KIVINT kDrawnGroove = 0x372C26;   // #262c37
constexpr KIVINT kDrawnKnob = 0x63564F;     // #4f5663
constexpr KIVINT kDrawnChevron = 0xBAC4C9;  // #c9c4ba

// Zero for a value that holds no image, so attach's maximum over the three pictures ignores those
// that are missing.
KIVINT imageWidth(const Value& v) {
  const kivImageObject* i = asImage(v);
  return i ? i->width() : 0;
}
KIVINT imageHeight(const Value& v) {
  const kivImageObject* i = asImage(v);
  return i ? i->height() : 0;
}

// gfx rectangles carry a position and size; makeRectangle is given the right and bottom edges
// instead, so {10, 20, 16, 40} becomes 10, 20, 26, 60.
Value rectValue(const gfx::IntRect& r) { return makeRectangle(r.x, r.y, r.right(), r.bottom()); }

// Accent-blind and case-blind.
char folded(unsigned char c) { return static_cast<char>(lowerCaseChar(plainTextChar(c))); }

}  // namespace

kivListViewer::kivListViewer(const Value& data) : AppControl(data) {}

// --- attach and geometry -------------------------------------------------------------------

void kivListViewer::attach() {
  // Every later measurement (rows, bar, flush area) uses this box, so a new "Hot Spot" must reach
  // here again; putProperty arranges that by zeroing lineHeight_.
  hotSpotRect_ = forms::regionBox(hotSpot());
  // A list already set by setList survives a later re-attach; only an unset list is taken from the
  // "List" property, and only when that holds a list.
  if (list_.isNil()) {
    Value given = resolve(property("List"));
    if (asList(given)) list_ = given;
  }
  KIVINT fontHeight = 0;
  // The height of "|" in the list's own font stands for a line; without a drawing context, or if
  // the measure gives nothing, 16 is used.
  if (DrawingContext* dc = forms::drawing()) {
    const Value font = resolve(property("Font"));
    fontHeight = dc->measureText("|", asFont(font) ? font : kivNil).height;
  }
  if (fontHeight <= 0) fontHeight = 16;
  // Row height is font height times the lines per row plus "Line Spacing", at least 1: a 14-pixel
  // font with Double Line Display and a spacing of 2 gives 30. Being nonzero, it also marks the
  // control as attached.
  KIVINT lines = getBoolProperty("Triple Line Display", false) ? 3 : getBoolProperty("Double Line Display", false) ? 2 : 1;
  lineHeight_ = std::max<KIVINT>(1, fontHeight * lines + getIntProperty("Line Spacing", 0));

  const Value knob = picture("Scroller Knob Image");
  const Value up = picture("Button Up Image");
  const Value down = picture("Button Down Image");
  const Value width = property("Scroller Width");
  // A bar is drawn in colour only when the resource gives neither an integer "Scroller Width" nor
  // a knob picture.
  drawnBar_ = width.type() != KIV_INT_TYPE && !asImage(knob);
  // An explicit width wins (negative becomes 0); a drawn bar takes 16 or a quarter of the hot
  // spot, whichever is less (a 40-wide list gets 10); otherwise the widest of the three pictures,
  // less one.
  if (width.type() == KIV_INT_TYPE) {
    scrollerWidth_ = std::max<KIVINT>(0, width.asInt());
  } else if (drawnBar_) {
    scrollerWidth_ = std::min<KIVINT>(kDrawnBarWidth, hotSpotRect_.width / 4);
  } else {
    scrollerWidth_ = std::max({imageWidth(knob), imageWidth(up), imageWidth(down)}) - 1;
  }
  // A rectangle the resource supplied is kept; one that an earlier attach fabricated is rebuilt,
  // since the hot spot or the pictures may have changed.
  const bool given = !property("ScrollBar Rect").isNil() && !getBoolProperty("Fabricated Scrollbar Rect", false);
  if (!given) {
    const gfx::IntRect& hs = hotSpotRect_;
    // Every fabricated part sits in a column flush with the hot spot's right edge.
    const KIVINT x0 = hs.x + hs.width - scrollerWidth_;
    if (drawnBar_) {
      // Square arrow buttons at the ends, the groove between, all inside the hot spot.
      const KIVINT button = std::min(scrollerWidth_, hs.height / 4);
      // Square buttons, each as tall as the bar is wide but no more than a quarter of the hot
      // spot: width 16 and height 40 give 10-pixel buttons and a 20-pixel groove.
      putProperty(propertyKey("Button Up Rect"), rectValue({x0, hs.y, scrollerWidth_, button}));
      putProperty(propertyKey("Button Down Rect"), rectValue({x0, hs.bottom() - button, scrollerWidth_, button}));
      putProperty(propertyKey("ScrollBar Rect"), rectValue({x0, hs.y + button, scrollerWidth_, std::max<KIVINT>(0, hs.height - 2 * button)}));
    } else if (asImage(up) && asImage(down)) {
      putProperty(propertyKey("Button Up Rect"), rectValue({x0, hs.y, scrollerWidth_, imageHeight(up)}));
      putProperty(propertyKey("Button Down Rect"), rectValue({x0, hs.y + hs.height + 1 - imageHeight(down), scrollerWidth_, imageHeight(down)}));
      putProperty(propertyKey("ScrollBar Rect"), rectValue({x0, hs.y + imageHeight(up), scrollerWidth_, hs.height - imageHeight(up) - imageHeight(down)}));
    } else {
      // Without both arrow pictures, the bar takes the whole right column of the hot spot.
      putProperty(propertyKey("ScrollBar Rect"), rectValue({x0, hs.y, scrollerWidth_, hs.height}));
    }
    // Marks the rectangle as fabricated, so that a new "Hot Spot" discards it (see putProperty)
    // instead of keeping a bar sized for the old spot.
    putBoolProperty("Fabricated Scrollbar Rect", true);
  }
  // Created only when missing, so a selection already stored is kept across re-attaches.
  if (!asTable(property("Selected Indexes"))) AppControl::putProperty(propertyKey("Selected Indexes"), makeTable(4, 100, 75));
}

// lineHeight_ is zero only before the first attach or after a new "Hot Spot"; every attach leaves
// it at least 1, so this re-measures at most once per change.
void kivListViewer::ensureAttached() {
  if (lineHeight_ == 0) attach();
}

KIVINT kivListViewer::itemCount() const {
  const kivList* l = asList(list_);
  return l ? l->count() : 0;
}

// Counts whole rows below "Text Top Margin": a 100-pixel hot spot with a margin of 4 and 16-pixel
// rows shows 6. Before attach it is 0.
KIVINT kivListViewer::visibleRows() const {
  if (lineHeight_ <= 0) return 0;
  return std::max<KIVINT>(0, (hotSpotRect_.height - getIntProperty("Text Top Margin", 0)) / lineHeight_);
}

// The rows lose the scroller's width only when the list actually scrolls.
gfx::IntRect kivListViewer::rowsArea() const {
  const KIVINT bar = scrolls() ? scrollerWidth_ : 0;
  return {hotSpotRect_.x, hotSpotRect_.y, std::max<KIVINT>(0, hotSpotRect_.width - bar), hotSpotRect_.height};
}

// When there is no knob picture, the knob's height is proportional to the fraction of rows shown,
// at least 12 and never taller than the bar. Its top moves over the remaining travel in proportion
// to topIndex_. For a 100-pixel bar with 5 of 20 rows shown, the knob is 25 pixels, the travel 75,
// the range 15, and at topIndex_ 6 its top is bar.y + 30. The products are taken in 64 bits.
kivListViewer::Bar kivListViewer::bar() const {
  Bar b;
  b.up = forms::regionBox(resolve(property("Button Up Rect")));
  b.down = forms::regionBox(resolve(property("Button Down Rect")));
  b.bar = forms::regionBox(resolve(property("ScrollBar Rect")));
  const Value knob = const_cast<kivListViewer*>(this)->picture("Scroller Knob Image");
  const KIVINT count = itemCount();
  const KIVINT visible = visibleRows();
  KIVINT knobHeight = imageHeight(knob);
  if (knobHeight <= 0 && count > 0) {
    knobHeight = std::max<KIVINT>(kMinimumKnob, static_cast<KIVINT>(std::int64_t(b.bar.height) * visible / count));
  }
  knobHeight = std::min(knobHeight, b.bar.height);
  const KIVINT travel = b.bar.height - knobHeight;
  const KIVINT range = count - visible;
  const KIVINT top = range > 0 ? b.bar.y + static_cast<KIVINT>(std::int64_t(travel) * topIndex_ / range) : b.bar.y;
  b.knob = {b.bar.x, top, b.bar.width, knobHeight};
  return b;
}

// --- properties ----------------------------------------------------------------------------

const ControlProperties& kivListViewer::properties() const {
  using V = kivListViewer;
  // Chained to AppControl's table. "Selected Index" reads currentIndex_ and writes through
  // writeSelectedIndex, "List" has a writer only, and "LineHeight" measures first so it never
  // reports 0 before attach. The other keys are stored and read as given.
  static const ControlProperties table = ControlProperties::of<V>(
      "kivListViewer", &AppControl::properties(),
      {{"Selected Index", [](V& v) { return makeInt(v.currentIndex_); },
        [](V& v, const Value& value) { v.writeSelectedIndex(value); }},
       {"Selected Item", [](V& v) { return v.selectedItem(); }},
       {"ItemCount", [](V& v) { return makeInt(v.itemCount()); }},
       {"LineHeight",
        [](V& v) {
          v.ensureAttached();
          return makeInt(v.lineHeight_);
        }},
       {"Selected Indexes"}, {"Selection Anchor"}, {"List", nullptr, [](V& v, const Value& value) { v.writeList(value); }},
       {"Font"}, {"Text Color"}, {"Background Color"},
       {"Selection Color"}, {"Border Color"}, {"Draw Border"}, {"Margin"}, {"Line Spacing"}, {"Text Top Margin"},
       {"Transparent"}, {"Allow Multiple Selection"}, {"AlwaysMultipleSelection"}, {"Allow Empty Selection"},
       {"Allow Deselection"}, {"Disable Selection"}, {"AsIfControlAlwaysDown"}, {"Continuous"},
       {"DrawSelectionOnlyWhenActive"}, {"Selection Action"}, {"Double Line Display"}, {"Triple Line Display"},
       {"Background Image"}, {"Background Image Offset X"}, {"Background Image Offset Y"}, {"InsideImage"},
       {"InsideImageRect"}, {"Scroller Width"}, {"ScrollBar Rect"}, {"Fabricated Scrollbar Rect"},
       {"Button Up Image"}, {"Button Down Image"}, {"Button Up Rect"}, {"Button Down Rect"},
       {"Scroller Knob Image"}, {"Scroller Knob Mask Image"}, {"Empty Text"}, {"Empty Text Color"}});
  return table;
}

// The raw value is stored first. A hidden list only records the row, without scrolling, drawing or
// touching "Selected Indexes"; a shown one goes through selectIndex, which clamps, scrolls, draws
// and flushes.
void kivListViewer::writeSelectedIndex(const Value& value) {
  storeProperty(propertyKey("Selected Index"), value);
  if (!isVisible()) {
    currentIndex_ = kivIntValue(value);
    return;
  }
  selectIndex(kivIntValue(value), true, true);
}

// The property keeps the value as written, while the viewer shows what it resolves to; it redraws
// only when visible.
void kivListViewer::writeList(const Value& value) {
  storeProperty(propertyKey("List"), value);
  setList(resolve(value), isVisible());
}

void kivListViewer::putProperty(const Value& k, const Value& value) {
  AppControl::putProperty(k, value);
  // "Hot Spot" is every control's key, declared by the base: a new one measures again.
  if (valueEquals(k, propertyKey("Hot Spot"))) {
    // Only a bar this control fabricated is dropped, so the next attach builds one for the new
    // spot; zeroing lineHeight_ makes ensureAttached call attach again.
    if (getBoolProperty("Fabricated Scrollbar Rect", false)) removeProperty(propertyKey("ScrollBar Rect"));
    lineHeight_ = 0;
  }
}

Value kivListViewer::selectedIndexes() const { return property("Selected Indexes"); }

// Selected rows are the keys of the table, with nil values; membership is a key lookup.
bool kivListViewer::isSelected(KIVINT row) const {
  const kivTableObject* t = asTable(selectedIndexes());
  return t && t->contains(makeInt(row));
}

KIVINT kivListViewer::selectedCount() const {
  const kivTableObject* t = asTable(selectedIndexes());
  return t ? t->count() : 0;
}

Value kivListViewer::selectedItem() const {
  const kivList* l = asList(list_);
  return l && currentIndex_ >= 0 && currentIndex_ < l->count() ? l->get(currentIndex_) : kivNil;
}

// Replaces the table with a new empty one rather than emptying the old one.
void kivListViewer::clearSelection() { AppControl::putProperty(propertyKey("Selected Indexes"), makeTable(4, 100, 75)); }

// Inclusive, in either order: from 7 to 3 marks rows 3 to 7. With add, the earlier selection
// stays.
void kivListViewer::setSelectionRange(KIVINT from, KIVINT to, bool add) {
  if (!add) clearSelection();
  kivTableObject* t = asTable(selectedIndexes());
  if (!t) return;
  for (KIVINT i = std::min(from, to); i <= std::max(from, to); ++i) t->put(makeInt(i), kivNil);
}

// Any non-list value leaves the viewer empty. Each new list starts with no current row, no
// selection and the top row shown.
void kivListViewer::setList(const Value& list, bool redrawNow) {
  ensureAttached();
  list_ = asList(list) ? list : kivNil;
  currentIndex_ = -1;
  clearSelection();
  topIndex_ = 0;
  if (redrawNow) redraw();
}

// --- actions -------------------------------------------------------------------------------

const ControlCommands& kivListViewer::commands() const {
  using V = kivListViewer;
  // Chained to AppControl's commands; each lambda returns the command's result value.
  static const ControlCommands table = ControlCommands::of<V>(
      "kivListViewer", &AppControl::commands(),
      {{"Find String",
        [](V& v, const Value& data) { return makeInt(isString(data) ? v.findString(stringView(data)) : -1); }},
       {"Select All",
        [](V& v, const Value&) -> Value {
          // Only a multiple-selection list with rows selects everything; otherwise the command
          // does nothing.
          if (v.getBoolProperty("Allow Multiple Selection", false) && v.itemCount() > 0) {
            v.setSelectionRange(0, v.itemCount() - 1, false);
            v.redraw();
          }
          return kivNil;
        }},
       {"Select None",
        [](V& v, const Value&) -> Value {
          // Only a list that permits an empty selection can be emptied by command.
          if (v.getBoolProperty("Allow Empty Selection", false)) {
            v.clearSelection();
            v.currentIndex_ = -1;
            v.redraw();
          }
          return kivNil;
        }},
       {"Set List But Don't Redraw",
        [](V& v, const Value& data) -> Value {
          // Replaces the list like a "List" put, but never draws, for callers that draw later
          // themselves.
          v.setList(resolve(data), false);
          v.storeProperty(v.propertyKey("Selected Index"), makeInt(0));
          return kivNil;
        }},
       {"SimulateDoubleClick", [](V& v, const Value&) -> Value {
          // GuideDlg's Return key performs this command on a focused list viewer.
          v.chooseActive();
          return kivNil;
        }}});
  return table;
}

// Empty for a row outside the list; strings are used as they are, and other values go through
// valueToText.
std::string kivListViewer::rowText(KIVINT row) const {
  const kivList* l = asList(list_);
  if (!l || row < 0 || row >= l->count()) return {};
  Value item = l->get(row);
  if (isString(item)) return std::string(stringView(item));
  return std::string(stringView(valueToText(item, false)));
}

// The first row whose whole text equals the given text, compared after toUpperText; -1 when none
// does.
KIVINT kivListViewer::findString(std::string_view text) const {
  const std::string wanted = toUpperText(text);
  for (KIVINT i = 0, n = itemCount(); i < n; ++i) {
    if (toUpperText(rowText(i)) == wanted) return i;
  }
  return -1;
}

// Searches every row once, starting at from and wrapping round; from is first brought into 0..n-1,
// so -1 starts at the last row and n at the first (n 5: -1 gives 4, 5 gives 0). Letters are
// compared through folded, so case and accents are ignored. An empty list or prefix gives -1.
KIVINT kivListViewer::findPrefix(std::string_view prefix, KIVINT from) const {
  const KIVINT n = itemCount();
  if (n == 0 || prefix.empty()) return -1;
  from = ((from % n) + n) % n;
  for (KIVINT k = 0; k < n; ++k) {
    const KIVINT row = (from + k) % n;
    const std::string text = rowText(row);
    if (text.size() < prefix.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size() && match; ++i) {
      match = folded(static_cast<unsigned char>(text[i])) == folded(static_cast<unsigned char>(prefix[i]));
    }
    if (match) return row;
  }
  return -1;
}

// --- selection -----------------------------------------------------------------------------

void kivListViewer::scrollTo(KIVINT row) {
  // The top row never goes so far that the last page shows blanks: with 20 rows and 6 visible, it
  // stays within 0..14.
  const KIVINT last = std::max<KIVINT>(0, itemCount() - visibleRows());
  topIndex_ = std::clamp<KIVINT>(row, 0, last);
}

// Selects one row, scrolls it into view and makes it the anchor. Out-of-range rows are clamped (10
// rows: 15 becomes 9), and -1 becomes 0 unless "Allow Empty Selection" lets it clear the
// selection.
void kivListViewer::selectIndex(KIVINT row, bool flush, bool redrawNow) {
  ensureAttached();
  const KIVINT count = itemCount();
  if (count == 0) return;
  const KIVINT clamped = std::clamp<KIVINT>(row, 0, count - 1);
  if (!getBoolProperty("Allow Empty Selection", false) || row >= 0) row = clamped;
  if (row != currentIndex_) {
    const KIVINT visible = std::max<KIVINT>(1, visibleRows());
    // The guard keeps a cleared selection (-1) from scrolling the list to a negative top.
    if (row >= 0 && row < topIndex_) topIndex_ = row;
    else if (row >= topIndex_ + visible) topIndex_ = row - visible + 1;
    currentIndex_ = row;
    clearSelection();
    if (row >= 0) asTable(selectedIndexes())->put(makeInt(row), kivNil);
    AppControl::putProperty(propertyKey("Selection Anchor"), makeInt(row));
  } else if (row >= 0 && getBoolProperty("Allow Deselection", false)) {
    asTable(selectedIndexes())->remove(makeInt(row));
    if (selectedCount() == 0) currentIndex_ = -1;
  } else {
    // Nothing changed, so nothing is drawn or flushed.
    return;
  }
  if (redrawNow) draw();
  // The flushed area reaches one pixel past the hot spot on every side.
  if (flush) forms::flushRelative(hotSpotRect_.x - 1, hotSpotRect_.y - 1, hotSpotRect_.width + 2, hotSpotRect_.height + 2);
}

// Replaces the selection with the range from the anchor to the row; the anchor itself stays. A
// missing or out-of-range anchor falls back to the current row, clamped into the list.
void kivListViewer::extendSelection(KIVINT row, bool flush, bool redrawNow) {
  ensureAttached();
  const KIVINT count = itemCount();
  if (count == 0) return;
  row = std::clamp<KIVINT>(row, 0, count - 1);
  KIVINT anchor = getIntProperty("Selection Anchor", -1);
  if (anchor < 0 || anchor >= count) anchor = std::clamp<KIVINT>(currentIndex_, 0, count - 1);
  setSelectionRange(anchor, row, false);
  currentIndex_ = row;
  const KIVINT visible = std::max<KIVINT>(1, visibleRows());
  if (row < topIndex_) topIndex_ = row;
  else if (row >= topIndex_ + visible) topIndex_ = row - visible + 1;
  if (redrawNow) draw();
  if (flush) forms::flushRelative(hotSpotRect_.x - 1, hotSpotRect_.y - 1, hotSpotRect_.width + 2, hotSpotRect_.height + 2);
}

// --- focus ---------------------------------------------------------------------------------

bool kivListViewer::canActivate() const { return AppControl::canActivate() && itemCount() > 0; }

// active_ is set before the base runs and before the redraw, so that draw shows the ring and the
// focused row's frame.
void kivListViewer::activate() {
  active_ = 1;
  AppControl::activate();
  redraw();
}

// Clears the flag before the redraw so that draw hides the ring; the "Active" property is cleared
// as well.
void kivListViewer::deactivate() {
  active_ = 0;
  beforeDeactivate();
  putBoolProperty("Active", false);
  redraw();
}

// --- drawing -------------------------------------------------------------------------------

void kivListViewer::redraw() {
  // Draws, then flushes the hot spot with a one-pixel margin so the frame and the ring reach the
  // screen.
  draw();
  forms::flushRelative(hotSpotRect_.x - 1, hotSpotRect_.y - 1, hotSpotRect_.width + 2, hotSpotRect_.height + 2);
}

// Multi-line rows wrap within the width less the left margin; single-line rows are fitted to the
// width less both margins.
void kivListViewer::drawRow(KIVINT row, const gfx::IntRect& r) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  const KIVINT margin = getIntProperty("Margin", 0);
  if (getBoolProperty("Double Line Display", false) || getBoolProperty("Triple Line Display", false)) {
    dc->drawText(rowText(row), r.x + margin, r.y, r.width - margin, r.height, 0, true);
    return;
  }
  // A row of one line that is too long ends in an ellipsis rather than wrapping into the next.
  const KIVINT width = std::max<KIVINT>(0, r.width - 2 * margin);
  dc->drawText(fitTextToWidth(*dc, rowText(row), width), r.x + margin, r.y, width, r.height, 0, false);
}

void kivListViewer::draw() {
  DrawingContext* dc = forms::drawing();
  // Nothing is drawn while hidden or without a drawing context; the draw also attaches on demand.
  if (!dc || !isVisible()) return;
  ensureAttached();
  const gfx::IntRect& hs = hotSpotRect_;
  // The background is the picture at its offsets, or else the colour, or else the parent's picture
  // copied over the hot spot, so the old rows are always covered. A transparent list paints none.
  if (!getBoolProperty("Transparent", false)) {
    const Value background = picture("Background Image");
    if (asImage(background)) {
      dc->drawImage(background, hs.x + getIntProperty("Background Image Offset X", 0),
                    hs.y + getIntProperty("Background Image Offset Y", 0), 0, 0, 0, 0);
    } else {
      const KIVINT colour = getIntProperty("Background Color", -1);
      if (colour != -1) {
        dc->rectangleInColour(hs.x, hs.y, hs.width, hs.height, colour);
      } else if (Value under = parentBackgroundImage(); asImage(under)) {
        dc->drawImage(under, hs.x, hs.y, hs.x, hs.y, hs.width, hs.height);
      }
    }
  }

  const gfx::IntRect rows = rowsArea();
  const Value font = resolve(property("Font"));
  Value previousFont;
  const bool ownFont = asFont(font) != nullptr;
  // A font of the list's own is swapped in and restored after the rows; without one the context's
  // current font is used.
  if (ownFont) previousFont = dc->setFont(font);
  const KIVINT previousFore = dc->setForeground(getIntProperty("Text Color", 1));
  const KIVINT previousBack = dc->setBackgroundColour(-1);
  // Selection is hidden under "Disable Selection", and under "DrawSelectionOnlyWhenActive" while
  // the list lacks the keyboard.
  const bool showSelection = !getBoolProperty("Disable Selection", false) &&
                             !(getBoolProperty("DrawSelectionOnlyWhenActive", false) && !active_);
  const KIVINT selectionColour = getIntProperty("Selection Color", kDefaultSelection);
  const bool single = !getBoolProperty("Allow Multiple Selection", false);
  const KIVINT textTop = getIntProperty("Text Top Margin", 0);
  // Clipped to the rows area, so long text cannot run over the scroll bar.
  dc->setClip(rows.x, rows.y, rows.width, rows.height);
  const KIVINT count = itemCount();
  // An empty list says so, in words the screen gives it, dimmed.
  if (const Value empty = resolve(property("Empty Text")); count == 0 && isString(empty)) {
    const KIVINT margin = getIntProperty("Margin", 0);
    const KIVINT text = dc->setForeground(getIntProperty("Empty Text Color", kOutlineGrey));
    dc->drawText(stringView(empty), rows.x + margin, hs.y + textTop, rows.width - 2 * margin, rows.height - textTop, 0, true);
    dc->setForeground(text);
  }
  // Rows start at topIndex_ and stop at the first one that would not fit whole, so a partial last
  // row is never drawn.
  for (KIVINT row = topIndex_, y = hs.y + textTop; row < count && y + lineHeight_ <= hs.bottom(); ++row, y += lineHeight_) {
    const gfx::IntRect r{rows.x, y, rows.width, lineHeight_};
    if (showSelection && isSelected(row)) dc->rectangleInColour(r.x, r.y, r.width, r.height, selectionColour);
    // Only a single-selection list frames its current row, and only while it holds the keyboard.
    if (active_ && single && row == currentIndex_) looks::frame(*dc, r, kOutlineGrey);
    drawRow(row, r);
  }
  dc->resetClip();
  dc->setBackgroundColour(previousBack);
  dc->setForeground(previousFore);
  if (ownFont) dc->setFont(previousFont);

  // The bar, the border and the ring are drawn after the context is restored and outside the rows'
  // clip.
  if (scrolls()) drawScrollBar(*dc);
  if (getBoolProperty("Draw Border", false)) looks::frame(*dc, hs, getIntProperty("Border Color", 1));
  if (active_) {
    ring_.show(*dc, hs);
  } else {
    ring_.hide(*dc);
  }
  afterDraw();
}

// pressedPart_ picks highlight pictures (1 up, 2 down, 3 knob); each falls back to the plain
// picture when its highlight is missing. Nothing is drawn for an empty bar.
void kivListViewer::drawScrollBar(DrawingContext& dc) {
  const Bar b = bar();
  if (b.bar.isEmpty()) return;
  if (drawnBar_) {
    drawDrawnBar(dc, b);
    return;
  }
  const Value up = picture(pressedPart_ == 1 ? "Button Up Highlight Image" : "Button Up Image");
  const Value down = picture(pressedPart_ == 2 ? "Button Down Highlight Image" : "Button Down Image");
  const Value upLook = asImage(up) ? up : picture("Button Up Image");
  const Value downLook = asImage(down) ? down : picture("Button Down Image");
  if (asImage(upLook)) dc.drawImage(upLook, b.up.x, b.up.y, 0, 0, 0, 0);
  if (asImage(downLook)) dc.drawImage(downLook, b.down.x, b.down.y, 0, 0, 0, 0);
  const Value inside = picture("InsideImage");
  if (asImage(inside)) {
    const gfx::IntRect at = property("InsideImageRect").isNil() ? b.bar : forms::regionBox(resolve(property("InsideImageRect")));
    dc.drawImage(inside, at.x, at.y, 0, 0, 0, 0);
  }
  const Value knob = picture(pressedPart_ == 3 ? "Scroller Knob Highlight Image" : "Scroller Knob Image");
  const Value knobLook = asImage(knob) ? knob : picture("Scroller Knob Image");
  // The knob's top as last drawn is kept in knobTop_.
  knobTop_ = b.knob.y;
  if (asImage(knobLook)) {
    const Value mask = picture("Scroller Knob Mask Image");
    (void)mask;
    dc.drawImage(knobLook, b.knob.x, b.knob.y, 0, 0, 0, 0);
  } else {
    // Without a knob picture, the knob is a filled rectangle one pixel in from each side of the
    // column.
    dc.rectangleInColour(b.knob.x + 1, b.knob.y, std::max<KIVINT>(1, b.knob.width - 2), b.knob.height, kOutlineGrey);
  }
}

// Draws the colour bar inside the column that attach fabricated: a groove, a rounded knob, and a
// chevron in each button, with the pressed part in the accent.
void kivListViewer::drawDrawnBar(DrawingContext& dc, const Bar& b) {
  knobTop_ = b.knob.y;
  // The column first, so that the rows' background does not show through the bar's edges.
  const gfx::IntRect column = b.up.united(b.down).united(b.bar);
  const KIVINT ground = getIntProperty("Background Color", -1);
  // The column is painted only when the list has a background colour; a picture or the parent's
  // background shows through otherwise.
  if (ground != -1) dc.rectangleInColour(column.x, column.y, column.width, column.height, ground);
  const KIVINT middle = b.bar.x + b.bar.width / 2;
  const KIVINT grooveWidth = std::max<KIVINT>(2, b.bar.width / 4);
  // The groove is a quarter of the column wide (at least 2) and stops 2 pixels short of each end.
  dc.rectangleInColour(middle - grooveWidth / 2, b.bar.y + 2, grooveWidth, std::max<KIVINT>(0, b.bar.height - 4), kDrawnGroove);
  // The knob: a bar half the column wide, its ends rounded off by a pixel.
  const KIVINT knobWidth = std::max<KIVINT>(2, b.bar.width / 2);
  const KIVINT knobX = middle - knobWidth / 2;
  const KIVINT knobColour = pressedPart_ == 3 ? looks::kAccent : kDrawnKnob;
  const gfx::IntRect k{knobX, b.knob.y + 1, knobWidth, std::max<KIVINT>(2, b.knob.height - 2)};
  // Two overlapping rectangles, one a pixel narrower and one a pixel shorter at each end, leave
  // the four corners unpainted: for an 8x20 knob, a 6x20 and an 8x18.
  dc.rectangleInColour(k.x + 1, k.y, k.width - 2, k.height, knobColour);
  dc.rectangleInColour(k.x, k.y + 1, k.width, std::max<KIVINT>(0, k.height - 2), knobColour);
  // The chevrons, as the text boxes' arrows draw them; the pressed one in the accent.
  const KIVINT pen = dc.setPenWidth(2);
  auto chevron = [&](const gfx::IntRect& r, bool upward, bool pressed) {
    if (r.isEmpty()) return;
    // The chevron's half-width is a quarter of the button's smaller side, at least 2. In a 16x10
    // button it is 2, with the tip 1 pixel above the centre and the ends 2 pixels below the tip.
    const KIVINT half = std::max<KIVINT>(2, std::min(r.width, r.height) / 4);
    const KIVINT cx = r.x + r.width / 2;
    const KIVINT cy = r.y + r.height / 2;
    const KIVINT tip = upward ? cy - half / 2 : cy + half / 2;
    const KIVINT ends = upward ? tip + half : tip - half;
    const gfx::Point points[] = {{cx - half, ends}, {cx, tip}, {cx + half, ends}};
    const KIVINT previous = dc.setForeground(pressed ? looks::kAccent : kDrawnChevron);
    dc.drawPolyline(3, points);
    dc.setForeground(previous);
  };
  chevron(b.up, true, pressedPart_ == 1);
  chevron(b.down, false, pressedPart_ == 2);
  dc.setPenWidth(pen);
}

// --- keys ----------------------------------------------------------------------------------

bool kivListViewer::selectionAction() const { return !property("Selection Action").isNil(); }

void kivListViewer::typeAhead(KIVINT character) {
  const std::uint32_t now = kivNow();
  // The difference is unsigned, so it stays correct when the millisecond counter wraps. A pause of
  // over a second starts a new search.
  if (now - typedAt_ > kTypeAheadMs) typed_.clear();
  typedAt_ = now;
  typed_ += static_cast<char>(character);
  // The same letter again steps to the next row that begins with it.
  const bool repeated = typed_.size() > 1 && std::all_of(typed_.begin(), typed_.end(), [&](char c) {
    return folded(static_cast<unsigned char>(c)) == folded(static_cast<unsigned char>(typed_[0]));
  });
  KIVINT row = -1;
  if (repeated) {
    row = findPrefix(typed_, 0);
    // For "aaa", rows beginning "aaa" are tried first; if none, the next row after the current one
    // that starts with "a".
    if (row < 0) row = findPrefix(typed_.substr(0, 1), currentIndex_ + 1);
  } else {
    // A single letter searches from the row after the current one, so that a fresh search moves
    // on. A longer prefix searches from the current row, so that the row found so far still
    // matches as the prefix grows.
    const KIVINT from = typed_.size() == 1 ? currentIndex_ + 1 : std::max<KIVINT>(currentIndex_, 0);
    row = findPrefix(typed_, from);
  }
  // A prefix that matches nothing leaves the selection as it is.
  if (row >= 0) selectIndex(row, true, true);
}

// Returns keyResult() for a key the list handles, and 0 to pass the key on; a disabled or empty
// list passes every key.
KIVINT kivListViewer::key(KIVINT character, KIVINT flags) {
  if (!isEnabled() || itemCount() == 0) return 0;
  ensureAttached();
  // Shift extends only where multiple selection is allowed; "AlwaysMultipleSelection" extends on
  // every move.
  const bool multiple = ((flags & KIV_FLAG_SHIFT) && getBoolProperty("Allow Multiple Selection", false)) ||
                        getBoolProperty("AlwaysMultipleSelection", false);
  const bool disabled = getBoolProperty("Disable Selection", false);
  const KIVINT last = itemCount() - 1;
  const KIVINT visible = std::max<KIVINT>(1, visibleRows());
  auto move = [&](KIVINT row) {
    if (multiple) extendSelection(row, true, true);
    else selectIndex(row, true, true);
  };
  switch (character) {
    case KIV_KEY_HOME:
      // With selection disabled, Home and End only scroll to the ends.
      if (disabled) scrollTo(0), redraw();
      else move(0);
      return keyResult();
    case KIV_KEY_END:
      if (disabled) scrollTo(last), redraw();
      else move(last);
      return keyResult();
    case KIV_KEY_PAGE_UP:
      // Page keys move the selection only when extending it; otherwise they scroll a page and
      // leave the selection alone.
      if (multiple && !disabled) extendSelection(std::max<KIVINT>(0, currentIndex_ - visible + 1), true, true);
      else scrollTo(topIndex_ - visible), redraw();
      return keyResult();
    case KIV_KEY_PAGE_DOWN:
      if (multiple && !disabled) extendSelection(std::min(last, currentIndex_ + visible - 1), true, true);
      else scrollTo(topIndex_ + visible), redraw();
      return keyResult();
    case KIV_KEY_UP:
      // With nothing selected, Up goes to the first row; Down from nothing goes to row 0 too,
      // since -1 is below last.
      if (!disabled && currentIndex_ > 0) move(currentIndex_ - 1);
      else if (!disabled && currentIndex_ < 0) move(0);
      return keyResult();
    case KIV_KEY_DOWN:
      if (!disabled && currentIndex_ < last) move(currentIndex_ + 1);
      return keyResult();
    case kReturn:
      // Return is reported as used only when something is selected and selection is enabled.
      return !disabled && selectedCount() > 0 ? 1 : 0;
    default:
      break;
  }
  // Printable characters from 32 to 255, without Control or Alt, feed the type-ahead search.
  if (character >= 32 && character <= 255 && !(flags & (KIV_FLAG_CONTROL | KIV_FLAG_ALT)) && !disabled) {
    typeAhead(character);
    return keyResult();
  }
  return 0;
}

// Each wheel step moves three rows, and it redraws only when the top row changed. An enabled list
// with rows reports the wheel as used even at an end.
bool kivListViewer::wheel(KIVINT steps) {
  if (!isEnabled() || itemCount() == 0) return false;
  ensureAttached();
  const KIVINT before = topIndex_;
  scrollTo(topIndex_ + steps * kWheelRows);
  if (topIndex_ != before) redraw();
  return true;
}

// --- pointer -------------------------------------------------------------------------------

KIVINT kivListViewer::rowAt(KIVINT y) const {
  // The row under a vertical position, or -1 above the text. It may be past the last item: with a
  // top margin of 0, 16-pixel rows and topIndex_ 4, a point 35 pixels down gives 6.
  const KIVINT offset = y - hotSpotRect_.y - getIntProperty("Text Top Margin", 0);
  if (offset < 0) return -1;
  return offset / lineHeight_ + topIndex_;
}

void kivListViewer::trackRepeat(const gfx::IntRect& part, KIVINT rows, const char* highlightKey) {
  // Only the arrow buttons light up (1 for up, 2 for down, by the sign of rows); the page areas
  // pass no key and leave the highlight off.
  pressedPart_ = highlightKey ? (rows < 0 ? 1 : 2) : 0;
  auto stepOnce = [&] {
    scrollTo(topIndex_ + rows);
    redraw();
  };
  // One step on the press itself; ticks then come after the delay, and the first tick switches the
  // timer to the faster rate.
  stepOnce();
  startTimer(kRepeatDelayMs);
  bool repeating = false;
  bool inside = true;
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG | KIV_EVENT_TICK, -1);
    // Either a button release or the end of events ends the loop.
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_NONE) break;
    if (e.kind == KIV_EVENT_DRAG) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
      // Stepping pauses while the pointer is off the pressed part and resumes when it returns.
      inside = part.contains(e.x, e.y);
    } else if (e.kind == KIV_EVENT_TICK) {
      if (!repeating) {
        startTimer(kRepeatRateMs);
        repeating = true;
      }
      if (inside) stepOnce();
    }
  }
  stopTimer();
  // Ticks already queued would otherwise reach the next event reader.
  discardEvents(KIV_EVENT_TICK);
  pressedPart_ = 0;
  redraw();
}

void kivListViewer::trackKnob(KIVINT y) {
  const Bar start = bar();
  // The grip keeps the same point of the knob under the pointer; the bar's geometry is fixed at
  // the press.
  const KIVINT grip = y - start.knob.y;
  const KIVINT travel = start.bar.height - start.knob.height;
  const KIVINT range = itemCount() - visibleRows();
  pressedPart_ = 3;
  redraw();
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG, -1);
    if (e.kind != KIV_EVENT_DRAG) break;
    if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    const KIVINT top = std::clamp<KIVINT>(e.y - grip, start.bar.y, start.bar.y + std::max<KIVINT>(0, travel));
    // The knob's offset maps back to a top row, rounded to the nearest: with a travel of 75, a
    // range of 15 and an offset of 32, (480 + 37) / 75 gives row 6.
    const KIVINT row = travel > 0 ? static_cast<KIVINT>((std::int64_t(top - start.bar.y) * range + travel / 2) / travel) : 0;
    if (row != topIndex_) {
      scrollTo(row);
      redraw();
    }
  }
  pressedPart_ = 0;
  redraw();
}

// Presses on the scroll bar scroll and return false, so nothing is chosen. Any other press selects
// through mouseSelect, and the return value says whether the form should be told of a choice.
bool kivListViewer::track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  if (!isEnabled() || itemCount() == 0) return false;
  Value keep = self();
  ensureAttached();
  if (scrolls()) {
    const Bar b = bar();
    const KIVINT visible = std::max<KIVINT>(1, visibleRows());
    if (b.up.contains(x, y)) {
      trackRepeat(b.up, -1, "Button Up Highlight Image");
      return false;
    }
    if (b.down.contains(x, y)) {
      trackRepeat(b.down, 1, "Button Down Highlight Image");
      return false;
    }
    // Any press in the bar's column outside both arrows: on the knob it drags, above or below it
    // it pages.
    if (x >= b.bar.x && x < b.bar.right() && scrollerWidth_ > 0) {
      if (b.knob.contains(x, y)) {
        trackKnob(y);
      } else {
        // The part above or below the knob pages by one screen of rows, repeating while held.
        trackRepeat(y < b.knob.y ? gfx::IntRect{b.bar.x, b.bar.y, b.bar.width, b.knob.y - b.bar.y}
                                 : gfx::IntRect::fromEdges(b.bar.x, b.knob.bottom(), b.bar.right(), b.bar.bottom()),
                    y < b.knob.y ? -visible : visible, nullptr);
      }
      return false;
    }
  }
  // A press below the last row counts as one on it.
  const KIVINT visible = std::max<KIVINT>(1, visibleRows());
  // Presses are clamped to the last row shown. With 3 rows, topIndex_ 0, no top margin and
  // 16-pixel rows, anything below hs.y + 47 counts as that row.
  const KIVINT lastShown = std::min(itemCount() - 1, topIndex_ + visible - 1);
  const KIVINT lastBottom = hotSpotRect_.y + getIntProperty("Text Top Margin", 0) + (lastShown - topIndex_ + 1) * lineHeight_ - 1;
  mouseSelect(x, std::min(y, lastBottom), flags);
  // A choice is reported for a list with a "Selection Action", on a double click, or on every
  // press of a "Continuous" list.
  return selectionAction() || clicks >= 2 || getBoolProperty("Continuous", false);
}

void kivListViewer::mouseSelect(KIVINT x, KIVINT y, KIVINT flags) {
  const KIVINT row = rowAt(y);
  const bool multipleAllowed = getBoolProperty("Allow Multiple Selection", false);
  // Only the low two bits of flags are compared, so Shift counts here only without the other
  // modifier in them, and Control likewise; "AsIfControlAlwaysDown" acts as if Control were held.
  const bool shift = (flags & 3) == KIV_FLAG_SHIFT;
  const bool control = (flags & 3) == KIV_FLAG_CONTROL || getBoolProperty("AsIfControlAlwaysDown", false);
  const KIVINT count = itemCount();
  // Swallows drags until the release, so that a modified click does not also act as a drag.
  auto awaitRelease = [] {
    for (;;) {
      kivEvent e = nextEvent(KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG, -1);
      if (e.kind != KIV_EVENT_DRAG) break;
    }
  };
  // Shift selects from the current row to the clicked one, adding to the selection when Control is
  // also set. The anchor is set only if none exists yet.
  if (multipleAllowed && shift) {
    const KIVINT from = std::clamp<KIVINT>(currentIndex_, 0, count - 1);
    const KIVINT to = std::clamp<KIVINT>(row, 0, count - 1);
    setSelectionRange(from, to, (flags & KIV_FLAG_CONTROL) != 0);
    if (getIntProperty("Selection Anchor", -1) < 0) AppControl::putProperty(propertyKey("Selection Anchor"), makeInt(from));
    redraw();
    awaitRelease();
    return;
  }
  // Control toggles the clicked row. Removing the current row clears currentIndex_, and adding to
  // an empty selection makes the row current; the anchor follows currentIndex_.
  if (multipleAllowed && control) {
    if (row >= 0 && row < count) {
      kivTableObject* t = asTable(selectedIndexes());
      if (t->contains(makeInt(row))) {
        t->remove(makeInt(row));
        if (row == currentIndex_) currentIndex_ = -1;
      } else {
        t->put(makeInt(row), kivNil);
        if (currentIndex_ < 0) currentIndex_ = row;
      }
      AppControl::putProperty(propertyKey("Selection Anchor"), makeInt(currentIndex_));
      redraw();
    }
    awaitRelease();
    return;
  }

  // A plain press selects its row, then follows the drag until the release.
  selectIndex(row, true, true);
  const bool allowEmpty = getBoolProperty("Allow Empty Selection", false);
  const bool autoScroll = scrolls();
  bool timing = false;
  KIVINT px = x, py = y;
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG | KIV_EVENT_TICK, -1);
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_NONE) break;
    const KIVINT visible = std::max<KIVINT>(1, visibleRows());
    const KIVINT textTop = hotSpotRect_.y + getIntProperty("Text Top Margin", 0);
    const KIVINT textBottom = textTop + visible * lineHeight_;
    if (e.kind == KIV_EVENT_DRAG) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
      px = e.x;
      py = e.y;
      // Beyond means above the first or below the last visible row; ticks start there and stop
      // when the pointer comes back over the rows.
      const bool beyond = py < textTop || py >= textBottom;
      if (autoScroll && beyond && !timing) {
        startTimer(kAutoScrollMs);
        timing = true;
      } else if (timing && !beyond) {
        stopTimer();
        timing = false;
      }
      // While beyond the rows, only the ticks move the selection.
      if (beyond) continue;
      // A drag below the last item selects the last item.
      const KIVINT under = std::min(rowAt(py), count - 1);
      const bool sideways = px < hotSpotRect_.x || px >= hotSpotRect_.right();
      // With an empty selection allowed, dragging off either side clears the selection once.
      if (sideways && allowEmpty) {
        if (currentIndex_ >= 0) {
          clearSelection();
          currentIndex_ = -1;
          redraw();
        }
      } else {
        selectIndex(under, true, true);
      }
    } else if (e.kind == KIV_EVENT_TICK) {
      // One row a tick, and one more for every row's height of distance beyond the edge.
      const KIVINT distance = py < textTop ? textTop - py : py - textBottom + 1;
      // With 16-pixel rows, a pointer 40 pixels below the text moves 1 + 40/16 = 3 rows a tick.
      const KIVINT steps = 1 + distance / std::max<KIVINT>(1, lineHeight_);
      const KIVINT direction = py < textTop ? -1 : 1;
      // With nothing selected, the steps start from the edge row in the direction of the drag.
      const KIVINT base = currentIndex_ >= 0 ? currentIndex_ : (direction < 0 ? topIndex_ : topIndex_ + visible - 1);
      const KIVINT target = std::clamp<KIVINT>(base + direction * steps, 0, count - 1);
      // A list left empty on purpose only scrolls, keeping its selection empty.
      if (currentIndex_ < 0 && allowEmpty) {
        scrollTo(direction < 0 ? target : target - visible + 1);
        redraw();
      } else {
        selectIndex(target, true, true);
      }
    }
  }
  // The timer is stopped and pending ticks are dropped only if auto-scroll started.
  if (timing) {
    stopTimer();
    discardEvents(KIV_EVENT_TICK);
  }
}

// Resolves the value first; anything but a list viewer reports a type error and gives null.
kivListViewer* kivListViewerPointer(const Value& v) {
  kivControlObject* c = asControl(resolve(v));
  if (auto* viewer = dynamic_cast<kivListViewer*>(c)) return viewer;
  kivTypeError("kivListViewerPointer(textFieldCtrl)", 1);
  return nullptr;
}
