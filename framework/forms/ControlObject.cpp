/*
 * Implements the base control: an object over a data value (data_) whose table entries are its
 * properties, with a command table for "Draw", "Activate", "Deactivate", "Key" and "Track" and a
 * property table of the keys every control may carry. getProperty, hasProperty and putProperty
 * consult the declared chain first (a key with a reader is computed, one with a writer goes to it)
 * and otherwise the data table, which storeProperty creates on the first store. perform dispatches
 * a string action through commands(). track runs a loop of drag and button-up events that
 * highlights the control while the pointer is inside its hot spot.
 */
#include "framework/forms/ControlObject.h"

#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/Builtins.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

// The integer of element i of a "Key" or "Track" list; the list has been checked.
KIVINT intAt(const kivList& list, KIVINT i) { return kivIntValue(list.get(i)); }

// The elements of an action's data list, or null after the list rules have reported why not.
const kivList* actionList(const Value& data, KIVINT needed) {
  const kivList* list = asList(data);
  // A list with at least `needed` elements passes; anything else is reported below and the callers
  // answer 0.
  if (list && list->count() >= needed) return list;
  // kivGet reports a value that is not a list, or the index past the end of a short list.
  kivGet(data, list ? list->count() : 0);
  return nullptr;
}

// The boolean reading of a property value, or the fallback when it is absent.
bool boolReading(const Value& v, bool fallback) { return v.isNil() ? fallback : kivBool(v).asInt() != 0; }

}  // namespace

// A table prints as "(table ...)"; dropping that opening lets the prefix take its place, so
// "(table a 1)" becomes "(control a 1)", its closing parenthesis serving the prefix. Other values
// are appended as printed.
Value printWithTable(std::string_view prefix, const Value& table, bool quoted) {
  std::string text(prefix);
  Value printed = valueToText(table, quoted);
  std::string_view body = stringView(printed);
  constexpr std::string_view kTablePrefix = "(table ";
  if (asTable(table) && body.substr(0, kTablePrefix.size()) == kTablePrefix) body.remove_prefix(kTablePrefix.size());
  text += body;
  return makeString(text);
}

// data_ need not be a table: every reader checks asTable and answers nil or false without one.
kivControlObject::kivControlObject(const Value& data) : data_(data) {}

Value kivControlObject::print(KIVINT, bool quoted) const { return printWithTable("(control ", data_, quoted); }

Value kivControlObject::className() const {
  // A class registered with an identity answers its registered name; otherwise the fixed base
  // name.
  if (!identity_.name.isNil()) return identity_.name;
  static const Value name = makeString("kivControlObject");
  return name;
}

Value kivControlObject::newInstance(const Value& data) {
  // The registered maker gets the name as well, so the copy carries the same identity; without
  // one, a plain control is made.
  if (identity_.make) return identity_.make(data, identity_.name);
  return Value::wrap(KIV_CONTROL_TYPE, new kivControlObject(data));
}

const ControlCommands& kivControlObject::commands() const {
  // The root of the command chain (no base). "Key" needs a list of two integers and "Track" one of
  // four; shorter or non-list data is reported by actionList and answers 0.
  static const ControlCommands table = ControlCommands::of<kivControlObject>("kivControlObject", nullptr,
                                     {{"Draw",
                                       [](kivControlObject& c, const Value&) -> Value {
                                         c.draw();
                                         return kivNil;
                                       }},
                                      {"Activate",
                                       [](kivControlObject& c, const Value&) -> Value {
                                         c.activate();
                                         return kivNil;
                                       }},
                                      {"Deactivate",
                                       [](kivControlObject& c, const Value&) -> Value {
                                         c.deactivate();
                                         return kivNil;
                                       }},
                                      {"Key",
                                       [](kivControlObject& c, const Value& data) -> Value {
                                         const kivList* list = actionList(data, 2);
                                         return makeInt(list ? c.key(intAt(*list, 0), intAt(*list, 1)) : 0);
                                       }},
                                      {"Track", [](kivControlObject& c, const Value& data) -> Value {
                                         const kivList* list = actionList(data, 4);
                                         if (!list) return makeInt(0);
                                         const bool inside =
                                             c.track(intAt(*list, 0), intAt(*list, 1), intAt(*list, 2), intAt(*list, 3));
                                         // Whether the button came up inside the hot spot, as 1 or
                                         // 0.
                                         return makeInt(inside ? 1 : 0);
                                       }}});
  return table;
}

const ControlProperties& kivControlObject::properties() const {
  // The keys every control may carry: the framework reads them, and forms read them off their
  // controls ("Target Form", "Action", "Auto Activate").
  static const ControlProperties table = ControlProperties::of<kivControlObject>("kivControlObject", nullptr,
                                       {{"Class"}, {"Name"}, {"Identifier"}, {"Hot Spot"}, {"Hidden"}, {"Disabled"},
                                        {"Active"}, {"Auto Activate"}, {"Help"}, {"Cursor"}, {"Target Form"},
                                        {"Action"}, {"NoTab"}, {"Accessible Name"}});
  return table;
}

Value kivControlObject::slotValue(KIVINT i) {
  // The i-th value of the data table; nil when the data is not a table.
  const kivTableObject* t = asTable(data_);
  return t ? t->valueAt(i) : kivNil;
}

bool kivControlObject::hasProperty(const Value& key) {
  if (isString(key)) {
    // Only string keys consult the declared chain; a key with a reader counts as present even
    // though nothing is stored under it.
    const ControlProperties::Entry* declared = properties().find(stringView(key));
    if (declared && declared->read) return true;
  }
  const kivTableObject* t = asTable(data_);
  return t && t->contains(key);
}

Value kivControlObject::getProperty(const Value& key) {
  if (isString(key)) {
    const ControlProperties::Entry* declared = properties().find(stringView(key));
    if (declared && declared->read) return declared->read(*this);
  }
  const kivTableObject* t = asTable(data_);
  return t ? t->get(key) : kivNil;
}

// Unlike getProperty, both overloads read the data table directly and never run a declared reader.
Value kivControlObject::property(std::string_view key) const {
  const kivTableObject* t = asTable(data_);
  return t ? t->get(key) : kivNil;
}

Value kivControlObject::property(const Value& key) const {
  const kivTableObject* t = asTable(data_);
  return t ? t->get(key) : kivNil;
}

bool kivControlObject::getBoolProperty(std::string_view key, bool fallback) const {
  return boolReading(property(key), fallback);
}

KIVINT kivControlObject::getIntProperty(std::string_view key, KIVINT fallback) const {
  Value v = property(key);
  // Only an absent (nil) value falls back; any other value is read through kivIntValue.
  return v.isNil() ? fallback : kivIntValue(v);
}

void kivControlObject::putProperty(const Value& key, const Value& value) {
  if (isString(key)) {
    const ControlProperties::Entry* declared = properties().find(stringView(key));
    // A writer replaces the plain store entirely: a writer that wants the value kept stores it
    // itself.
    if (declared && declared->write) {
      declared->write(*this, value);
      return;
    }
  }
  storeProperty(key, value);
}

void kivControlObject::storeProperty(const Value& key, const Value& value) {
  // Data that is not a table is replaced by a fresh table on the first store.
  if (!asTable(data_)) data_ = makeTable();
  asTable(data_)->put(key, value);
}

// Both helpers go through putProperty, so a declared writer for the key still runs.
void kivControlObject::putBoolProperty(std::string_view key, bool flag) { putProperty(makeString(key), makeBool(flag)); }

void kivControlObject::putIntProperty(std::string_view key, KIVINT n) { putProperty(makeString(key), makeInt(n)); }

void kivControlObject::removeProperty(const Value& key) {
  if (kivTableObject* t = asTable(data_)) t->remove(key);
}

Value kivControlObject::perform(const Value& action, const Value& data) {
  Value result;
  // A non-string action, or one no class of the chain declares, leaves result default-constructed.
  if (isString(action)) commands().run(*this, stringView(action), data, &result);
  return result;
}

// An absent "Hidden" counts as visible.
bool kivControlObject::isVisible() const { return !boolReading(property(propertyKey("Hidden")), false); }

// A hidden control is never enabled, whatever "Disabled" says.
bool kivControlObject::isEnabled() const { return !boolReading(property(propertyKey("Disabled")), false) && isVisible(); }

bool kivControlObject::isActive() const { return getBoolProperty("Active", false); }

bool kivControlObject::canActivate() const { return isEnabled(); }

void kivControlObject::activate() { putBoolProperty("Active", true); }

void kivControlObject::deactivate() { putBoolProperty("Active", false); }

Value kivControlObject::hotSpot() const {
  // The hot spot may be named indirectly; anything but a region gives nil, so containsPoint
  // answers false and the hotSpot sizes answer 0.
  Value spot = resolve(property(propertyKey("Hot Spot")));
  return spot.type() == KIV_REGION_TYPE ? spot : kivNil;
}

bool kivControlObject::containsPoint(KIVINT x, KIVINT y) const {
  const kivRegion* r = asRegion(hotSpot());
  return r && r->containsPoint(x, y);
}

Value kivControlObject::help() const { return isEnabled() ? property("Help") : kivNil; }

Value kivControlObject::cursor() {
  Value c = property("Cursor");
  // "Cursor" may hold a cursor itself or a name loaded as a resource; a load that gives no cursor
  // answers nil.
  if (c.isNil() || c.type() == KIV_CURSOR_TYPE) return c;
  c = loadResource(c);
  return c.type() == KIV_CURSOR_TYPE ? c : kivNil;
}

// The control starts highlighted and counted inside; the waits have no time-out (-1). Drag points
// are turned into form coordinates before the hot spot test, and only a crossing of its edge
// redraws and changes the cursor.
bool kivControlObject::track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  const Value spot = hotSpot();
  const kivRegion* region = asRegion(spot);
  beginTrack();
  drawHighlighted();
  bool inside = true;
  bool changed = false;
  for (;;) {
    kivEvent e = nextEvent(KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP, -1);
    if (e.kind == KIV_EVENT_DRAG) {
      if (kivFormObject* form = currentForm()) form->toFormCoordinates(e);
      // Without a region no point is inside, so the first drag counts as leaving.
      const bool in = region && region->containsPoint(e.x, e.y);
      if (in && !inside) {
        setCursor(cursor());
        drawHighlighted();
        inside = changed = true;
      } else if (!in && inside) {
        draw();
        setCursor(kivNil);
        inside = false;
        changed = true;
      }
    }
    if (changed) {
      forms::flushScreen();
      trackStep();
    }
    // A wait without a time-out only comes back empty when the loop has nothing left to wait on.
    if (e.kind == KIV_EVENT_BUTTON_UP || e.kind == KIV_EVENT_NONE) break;
  }
  // Released inside, the highlight is replaced by the plain drawing; outside, the plain drawing
  // was already made at the crossing.
  if (inside) draw();
  endTrack();
  return inside;
}

KIVINT kivControlObject::setFormCapture(KIVINT flag) {
  kivFormObject* form = currentForm();
  // Only the form's active control may set the capture; any other control, or no form, answers 0.
  if (!form || form->activeControl().object() != this) return 0;
  return form->setCapture(flag);
}

KIVINT kivControlObject::hotSpotLeft() const {
  const kivRegion* r = asRegion(hotSpot());
  return r ? r->left : 0;
}

KIVINT kivControlObject::hotSpotTop() const {
  const kivRegion* r = asRegion(hotSpot());
  return r ? r->top : 0;
}

KIVINT kivControlObject::hotSpotWidth() const {
  const kivRegion* r = asRegion(hotSpot());
  // Width and height are right minus left and bottom minus top; 0 without a region.
  return r ? r->right - r->left : 0;
}

KIVINT kivControlObject::hotSpotHeight() const {
  const kivRegion* r = asRegion(hotSpot());
  return r ? r->bottom - r->top : 0;
}

void kivControlObject::resign() {
  kivFormObject* form = currentForm();
  // Only the active control gives up the focus; for any other control this does nothing.
  if (form && form->activeControl().object() == this) form->setControlActive(self(), false);
}

bool kivControlObject::takesFocus() const {
  // A control takes the focus only when enabled, able to activate, not marked "NoTab", and with a
  // hot spot of positive width and height.
  if (!isEnabled() || !canActivate() || boolReading(property("NoTab"), false)) return false;
  const kivRegion* r = asRegion(hotSpot());
  return r && r->right > r->left && r->bottom > r->top;
}

std::string kivControlObject::accessibleName() const {
  // The first key holding a non-empty string wins, in this order; "Two\r\nLines" reads "Two
  // Lines", since each line-break character becomes one space.
  for (const char* key : {"Accessible Name", "Label", "Identifier"}) {
    Value v = resolve(property(key));
    if (!isString(v) || stringView(v).empty()) continue;
    // A label broken over lines reads as one.
    std::string name(stringView(v));
    for (char& c : name) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    return name;
  }
  return {};
}

// Stored as the inverse "Disabled", through putProperty, so a declared writer runs.
void kivControlObject::setEnabled(bool enable) { putBoolProperty("Disabled", !enable); }

kivFormObject* kivControlObject::currentForm() { return currentFormObject(); }

kivControlObject* asControl(const Value& v) {
  // The type tag is checked before the cast, so a value of another type gives null.
  return v.type() == KIV_CONTROL_TYPE ? dynamic_cast<kivControlObject*>(v.object()) : nullptr;
}

Value controlIdentifier(const Value& control) {
  const kivControlObject* c = asControl(resolve(control));
  // The identifier may be named indirectly; anything but a string after resolving gives nil.
  Value id = c ? resolve(c->property(c->propertyKey("Identifier"))) : kivNil;
  return isString(id) ? id : kivNil;
}

// The same plain control newInstance makes when no class identity is set.
Value makePlainControl(const Value& data) { return Value::wrap(KIV_CONTROL_TYPE, new kivControlObject(data)); }
