/*
 * A drop-down choice box built from two child controls made in attach from its own resource keys:
 * a text field that shows the title and a list viewer that opens below it. All geometry is turned
 * into absolute rectangles once, in attach, and stored back as properties that the other methods
 * read with rect(). Writes to "List", "String Value" and "Selected Index" go through the property
 * table to the write* methods, which keep the title, the list's selected row and the stored value
 * in step. Those writes only store the value until attach has run. track runs its own event loop
 * while the list is open: openList saves the screen under the list and captures the form, and
 * closeList restores both.
 */
#include "guide/controls/ComboBoxControl.h"

#include <algorithm>

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ControlLooks.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/TextField.h"

namespace {

// Compared with key events in track: this key closes an open list and keeps the old title.
constexpr KIVINT kEscape = 27;
// The colour used for the hairline and the chevron when disabled and no "Disabled Color" is given.
constexpr KIVINT kDisabledBorder = 12632256;

// A downward chevron centred in `r`, two pixels thick.
void drawChevron(DrawingContext& dc, const gfx::IntRect& r, KIVINT colour) {
  // Nothing is drawn in a box under 8 wide or 6 tall.
  if (r.width < 8 || r.height < 6) return;
  // A 20 by 16 button gives half 4, so the points are (cx-4, cy-2), (cx, cy+2) and (cx+4, cy-2): a
  // V 8 wide and 4 tall.
  const int half = std::min(r.width, r.height) / 4;
  const int cx = r.x + r.width / 2;
  const int cy = r.y + r.height / 2;
  const gfx::Point points[] = {{cx - half, cy - half / 2}, {cx, cy + half / 2}, {cx + half, cy - half / 2}};
  // The old colour and pen width are put back afterwards, so later drawing on the same context is
  // unchanged.
  const KIVINT colourBefore = dc.setForeground(colour);
  const KIVINT penBefore = dc.setPenWidth(2);
  dc.drawPolyline(3, points);
  dc.setPenWidth(penBefore);
  dc.setForeground(colourBefore);
}
// The default open list is this many times the closed box's height.
constexpr KIVINT kOpenRows = 5;

// Turns an x, y, width, height box into a rectangle value that holds its right and bottom edges.
Value rectValue(const gfx::IntRect& r) { return makeRectangle(r.x, r.y, r.right(), r.bottom()); }

// A region gives its top-left corner and a list of two or more gives its first two integers;
// anything else gives the default point.
gfx::Point pointOf(const Value& v) {
  if (const kivRegion* r = asRegion(resolve(v))) return {r->left, r->top};
  if (const kivList* l = asList(resolve(v)); l && l->count() >= 2) return {kivIntValue(l->get(0)), kivIntValue(l->get(1))};
  return {};
}

}  // namespace

// Uses storeProperty, as the write* setters do for their own copy, not the putProperty route.
void ComboBoxControl::putOwn(std::string_view key, const Value& value) { storeProperty(propertyKey(key), value); }

gfx::IntRect ComboBoxControl::rect(std::string_view key) const { return forms::regionBox(resolve(property(key))); }

// The child that attach stored under "ListBox"; null before attach or when that value is not a
// list viewer.
kivListViewer* ComboBoxControl::listViewer() const { return dynamic_cast<kivListViewer*>(asControl(property("ListBox"))); }

// The child stored under "TextField"; null before attach or when that value is not a text field.
kivTextField* ComboBoxControl::titleField() const { return dynamic_cast<kivTextField*>(asControl(property("TextField"))); }

void ComboBoxControl::attach() {
  // Set before any work, so a second call returns at once even if the checks below stop this one
  // early.
  if (attached_) return;
  attached_ = true;
  Value image = picture("Image");
  // With no Hot Spot, it is sized from Location and the Image's size; with a Hot Spot, Location
  // becomes its top-left corner. On either error the method returns before any child is made, so
  // listViewer() and titleField() stay null.
  if (property("Hot Spot").isNil()) {
    if (property("Location").isNil()) {
      kivError("ComboBoxControl must have either a Location or a Hot Spot attribute");
      return;
    }
    const kivImageObject* i = asImage(image);
    if (!i) {
      kivError("ComboBoxControl must have either an Image or a Hot Spot attribute");
      return;
    }
    const gfx::Point at = pointOf(property("Location"));
    putOwn("Hot Spot", rectValue({at.x, at.y, i->width(), i->height()}));
  } else {
    const gfx::IntRect hs = rect("Hot Spot");
    putOwn("Location", makePoint(hs.x, hs.y));
  }
  // Read again after the branch so both paths continue from the same stored values.
  const gfx::IntRect hs = rect("Hot Spot");
  const gfx::Point at = pointOf(property("Location"));
  // "Top Rect" keeps the closed box's area, because Hot Spot grows below when the list is always
  // open.
  putOwn("Top Rect", rectValue(hs));
  // A "List" value that is not a list is replaced by an empty list.
  if (!asList(resolve(property("List")))) putOwn("List", makeList(4, 100));

  // Given rectangles are relative to Location; missing ones fall back to the absolute hot spot.
  // With Location (100,50), a Button Rect of (80,0,20,20) becomes (180,50,20,20).
  auto moved = [&](std::string_view key, const gfx::IntRect& fallback) {
    if (property(key).isNil()) return fallback;
    return rect(key).translated(at.x, at.y);
  };
  gfx::IntRect textRect = moved("Text Rect", hs);
  // Without a Button Rect the button falls back to the whole hot spot.
  if (property("Button Rect").isNil() && getBoolProperty("Editable", false))
    kivError("Cannot have an Editable ComboBoxControl without also defining a Button Rect");
  const gfx::IntRect buttonRect = moved("Button Rect", hs);
  // Only a title area worked out here is trimmed; a given Text Rect is used as it stands.
  if (property("Text Rect").isNil()) {
    // The title keeps off the button at the right and off the frame, which stay drawn beside it.
    if (!property("Button Rect").isNil() && buttonRect.x > textRect.x && buttonRect.x < textRect.right())
      textRect.width = buttonRect.x - textRect.x;
    // A bordered box with no picture insets the title by a pixel at the left and top and shrinks
    // it to fit inside the frame: a 100 by 20 area becomes 99 by 18 at (x+1, y+1).
    if (getBoolProperty("Border", false) && !asImage(image))
      textRect = {textRect.x + 1, textRect.y + 1, std::max(0, textRect.width - 1), std::max(0, textRect.height - 2)};
  }
  // The default list sits right under the box: a hot spot of (10,10,120,20) gives (10,30,120,100).
  const gfx::IntRect openRect = moved("Open Rect", {hs.x, hs.bottom(), hs.width, kOpenRows * hs.height});
  putOwn("Text Rect", rectValue(textRect));
  putOwn("Button Rect", rectValue(buttonRect));
  putOwn("Open Rect", rectValue(openRect));
  // "Border" is stored as a boolean, so any setting becomes true or false.
  putOwn("Border", makeBool(getBoolProperty("Border", false)));

  // The title.
  Value title = makeTable(16, 100, 75);
  kivTableObject* t = asTable(title);
  t->put("Class", makeString("kivTextField"));
  Value text = property("String Value");
  // A "String Value" that is not a string starts the field empty.
  t->put("String Value", isString(text) ? text : emptyString());
  t->put("Transparent", makeBool(getBoolProperty("Transparent Text", false)));
  t->put("Border", makeBool(getBoolProperty("Text Border", false)));
  if (!property("Font").isNil()) t->put("Font", property("Font"));
  t->put("Hot Spot", rectValue(textRect));
  t->put("Margin", makeInt(2));
  // The field shows its selection even when inactive, unless the resource says otherwise.
  t->put("Show Selection When Not Active", property("Show Selection When Not Active").isNil()
                                              ? makeBool(true) : property("Show Selection When Not Active"));
  if (!property("Title Text Color").isNil()) t->put("Text Color", property("Title Text Color"));
  if (!property("Text Background Color").isNil()) t->put("Background Color", property("Text Background Color"));
  if (!property("Title Text Disabled Color").isNil()) t->put("Disabled Color", property("Title Text Disabled Color"));
  // The field is attached only when a control came back, but the value is stored either way.
  Value field = makeControl(title);
  if (kivControlObject* c = asControl(field)) c->attach();
  putOwn("TextField", field);

  // The list.
  Value listData = makeTable(16, 100, 75);
  kivTableObject* l = asTable(listData);
  l->put("Class", makeString("kivListViewer"));
  if (!property("Font").isNil()) l->put("Font", property("Font"));
  l->put("Hot Spot", rectValue(openRect));
  if (!property("List Background Color").isNil()) l->put("Background Color", property("List Background Color"));
  else l->put("Background Color", makeInt(16777215));
  if (!property("List Text Color").isNil()) l->put("Text Color", property("List Text Color"));
  // The chosen row stands out in the accent, not in a grey close to the list's own ground.
  l->put("Selection Color", makeInt(looks::kAccent));
  // Pairs of this control's key and the list viewer's key; each is copied only when set.
  const std::pair<const char*, const char*> images[] = {
      {"Scroller InsideImage", "InsideImage"},
      {"Scroller Knob Image", "Scroller Knob Image"},
      {"Scroller Knob Highlight Image", "Scroller Knob Highlight Image"},
      {"Scroller Button Up Image", "Button Up Image"},
      {"Scroller Button Down Image", "Button Down Image"},
      {"Scroller Button Up Highlight Image", "Button Up Highlight Image"},
      {"Scroller Button Down Highlight Image", "Button Down Highlight Image"},
  };
  for (auto [own, theirs] : images) {
    if (!property(own).isNil()) l->put(theirs, property(own));
  }
  if (!property("Scroller Width").isNil()) l->put("Scroller Width", property("Scroller Width"));
  // Lets the list show no row when the title matches none of its items.
  l->put("Allow Empty Selection", makeBool(true));
  l->put("Text Top Margin", makeInt(1));
  // Lines the list's text up with the title's, whose margin is 2: with the text area at x 101 and
  // the list at x 100, the margin is 3.
  l->put("Margin", makeInt(textRect.x - openRect.x + 2));
  // Unless set, the list draws its own border only when there is no "Drop Image".
  l->put("Draw Border", property("Draw Drop Border").isNil() ? makeBool(property("Drop Image").isNil()) : property("Draw Drop Border"));
  if (!property("Open Border Color").isNil()) l->put("Border Color", property("Open Border Color"));
  // A drop-down list starts hidden with "Open" false. An always-open list fixes its rectangle now,
  // and the hot spot grows to cover it: a 20-high box over a 100-high list gives a hot spot 120
  // high.
  const bool always = getBoolProperty("Always Open", false);
  if (!always) {
    l->put("Hidden", makeBool(true));
    l->put("Continuous", makeBool(true));
    putOwn("Open", makeBool(false));
  } else {
    putOwn("Current Open Rect", rectValue(openRect));
    putOwn("Open", makeBool(true));
    putOwn("Hot Spot", rectValue(gfx::IntRect{hs.x, hs.y, hs.width, hs.height + openRect.height}));
  }
  Value list = makeControl(listData);
  putOwn("ListBox", list);
  kivListViewer* viewer = listViewer();
  // Without a list viewer, no list is loaded and no row is chosen.
  if (!viewer) return;
  viewer->attach();
  Value choices = resolve(property("List"));
  if (asList(choices)) viewer->setList(choices, false);
  Value selected = property("Selected Index");
  // With no "Selected Index", the row equal to the title is chosen if there is one. A given index
  // is used only when it lies within the list.
  if (selected.isNil()) {
    const KIVINT row = viewer->findString(stringView(property("String Value")));
    if (row >= 0) viewer->selectIndex(row, false, false);
  } else if (kivIntValue(selected) >= 0 && kivIntValue(selected) < viewer->itemCount()) {
    viewer->selectIndex(kivIntValue(selected), false, false);
  }
}

// --- properties ----------------------------------------------------------------------------

Value ComboBoxControl::stringValue() {
  // The field's text is preferred to the stored value, because an editable title may have been
  // changed in the field.
  if (kivTextField* f = titleField()) return makeString(f->text());
  return property("String Value");
}

// Before attach there is no viewer, so the stored value is returned.
Value ComboBoxControl::selectedIndex() {
  if (kivListViewer* v = listViewer()) return makeInt(v->currentIndex());
  return property("Selected Index");
}

Value ComboBoxControl::selectedItem() {
  // While open this is the highlighted row; closed, it is the title.
  if (isOpen()) {
    if (kivListViewer* v = listViewer()) return v->selectedItem();
  }
  return stringValue();
}

// Keeps three copies in step: the stored "String Value", the field's text and the list's selected
// index. With the list ("a","b","c"), the text "b" selects row 1, while "z" or a value that is not
// a string selects -1.
void ComboBoxControl::setTitle(const Value& text) {
  storeProperty(propertyKey("String Value"), text);
  if (kivTextField* f = titleField()) f->putProperty(f->propertyKey("String Value"), text);
  if (kivListViewer* v = listViewer()) {
    const KIVINT row = isString(text) ? v->findString(stringView(text)) : -1;
    v->putProperty(v->propertyKey("Selected Index"), makeInt(row < 0 ? -1 : row));
  }
}

// A new list resets the title to its first item (empty for an empty list), selects row 0 or none,
// and scrolls to the top.
void ComboBoxControl::writeList(const Value& value) {
  storeProperty(propertyKey("List"), value);
  if (!attached_) return;
  const kivList* l = asList(resolve(value));
  if (kivListViewer* v = listViewer()) v->setList(resolve(value), false);
  setTitle(l && l->count() > 0 ? l->get(0) : emptyString());
  if (kivListViewer* v = listViewer()) v->selectIndex(l && l->count() > 0 ? 0 : -1, false, false);
  putOwn("Scroll Index", makeInt(0));
  // The cached open area is dropped so openList sizes it again for the new row count; an
  // always-open list keeps the area fixed in attach.
  if (!getBoolProperty("Always Open", false)) removeProperty(propertyKey("Current Open Rect"));
  redrawShown();
}

void ComboBoxControl::writeStringValue(const Value& value) {
  storeProperty(propertyKey("String Value"), value);
  if (!attached_) return;
  setTitle(value);
  redrawShown();
}

// Acts only when the index differs from the viewer's. The title then follows the new item, and an
// item that is not a string gives an empty title.
void ComboBoxControl::writeSelectedIndex(const Value& value) {
  storeProperty(propertyKey("Selected Index"), value);
  if (!attached_) return;
  kivListViewer* v = listViewer();
  if (v && kivIntValue(value) != v->currentIndex()) {
    v->putProperty(v->propertyKey("Selected Index"), value);
    Value item = v->selectedItem();
    setTitle(isString(item) ? item : emptyString());
    redrawShown();
  }
}

void ComboBoxControl::redrawShown() {
  // A hidden box is not drawn or flushed.
  if (getBoolProperty("Hidden", false)) return;
  // A choice set by the program after its form was drawn and shown must reach the screen too,
  // the whole box and not only its title.
  draw();
  flush();
}

void ComboBoxControl::putProperty(const Value& key, const Value& value) {
  AppControl::putProperty(key, value);
  // "Disabled" is every control's key, declared by the base: the sub-controls follow it here.
  if (attached_ && valueEquals(key, propertyKey("Disabled"))) {
    if (kivListViewer* v = listViewer()) v->putProperty(v->propertyKey("Disabled"), value);
    if (kivTextField* f = titleField()) f->storeProperty(f->propertyKey("Disabled"), value);
  }
}

// Adds two commands to the base control's table. "Set List But Don't Redraw" makes the same resets
// as writeList, but it leaves the stored "List" as it was and does not flush.
const ControlCommands& ComboBoxControl::commands() const {
  using C = ComboBoxControl;
  static const ControlCommands table = ControlCommands::of<C>(
      "ComboBoxControl", &AppControl::commands(),
      {{"SelectAll", [](C& c, const Value&) -> Value {
          kivPerform(c.property("TextField"), "SelectAll");
          return kivNil;
        }},
       {"Set List But Don't Redraw", [](C& c, const Value& data) -> Value {
          const kivList* l = asList(resolve(data));
          kivPerform(c.property("ListBox"), "Set List But Don't Redraw", resolve(data));
          c.setTitle(l && l->count() > 0 ? l->get(0) : emptyString());
          c.putOwn("Scroll Index", makeInt(0));
          if (!c.getBoolProperty("Always Open", false)) c.removeProperty(c.propertyKey("Current Open Rect"));
          if (!c.getBoolProperty("Hidden", false)) c.draw();
          return kivNil;
        }}});
  return table;
}

// --- focus and keys ------------------------------------------------------------------------

void ComboBoxControl::activate() {
  // An editable box that is in editing mode gives the keyboard to the title field with its text
  // selected.
  if (getBoolProperty("Editable", false) && getBoolProperty("Editing", false)) {
    kivPerform(property("TextField"), "SelectAll");
    kivPerform(property("TextField"), "Activate");
  }
  // Set before draw, so draw shows the focus ring.
  putBoolProperty("Active", true);
  draw();
  flush();
}

void ComboBoxControl::deactivate() {
  if (getBoolProperty("Editing", false)) kivPerform(property("TextField"), "Deactivate");
  // Clearing "Active" before draw makes draw hide the ring.
  AppControl::putProperty(propertyKey("Active"), kivNil);
  draw();
  flush();
}

KIVINT ComboBoxControl::key(KIVINT character, KIVINT flags) {
  // Keys are not handled here while the list is open, because track's loop reads them then.
  if (!isEnabled() || isOpen()) return 0;
  if (getBoolProperty("Editable", false) && getBoolProperty("Editing", false)) {
    if (kivTextField* f = titleField()) return f->key(character, flags);
  }
  kivListViewer* v = listViewer();
  if (!v || v->itemCount() == 0 || (character != KIV_KEY_UP && character != KIV_KEY_DOWN)) return 0;
  const KIVINT now = v->currentIndex();
  // Up and Down step within the list: with 3 items at row 2, Down clamps to 2 and is not handled,
  // while at row -1, Up clamps to row 0.
  const KIVINT next = std::clamp<KIVINT>(character == KIV_KEY_UP ? now - 1 : now + 1, 0, v->itemCount() - 1);
  if (next == now) return 0;
  // Goes through putProperty, so the "Selected Index" setter updates the title and redraws.
  putProperty(propertyKey("Selected Index"), makeInt(next));
  flush();
  return 1;
}

Value ComboBoxControl::cursorAt(KIVINT x, KIVINT y) {
  // Over an editable title the text cursor is shown; it is looked up once and kept under
  // "IBeamCursor".
  if (getBoolProperty("Editable", false) && rect("Text Rect").contains(x, y)) {
    Value beam = property("IBeamCursor");
    if (beam.isNil()) {
      beam = systemCursor(platform::SystemCursor::textBeam);
      putOwn("IBeamCursor", beam);
    }
    return beam;
  }
  return AppControl::cursorAt(x, y);
}

// --- opening and closing -------------------------------------------------------------------

void ComboBoxControl::openList() {
  // The open area is worked out once and cached in "Current Open Rect" until writeList or the
  // first draw removes it.
  if (isOpen()) return;
  kivListViewer* v = listViewer();
  if (!v) return;
  if (property("Current Open Rect").isNil()) {
    gfx::IntRect area = rect("Open Rect");
    // With no "Open Rect", the area runs from under the Image down to the "MediaHeight" setting,
    // 480 by default.
    if (property("Open Rect").isNil()) {
      const gfx::Point at = pointOf(property("Location"));
      const Value image = picture("Image");
      const kivImageObject* i = asImage(image);
      const KIVINT top = at.y + (i ? i->height() : 0);
      area = {at.x, top, i ? i->width() : 0, getIntSetting("MediaHeight", 480) - top};
    }
    // At least 1, so the division below cannot be by zero.
    const KIVINT lineHeight = std::max<KIVINT>(1, kivIntValue(v->getProperty(v->propertyKey("LineHeight"))));
    // Whole rows only, never taller than the area; one more pixel for the top margin.
    KIVINT rows = v->itemCount() * lineHeight;
    // 10 rows of 16 give 160; in an area 100 high this becomes 99 / 16 * 16 = 96, so the list is
    // 97 high.
    if (rows > area.height - 1) rows = (area.height - 1) / lineHeight * lineHeight;
    const gfx::IntRect open{area.x, area.y, area.width, rows + 1};
    putOwn("Current Open Rect", rectValue(open));
    v->putProperty(v->propertyKey("Hot Spot"), rectValue(open));
  }
  const gfx::IntRect open = rect("Current Open Rect");
  // The screen under the list, one pixel wider and taller, is kept so that closeList can paint it
  // back.
  if (DrawingContext* dc = forms::drawing()) putOwn("SavedImage", dc->captureRect(open.x, open.y, open.width + 1, open.height + 1));
  v->putBoolProperty("Hidden", false);
  // The row equal to the title is chosen, or none; it scrolls only when a row is found.
  const KIVINT row = v->findString(stringView(getProperty(propertyKey("String Value"))));
  v->selectIndex(row, false, false);
  if (row >= 0) v->scrollTo(row);
  kivPerform(property("ListBox"), "Draw");
  // Capture sends later events to this control while a drop-down list is open; an always-open list
  // takes none.
  if (!getBoolProperty("Always Open", false)) setFormCapture(1);
  putOwn("Open", makeBool(true));
  forms::flushRelative(open.x - 1, open.y - 1, open.width + 3, open.height + 3);
}

void ComboBoxControl::closeList() {
  // An always-open list is never closed.
  if (!isOpen() || getBoolProperty("Always Open", false)) return;
  if (kivListViewer* v = listViewer()) v->putBoolProperty("Hidden", true);
  const gfx::IntRect open = rect("Current Open Rect");
  Value saved = property("SavedImage");
  // The saved pixels go back at the list's corner and are then dropped, so they are never painted
  // again.
  if (DrawingContext* dc = forms::drawing(); dc && !saved.isNil()) dc->drawImage(saved, open.x, open.y, 0, 0, 0, 0);
  removeProperty(propertyKey("SavedImage"));
  setFormCapture(0);
  putOwn("Open", makeBool(false));
  forms::flushRelative(open.x - 1, open.y - 1, open.width + 3, open.height + 3);
}

void ComboBoxControl::flush() {
  gfx::IntRect shown = rect("Hot Spot");
  // Two pixels are added on each side for the focus ring: a hot spot of (10,10,100,20) flushes
  // (8,8,105,25).
  shown = {shown.x - 2, shown.y - 2, shown.width + 4, shown.height + 4};
  if (isOpen()) shown = shown.united(rect("Current Open Rect"));
  forms::flushRelative(shown.x, shown.y, shown.width + 1, shown.height + 1);
}

// Runs until the list closes, a row is reported chosen, or no event is left. It returns true only
// when the title changed.
bool ComboBoxControl::track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  if (!isEnabled()) return false;
  Value keep = self();
  const Value old = getProperty(propertyKey("String Value"));
  kivListViewer* v = listViewer();
  const bool always = getBoolProperty("Always Open", false);
  bool open = isOpen();
  bool cancelled = false;
  // The first pass of the loop handles the press that started tracking, as if it were a fetched
  // event.
  kivEvent e;
  e.kind = KIV_EVENT_BUTTON_DOWN;
  e.x = x;
  e.y = y;
  e.flags = flags;
  e.data = clicks;
  for (;;) {
    KIVINT reported = 0;
    const gfx::IntRect openRect = rect("Current Open Rect");
    const bool pointer = e.kind == KIV_EVENT_BUTTON_DOWN || e.kind == KIV_EVENT_DRAG;
    // A press or drag on the button opens a closed list. Any other event while closed ends the
    // loop below without a change.
    if (!open && pointer && rect("Button Rect").contains(e.x, e.y)) {
      openList();
      open = true;
      draw();
      flush();
    } else if (open && e.kind == KIV_EVENT_KEY) {
      // F1 still reaches the form while the list is open.
      if (e.data == KIV_KEY_F1) {
        if (kivFormObject* form = currentForm()) form->keyDown(e.data, e.flags);
      } else if (e.data == kEscape) {
        closeList();
        cancelled = true;
        break;
      } else if (v) {
        // A nonzero result from the list's own key handling counts as a choice and closes the
        // list.
        reported = v->key(e.data, e.flags);
      }
    } else if (open && e.kind == KIV_EVENT_WHEEL) {
      if (v) v->wheel(e.data);
    } else if (open && pointer && openRect.contains(e.x, e.y)) {
      // Only a press passes its click count; a drag counts as one click.
      if (v) reported = v->track(e.x, e.y, e.flags, e.kind == KIV_EVENT_BUTTON_DOWN ? e.data : 1) ? 1 : 0;
    } else if (open && e.kind == KIV_EVENT_BUTTON_DOWN && !always) {
      // A press outside the open list closes it and chooses nothing.
      closeList();
      cancelled = true;
      break;
    }
    if (reported) {
      closeList();
      break;
    }
    if (!open) break;
    flush();
    // Pointer moves are dropped, and only presses, drags, keys and wheel turns are waited for.
    discardEvents(KIV_EVENT_POINTER_MOVE);
    // Releases are taken in their turn and passed over, so that a release left from an earlier
    // press never ends the list's own following of a later one.
    do {
      e = nextEvent(KIV_EVENT_BUTTON_DOWN | KIV_EVENT_BUTTON_UP | KIV_EVENT_DRAG | KIV_EVENT_KEY | KIV_EVENT_WHEEL, -1);
    } while (e.kind == KIV_EVENT_BUTTON_UP);
    // With no event left, the loop ends as if a row had been chosen.
    if (e.kind == KIV_EVENT_NONE) break;
    // Keys and wheel turns carry no position, so only pointer events are moved into form
    // coordinates.
    if (e.kind != KIV_EVENT_KEY && e.kind != KIV_EVENT_WHEEL) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
    }
  }
  // If the old title is "b" and "c" is chosen, "c" is stored and true is returned; after Escape or
  // an outside press, "b" is written back.
  bool changed = false;
  if (!cancelled) {
    Value item = v ? v->selectedItem() : kivNil;
    if (isString(item) && !valueEquals(item, old)) {
      putProperty(propertyKey("String Value"), item);
      changed = true;
    }
  } else if (isString(old)) {
    putProperty(propertyKey("String Value"), old);
  }
  draw();
  flush();
  return changed;
}

// --- drawing -------------------------------------------------------------------------------

void ComboBoxControl::draw() {
  // The order of steps sets what overlaps: the picture, button, title, chevron and frame are drawn
  // first, then the open list, arrow pictures and focus ring.
  DrawingContext* dc = forms::drawing();
  if (!dc || !isVisible()) return;
  // On the first draw the cached open area is dropped, so that openList works it out again.
  if (!getBoolProperty("Dimensions Valid", false) && !getBoolProperty("Always Open", false)) {
    removeProperty(propertyKey("Current Open Rect"));
    putOwn("Dimensions Valid", makeBool(true));
  }
  const bool disabled = getBoolProperty("Disabled", false);
  const gfx::Point at = pointOf(property("Location"));
  const gfx::IntRect top = rect("Top Rect");
  Value image = picture("Image");
  if (asImage(image)) {
    const gfx::Point offset = property("Image Location").isNil() ? gfx::Point{} : pointOf(property("Image Location"));
    dc->drawImage(image, at.x + offset.x, at.y + offset.y, 0, 0, 0, 0);
  }
  // Colours may be written as numbers or as (rgb ...) values; a missing one falls back.
  const auto colour = [&](std::string_view key, KIVINT fallback) {
    const Value v = resolve(property(key));
    // Only integer values count; with neither "Border Color" nor "Open Border Color" set, the
    // hairline is 1.
    return v.type() == KIV_INT_TYPE ? v.asInt() : fallback;
  };
  // Closed, the box has the hairline of the guide's other fields; the accent is for the open
  // list and the focus ring.
  const KIVINT hairline = disabled ? colour("Disabled Color", kDisabledBorder) : colour("Border Color", colour("Open Border Color", 1));
  if (!disabled) {
    Value button = picture("Button Image");
    if (asImage(button)) {
      // The button picture is placed at Location plus "Button Image Location", or else at the
      // Button Rect's corner.
      if (!property("Button Image Location").isNil()) {
        const gfx::Point offset = pointOf(property("Button Image Location"));
        dc->drawImage(button, at.x + offset.x, at.y + offset.y, 0, 0, 0, 0);
      } else if (!property("Button Rect").isNil()) {
        const gfx::IntRect b = rect("Button Rect");
        dc->drawImage(button, b.x, b.y, 0, 0, 0, 0);
      } else {
        showAlert(makeString("Must have a Button Rect or a Button Image Location for the Button Image to be drawn"));
      }
    }
  }
  // The title is drawn when there is a stored value or a field to draw.
  if (!property("String Value").isNil() || titleField()) kivPerform(property("TextField"), "Draw");
  // Without a picture of its button the box draws a chevron in the button's place, on the box's
  // ground and parted from the title by the hairline, so it reads as a list that opens.
  const bool drawnArrow = !asImage(picture("Button Image")) && property("DownArrowImage").isNil() &&
                          property("DownArrowDisabledImage").isNil() && !property("Button Rect").isNil();
  const bool framed = !asImage(image) && getBoolProperty("Border", false);
  if (drawnArrow) {
    // Clipped to the closed box, so an always-open hot spot does not widen it.
    const gfx::IntRect button = rect("Button Rect").intersected(top);
    // The button shares the title's ground (white when none is given, as a field's is).
    const KIVINT ground = colour("Text Background Color", 16777215);
    if (!button.isEmpty()) dc->rectangleInColour(button.x, button.y, button.width, button.height, ground);
    // The hairline between title and button is drawn only when the button does not start at the
    // box's left edge.
    if (framed && button.x > top.x) dc->rectangleInColour(button.x, top.y, 1, top.height, hairline);
    const KIVINT text = colour("Title Text Color", colour("Text Color", 1));
    drawChevron(*dc, button, disabled ? colour("Disabled Color", kDisabledBorder) : text);
  }
  if (framed) looks::frame(*dc, top, hairline);
  // The open list is drawn again over the box, so the box's drawing does not cover it.
  if (isOpen() && listViewer()) kivPerform(property("ListBox"), "Draw");

  if (!property("DownArrowImage").isNil() || !property("DownArrowDisabledImage").isNil()) {
    Value arrow = disabled && !property("DownArrowDisabledImage").isNil() ? picture("DownArrowDisabledImage") : picture("DownArrowImage");
    const kivImageObject* a = asImage(arrow);
    const gfx::IntRect hs = rect("Top Rect");
    // By default the arrow sits 4 pixels in from the right and 6 below the top: with a right edge
    // of 200 and an arrow 10 wide, it is drawn at x 186.
    const KIVINT ax = getIntProperty("DownArrowImageX", hs.right() - (a ? a->width() : 0) - 4);
    const KIVINT ay = getIntProperty("DownArrowImageY", hs.y + 6);
    // Disabled with no disabled picture, the parent's background under the arrow is painted over
    // it, so the arrow is hidden.
    if (disabled && property("DownArrowDisabledImage").isNil()) {
      Value under = parentBackgroundImage();
      if (a && asImage(under)) dc->drawImage(under, ax, ay, ax, ay, a->width(), a->height());
    } else if (a) {
      dc->drawImage(arrow, ax, ay, 0, 0, 0, 0);
    }
  }
  // Active, a 2-pixel accent ring goes around the closed box; otherwise the ring is removed.
  if (isActive()) ring_.show(*dc, top, looks::kAccent, 2);
  else ring_.hide(*dc);
  afterDraw();
}

// "List" can only be written, "Selected Item" only read, and "String Value" and "Selected Index"
// are read and written through the methods above; every other key is stored as it is.
const ControlProperties& ComboBoxControl::properties() const {
  static const ControlProperties table = ControlProperties::of<ComboBoxControl>(
      "ComboBoxControl", &AppControl::properties(), {
        {"List", nullptr, [](ComboBoxControl& c, const Value& v) { c.writeList(v); }},
        {"String Value", [](ComboBoxControl& c) { return c.stringValue(); },
         [](ComboBoxControl& c, const Value& v) { c.writeStringValue(v); }},
        {"Selected Index", [](ComboBoxControl& c) { return c.selectedIndex(); },
         [](ComboBoxControl& c, const Value& v) { c.writeSelectedIndex(v); }},
        {"Selected Item", [](ComboBoxControl& c) { return c.selectedItem(); }}, {"Button Rect"}, {"Button Image"},
        {"Button Image Location"}, {"Border"}, {"Border Color"}, {"Open Border Color"}, {"Font"}, {"Text Color"},
        {"Title Text Color"}, {"Title Text Disabled Color"}, {"Background Color"}, {"Text Background Color"},
        {"List Background Color"}, {"List Text Color"}, {"Disabled Color"}, {"Always Open"}, {"Allow Empty Selection"},
        {"Editable"}, {"Editing"}, {"Open"}, {"Open Rect"}, {"Current Open Rect"}, {"Top Rect"}, {"Text Rect"},
        {"Text Border"}, {"Image"}, {"Image Location"}, {"Location"}, {"Drop Image"}, {"Draw Drop Border"},
        {"Draw Border"}, {"Transparent"}, {"Transparent Text"}, {"DownArrowImage"}, {"DownArrowDisabledImage"},
        {"DownArrowImageX"}, {"DownArrowImageY"}, {"IBeamCursor"}, {"ListBox"}, {"TextField"}, {"SavedImage"},
        {"Scroll Index"}, {"Scroller Width"}, {"Dimensions Valid"}, {"Show Selection When Not Active"}, {"Continuous"},
        {"Margin"}, {"Text Top Margin"}, {"InsideImage"}, {"Button Up Image"}, {"Button Down Image"},
        {"Button Up Highlight Image"}, {"Button Down Highlight Image"}, {"Scroller Button Up Image"},
        {"Scroller Button Down Image"}, {"Scroller Button Up Highlight Image"},
        {"Scroller Button Down Highlight Image"}, {"Scroller InsideImage"}, {"Scroller Knob Image"},
        {"Scroller Knob Highlight Image"}});
  return table;
}
