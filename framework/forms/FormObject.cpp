/*
 * Runs a form. Its own property table in data_ is read first and its loaded resource table second.
 * Opening loads that table, builds the control list from it, draws the background and the
 * controls, and activates the active control. Pointer presses find the first enabled control under
 * the point, make it active, let it track the press and then choose it. Choosing runs a declared
 * command, a history button or the control's "Target Form", which runs a dialog over this form or
 * navigates. The active control is also the keyboard focus: Tab and the arrows move it through
 * focusOrder, and focusShown_ together with focusRing_ decide whether a ring marks it.
 */
#include "framework/forms/FormObject.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/DialogObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

constexpr KIVINT kTabKey = 9;
constexpr KIVINT kReturnKey = 13;

// Keys the form reads on every event are made once.
const Value& keyLoadedResourceTable() {
  static const Value k = makeString("LoadedResourceTable");
  return k;
}

// What a layout problem calls a control: its "Identifier", else its class.
std::string controlName(kivControlObject& control) {
  // A control without a string "Identifier" falls back to its class name; the result is empty when
  // neither is a string.
  Value name = controlIdentifier(control.self());
  if (!isString(name)) name = control.className();
  return isString(name) ? std::string(stringView(name)) : std::string();
}

}  // namespace

kivFormObject::kivFormObject(const Value& data) : data_(data) {
  if (const kivTableObject* t = asTable(data_)) {
    // The "Name" is resolved at construction; without one, name_ keeps its default.
    Value name = resolve(t->get("Name"));
    if (!name.isNil()) name_ = name;
  }
}

Value kivFormObject::print(KIVINT, bool quoted) const { return printWithTable("(form ", data_, quoted); }

Value kivFormObject::className() const {
  // A registered class answers its registry name; a plain form answers "kivFormObject".
  if (!identity_.name.isNil()) return identity_.name;
  static const Value name = makeString("kivFormObject");
  return name;
}

Value kivFormObject::newInstance(const Value& data) {
  // A registered class builds through its maker, which is given the data and the class's name.
  if (identity_.make) return identity_.make(data, identity_.name);
  return Value::wrap(KIV_FORM_TYPE, new kivFormObject(data));
}

bool kivFormObject::runControlCommand(const Value& control) {
  // False when the class declares no commands or the control has no string identifier; otherwise
  // the table's answer, run with the resolved control.
  const FormCommands* table = commands();
  if (!table) return false;
  Value id = controlIdentifier(control);
  if (!isString(id)) return false;
  // The handler may close this form; it stays alive until the command is done.
  Value keep = self();
  return table->run(*this, stringView(id), resolve(control));
}

// Properties.

bool kivFormObject::hasProperty(const Value& key) {
  const kivTableObject* d = asTable(data_);
  const kivTableObject* r = asTable(loadedResources_);
  return (d && d->contains(key)) || (r && r->contains(key));
}

Value kivFormObject::getProperty(const Value& key) {
  if (const kivTableObject* d = asTable(data_)) {
    // A key present in data_ wins even when its value is nil; only an absent key falls through to
    // the loaded resources.
    if (const Value* v = d->find(key)) return *v;
  }
  if (const kivTableObject* r = asTable(loadedResources_)) return r->get(key);
  return kivNil;
}

void kivFormObject::putProperty(const Value& key, const Value& value) {
  // Writes go only to data_, which becomes a new table when it is not one; the loaded resources
  // change only through putResource.
  if (!asTable(data_)) data_ = makeTable(4, 100, 75);
  asTable(data_)->put(key, value);
}

void kivFormObject::removeProperty(const Value& key) {
  // Only data_ loses the key; the same key in the loaded resources still answers getProperty.
  if (kivTableObject* d = asTable(data_)) d->remove(key);
}

Value kivFormObject::slotValue(KIVINT i) {
  const kivTableObject* r = asTable(loadedResources_);
  // Indexes the loaded resources, not data_; nil before they are loaded.
  return r ? r->valueAt(i) : kivNil;
}

Value kivFormObject::lookup(std::string_view key) {
  Value k = makeString(key);
  // A property's value is resolved; without one, the key is looked up quietly as a resource by
  // name.
  Value v = getProperty(k);
  return v.isNil() ? forms::findResourceQuietly(key) : resolve(v);
}

Value kivFormObject::lookupImage(std::string_view key) { return forms::imageOf(lookup(key)); }

Value kivFormObject::backgroundImage() {
  static const Value key = makeString("Background Image");
  Value named = getProperty(key);
  // The cache is keyed by the raw "Background Image" value, so the image is not looked up again
  // while that value is unchanged. A lookup that gives no image is returned but not cached.
  if (!background_.isNil() && valueEquals(named, backgroundNamed_)) return background_;
  Value image = lookupImage("Background Image");
  backgroundNamed_ = asImage(image) ? named : kivNil;
  background_ = asImage(image) ? image : kivNil;
  return image;
}

Value kivFormObject::perform(const Value& action, const Value&) {
  // Only "Draw" and "DrawControls" do anything; every action answers nil.
  const std::string_view a = stringView(action);
  if (isString(action) && a == "Draw") {
    draw();
  } else if (isString(action) && a == "DrawControls") {
    drawControls();
  }
  return kivNil;
}

// Resources.

void kivFormObject::loadResources() {
  // Loading happens once, so a second open with retained resources (see close) keeps the existing
  // control list.
  if (!loadedResources_.isNil()) return;
  Value table = resolve(asTable(data_) ? asTable(data_)->get("Resource Table") : kivNil);
  // The "Resource Table" may be a table or a name that loads one. Anything else leaves the form
  // without resources and without a rebuilt control list.
  if (!table.isNil() && !asTable(table)) table = loadResource(table);
  if (asTable(table)) {
    loadedResources_ = table;
    // The table is also published in data_ as the "LoadedResourceTable" property.
    putProperty(keyLoadedResourceTable(), table);
    buildControlList();
  } else {
    removeProperty(keyLoadedResourceTable());
  }
}

void kivFormObject::unloadResources() {
  loadedResources_ = kivNil;
  removeProperty(keyLoadedResourceTable());
  controlList_ = kivNil;
  activeControl_ = kivNil;
  rolloverControl_ = kivNil;
  rolloverToken_ = kivNil;
  focusShown_ = false;
  // The ring is forgotten rather than hidden, because the pixels it kept belong to a screen about
  // to be drawn over.
  focusRing_.forget();
}

void kivFormObject::putResource(const Value& key, const Value& value) {
  // Does nothing before the resources are loaded.
  if (kivTableObject* r = asTable(loadedResources_)) r->put(key, value);
}

// Controls.

kivControlObject* kivFormObject::controlOf(const Value& element, Value* resolved) {
  // A control value is used as it is. Anything else, such as a reference or a name, is resolved
  // first, and the result goes to resolved even when it is not a control.
  if (element.type() == KIV_CONTROL_TYPE) {
    if (resolved) *resolved = element;
    return asControl(element);
  }
  Value v = resolve(element);
  if (resolved) *resolved = v;
  return asControl(v);
}

void kivFormObject::buildControlList() {
  static const Value controlListKey = makeString("Control List");
  Value list = getProperty(controlListKey);
  // The "Control List" property is resolved; without it, a resource of that name is loaded.
  list = list.isNil() ? loadResource(controlListKey) : resolve(list);
  controlList_ = list;
  if (list.isNil()) return;
  // The previous focus is dropped only when a list was found.
  activeControl_ = kivNil;
  kivList* l = asList(list);
  // A value that is not a list is kept in controlList_, but no control is attached.
  if (!l || !l->elements()) return;
  for (KIVINT i = 0; i < l->count(); ++i) {
    Value element = l->elements()[i];
    Value control;
    kivControlObject* c = controlOf(element, &control);
    // A reference is replaced by what it names, so the list is resolved once per load.
    if (element.type() == KIV_REFERENCE_TYPE && !control.isNil()) l->put(i, control);
    if (!c) continue;
    c->attach();
    // Each control is attached in list order. When several can activate and ask for "Auto
    // Activate", the last of them becomes active.
    if (c->canActivate() && forms::isBooleanTrue(c->property("Auto Activate"))) activeControl_ = control;
  }
}

void kivFormObject::draw() {
  DrawingContext* dc = forms::drawing();
  gfx::Point previous;
  // The form draws at its own origin and puts back the origin it found.
  if (dc) previous = dc->setOrigin(originX_, originY_);
  Value bg = backgroundImage();
  // The background covers the ring and what it kept; drawControls draws it anew.
  focusRing_.forget();
  // The background is drawn in full at the form's (0, 0); without an image, only the controls are
  // drawn.
  if (dc && asImage(bg)) dc->drawImage(bg, 0, 0, 0, 0, 0, 0);
  drawControls();
  if (dc) dc->setOrigin(previous.x, previous.y);
}

void kivFormObject::drawControls() {
  // Drawing may change the list (a control that rebuilds its form); hold it and count anew.
  Value list = controlList_;
  const kivList* l = asList(list);
  if (!l || !l->elements()) return;
  // The ring is hidden before the controls draw over it, and shown again on the active control
  // afterwards.
  hideFocusRing();
  for (KIVINT i = 0; i < l->count(); ++i) {
    Value control;
    kivControlObject* c = controlOf(l->elements()[i], &control);
    // Hidden controls and entries that are not controls are skipped.
    if (!c || !c->isVisible()) continue;
    // The layout check learns which texts are the control's own and where it drew.
    DrawingContext* dc = forms::drawing();
    // beginControl and endControl bracket each control's own drawing.
    if (dc) dc->beginControl(c, controlName(*c));
    c->draw();
    if (dc) dc->endControl();
  }
  showFocusRing();
}

Value kivFormObject::setControlList(const Value& list) {
  // Answers the old list so a caller can put it back.
  Value previous = controlList_;
  controlList_ = list;
  return previous;
}

Value kivFormObject::findControl(const Value& key, const Value& value) {
  Value list = controlList_;
  const kivList* l = asList(list);
  if (!l || !l->elements()) return kivNil;
  for (KIVINT i = 0; i < l->count(); ++i) {
    Value control;
    kivControlObject* c = controlOf(l->elements()[i], &control);
    // Compared through getProperty, so keys a class computes count too; the first match in list
    // order wins.
    if (c && valueEquals(c->getProperty(key), value)) return control;
  }
  return kivNil;
}

Value kivFormObject::controlWithIdentifier(const Value& identifier) {
  const kivList* l = asList(controlList_);
  for (KIVINT i = 0; l && i < l->count(); ++i) {
    Value control;
    // Matches the resolved "Identifier"; nil when no control has it.
    if (controlOf(l->get(i), &control) && valueEquals(controlIdentifier(control), identifier)) return control;
  }
  return kivNil;
}

Value kivFormObject::controlUnderPointer(KIVINT* x, KIVINT* y) {
  *x = 0;
  *y = 0;
  // A pointer move still waiting in the queue is newer than the application's last pointer
  // position. With neither, the point is (0, 0).
  kivEvent pending = peekEvent(KIV_EVENT_POINTER_MOVE, 0);
  if (pending.kind == KIV_EVENT_POINTER_MOVE) {
    *x = pending.x;
    *y = pending.y;
  } else if (kivApplication* app = theApplication()) {
    *x = app->lastPointerX;
    *y = app->lastPointerY;
  }
  // The outputs are screen coordinates, the same ones controlAt takes.
  return controlAt(*x, *y);
}

Value kivFormObject::controlAt(KIVINT x, KIVINT y) {
  const kivList* l = asList(controlList_);
  if (!l || !l->elements()) return kivNil;
  // Screen coordinates become form coordinates before each control tests them; disabled controls
  // are passed over.
  const KIVINT fx = x - originX_;
  const KIVINT fy = y - originY_;
  const Value* elements = l->elements();
  for (KIVINT i = 0, n = l->count(); i < n; ++i) {
    Value control;
    kivControlObject* c = controlOf(elements[i], &control);
    // Where controls overlap, the earlier one wins although the later one is drawn on top.
    if (c && c->isEnabled() && c->containsPoint(fx, fy)) return control;
  }
  return kivNil;
}

void kivFormObject::setControlActive(const Value& control, bool flag) {
  Value target;
  kivControlObject* c = controlOf(control, &target);
  if (!c) return;
  if (flag) {
    // Activating the active control again, or one that cannot be active, changes nothing.
    if (activeControl_.object() == c || !c->canActivate()) return;
    hideFocusRing();
    Value old = activeControl_;
    // The old control is deactivated before the new one is activated, and the ring is hidden
    // across the change.
    if (kivControlObject* o = asControl(old)) o->deactivate();
    activeControl_ = target;
    c->activate();
    showFocusRing();
  } else if (activeControl_.object() == c) {
    // keep holds the control while it deactivates and the active slot is cleared.
    Value keep = activeControl_;
    hideFocusRing();
    c->deactivate();
    activeControl_ = kivNil;
  }
}

void kivFormObject::enableControl(const Value& control, bool enable) {
  Value target;
  kivControlObject* c = controlOf(control, &target);
  if (!c) return;
  // A control being disabled loses the focus first; enabling it does not give the focus back.
  if (!enable) setControlActive(target, false);
  c->putBoolProperty("Disabled", !enable);
}

void kivFormObject::hideControl(const Value& control, bool hide) {
  Value target;
  kivControlObject* c = controlOf(control, &target);
  if (!c) return;
  // Hiding takes the focus away first; showing the control again does not restore it.
  if (hide) setControlActive(target, false);
  c->putBoolProperty("Hidden", hide);
}

bool kivFormObject::trackControl(const Value& control, KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep;
  // keep holds the resolved control during the press; x and y are already form coordinates.
  kivControlObject* c = controlOf(control, &keep);
  return c && c->track(x, y, flags, clicks);
}

void kivFormObject::controlChosen(const Value& control) {
  // The order of precedence is a declared command, then the history buttons, then "Target Form"; a
  // control with none of these does nothing.
  if (runControlCommand(control)) return;
  Value chosen;
  kivControlObject* c = controlOf(control, &chosen);
  if (!c) return;
  // The history buttons of a plain form step through the history; the guide's forms handle
  // them by their "Identifier" before they come here.
  if (Value back = forms::findResourceQuietly("Go Back Button"); back.object() == c) {
    goBack(false);
    return;
  }
  if (Value forward = forms::findResourceQuietly("Go Forward Button"); forward.object() == c) {
    goForward();
    return;
  }
  Value target = resolve(c->property("Target Form"));
  if (target.isNil()) return;
  // A dialog runs over this form instead of replacing it: navigating to one would leave no
  // loop to end it and no screen to give back.
  Value loaded = target.type() == KIV_FORM_TYPE ? target : forms::findResourceQuietly(stringView(target));
  if (loaded.isNil() && isString(target) && findMediaFile(stringView(target))) loaded = loadResource(target);
  if (asDialog(loaded)) {
    Value keep = self();
    runDialog(loaded, kivNil);
    return;
  }
  // Anything that is not a dialog, including a target that loads nothing, is handed to navigation.
  goToForm(target, kivNil);
}

Value kivFormObject::rolloverEnter(const Value& control, KIVINT x, KIVINT y, KIVINT flags) {
  kivControlObject* c = asControl(control);
  return c ? c->rolloverEnter(x, y, flags) : kivNil;
}

void kivFormObject::rolloverLeave(const Value& control, KIVINT x, KIVINT y, KIVINT flags, const Value& token) {
  kivControlObject* c = asControl(control);
  // A disabled control is not told that the pointer left; its token is dropped instead.
  if (c && c->isEnabled()) {
    c->rolloverLeave(x, y, flags, token);
  } else {
    rolloverToken_ = kivNil;
  }
}

// Opening and closing.

void kivFormObject::open(const Value&) {
  loadResources();
  static const Value originXKey = makeString("Origin X");
  static const Value originYKey = makeString("Origin Y");
  // A missing "Origin X" or "Origin Y" means 0.
  originX_ = hasProperty(originXKey) ? kivIntValue(getProperty(originXKey)) : 0;
  originY_ = hasProperty(originYKey) ? kivIntValue(getProperty(originYKey)) : 0;
  Value bg = lookupImage("Background Image");
  if (const kivImageObject* image = asImage(bg)) {
    width_ = image->width();
    height_ = image->height();
  } else {
    // Without a background image the form takes the media size, 640 by 480 by default.
    width_ = getIntSetting("MediaWidth", 640);
    height_ = getIntSetting("MediaHeight", 480);
  }
  DrawingContext* dc = forms::drawing();
  if (asImage(bg)) {
    // A form flagged "Dialog" draws its background once, masked, at its origin in screen
    // coordinates. Any other form sets the image as the context's background over the form's size.
    if (forms::flagValue(getProperty(makeString("Dialog")))) {
      Value mask = lookupImage("Background Mask Image");
      if (asImage(mask)) kivSetImageMask(bg, mask);
      if (dc) {
        dc->setOrigin(0, 0);
        dc->drawImage(bg, originX_, originY_, 0, 0, 0, 0);
      }
    } else if (dc) {
      dc->setBackgroundImage(bg, 0, 0, width_, height_);
    }
  }
  if (dc) dc->setOrigin(originX_, originY_);
  // Only the controls are drawn here, because the background was handled above.
  drawControls();
  // The control that "Auto Activate" made active is activated now.
  activate();
}

void kivFormObject::close() {
  deactivate();
  activeControl_ = kivNil;
  // The next form draws over the screen; the ring and what it covered go with this one.
  focusShown_ = false;
  focusRing_.forget();
  // The next form draws over the screen, so what a rollover token holds is stale from here on.
  rolloverControl_ = kivNil;
  rolloverToken_ = kivNil;
  backgroundNamed_ = background_ = kivNil;
  // With "Retain Resources" set, the resource table and the control list stay, so the next open
  // skips loading; the focus is cleared either way.
  if (!forms::flagValue(getProperty(makeString("Retain Resources")))) unloadResources();
}

// Input.

void kivFormObject::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  // While capture is set and a control is active, moves belong to that control and the form's
  // rollover stays as it is.
  if (captureFlag_ && !activeControl_.isNil()) return;
  Value keep = self();
  Value hit = controlAt(x, y);
  const KIVINT fx = x - originX_;
  const KIVINT fy = y - originY_;
  // Still over the same control, or still over none: only the cursor is updated, from the point
  // within the control.
  if (hit.object() == rolloverControl_.object()) {
    kivControlObject* c = asControl(hit);
    if (c && c->isEnabled()) setCursor(c->cursorAt(fx, fy));
    return;
  }
  Value old = rolloverControl_;
  // The control being left gets back the token its enter returned.
  if (!old.isNil()) rolloverLeave(old, fx, fy, flags, rolloverToken_);
  rolloverControl_ = hit;
  rolloverToken_ = kivNil;
  kivControlObject* c = asControl(hit);
  if (!c) {
    // Moving from a control to empty space resets the cursor; moving within empty space leaves it
    // alone.
    if (!old.isNil()) setCursor(kivNil);
    return;
  }
  // A disabled control under the pointer gets the default cursor, but it is still told of the
  // rollover.
  setCursor(c->isEnabled() ? c->cursorAt(fx, fy) : kivNil);
  rolloverToken_ = rolloverEnter(hit, fx, fy, flags);
}

void kivFormObject::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  // A chosen control may navigate away, which releases this form while it still runs.
  Value keep = self();
  // With capture set, the press goes to the active control wherever it lands.
  Value target = captureFlag_ && !activeControl_.isNil() ? activeControl_ : controlAt(x, y);
  // The pointer is in use: the ring goes until the keyboard moves the focus again.
  if (focusShown_) {
    hideFocusRing();
    focusShown_ = false;
    if (const kivControlObject* focused = asControl(activeControl_)) {
      const gfx::IntRect box = forms::controlBox(*focused);
      const int margin = forms::kFocusRingGap + 1;
      // The area flushed is the box widened by the ring's gap plus one, which is 3 pixels on each
      // side.
      forms::flushRelative(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin);
    }
  }
  kivControlObject* c = asControl(target);
  if (!c) return;
  // The pressed control becomes active before tracking, so it has the keyboard during the press.
  if (c->canActivate() && activeControl_.object() != c) setControlActive(target, true);
  // Tracking gets form coordinates; only a release inside the hot spot chooses the control.
  if (trackControl(target, x - originX_, y - originY_, flags, clicks)) controlChosen(target);
}

void kivFormObject::mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT) {
  Value keep = self();
  Value target = captureFlag_ && !activeControl_.isNil() ? activeControl_ : controlAt(x, y);
  kivControlObject* c = asControl(target);
  // When the control under the pointer scrolls nothing, an enabled active control other than it
  // gets the steps.
  if (c && c->wheel(steps)) return;
  Value active = activeControl_;
  if (kivControlObject* a = asControl(active); a && a != c && a->isEnabled()) a->wheel(steps);
}

void kivFormObject::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  // Tab belongs to the form: a control never keeps the keyboard from moving on.
  if (character == kTabKey || !keyToActiveControl(character, flags)) focusKey(character, flags);
}

bool kivFormObject::keyToActiveControl(KIVINT character, KIVINT flags) {
  Value active = activeControl_;
  kivControlObject* c = asControl(active);
  if (!c) return false;
  // The count of choices made by controls is compared before and after the key.
  const KIVINT chosenBefore = chosenByControl_;
  // A key the control does not handle goes on to focusKey.
  if (c->key(character, flags) == 0) return false;
  // A button answers Return by choosing itself; choosing it again would act twice.
  if (chosenByControl_ == chosenBefore) controlChosen(active);
  return true;
}

bool kivFormObject::focusKey(KIVINT character, KIVINT flags) {
  const KIVINT modifiers = flags & (KIV_FLAG_SHIFT | KIV_FLAG_CONTROL | KIV_FLAG_ALT);
  if (character == kTabKey) {
    // Tab with Control or Alt is left alone; Shift-Tab moves backward.
    if (modifiers & ~KIV_FLAG_SHIFT) return false;
    moveFocus(modifiers == 0);
    return true;
  }
  // Return, Space and the arrows act only while the ring is shown and no modifier is held.
  if (!focusShown_ || modifiers != 0) return false;
  // A control that shows its own focus (a text field, a list) takes Space and the arrows itself,
  // whatever its key answers.
  const kivControlObject* focused = asControl(activeControl_);
  if (!focused || focused->drawsOwnFocus()) return false;
  switch (character) {
    case kReturnKey:
    case ' ':
      pressFocused();
      return true;
    case KIV_KEY_LEFT: return moveFocusToward(-1, 0);
    case KIV_KEY_RIGHT: return moveFocusToward(1, 0);
    case KIV_KEY_UP: return moveFocusToward(0, -1);
    case KIV_KEY_DOWN: return moveFocusToward(0, 1);
    default: return false;
  }
}

std::vector<Value> kivFormObject::focusOrder() {
  std::vector<Value> order;
  static const Value tabOrderKey = makeString("Tab Order");
  static const Value identifierKey = makeString("Identifier");
  // An explicit "Tab Order" is taken as given: string entries name controls by "Identifier", other
  // entries are resolved, and entries that find no control are dropped. Without it, the control
  // list is sorted into reading order.
  if (const kivList* given = asList(resolve(getProperty(tabOrderKey)))) {
    for (KIVINT i = 0; i < given->count(); ++i) {
      Value element = given->get(i);
      Value c = isString(element) ? findControl(identifierKey, element) : resolve(element);
      if (asControl(c)) order.push_back(c);
    }
  } else if (const kivList* list = asList(controlList_)) {
    for (KIVINT i = 0; i < list->count(); ++i) {
      Value c;
      if (controlOf(list->get(i), &c)) order.push_back(c);
    }
    forms::sortReadingOrder(order);
  }
  // In both cases, every control that does not take the focus is then removed.
  std::erase_if(order, [](const Value& c) { return !asControl(c)->takesFocus(); });
  return order;
}

bool kivFormObject::moveFocus(bool forward) {
  Value keep = self();
  const std::vector<Value> order = focusOrder();
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  if (n == 0) return false;
  std::ptrdiff_t current = -1;
  // Finds the active control's place; when it is not in the order, current stays -1.
  for (std::ptrdiff_t i = 0; i < n && !activeControl_.isNil(); ++i) {
    if (order[static_cast<std::size_t>(i)].object() == activeControl_.object()) current = i;
  }
  // From no focus, forward starts at the first control and backward at the last.
  const std::ptrdiff_t next = current < 0 ? (forward ? 0 : n - 1) : (current + (forward ? 1 : n - 1)) % n;
  focusControl(order[static_cast<std::size_t>(next)], true);
  return true;
}

bool kivFormObject::moveFocusToward(int dx, int dy) {
  kivControlObject* c = asControl(activeControl_);
  if (!c) return false;
  Value keep = self();
  // The candidates are the controls of the focus order, measured from the active control's box.
  Value next = forms::neighbourToward(focusOrder(), forms::controlBox(*c), dx, dy);
  if (next.isNil()) return false;
  focusControl(next, true);
  return true;
}

void kivFormObject::focusControl(const Value& control, bool shown) {
  Value target;
  kivControlObject* c = controlOf(control, &target);
  if (!c) return;
  Value keep = self();
  // What changes on the screen: the control that had the focus and the one that gets it, with
  // their rings.
  gfx::IntRect changed = forms::controlBox(*c);
  if (const kivControlObject* old = asControl(activeControl_)) changed = changed.united(forms::controlBox(*old));
  const int margin = forms::kFocusRingGap + 1;
  // The area is measured before the focus moves, and it covers both rings: a box {10, 10, 20, 20}
  // with margin 3 becomes {7, 7, 26, 26}.
  changed = {changed.x - margin, changed.y - margin, changed.width + 2 * margin, changed.height + 2 * margin};
  hideFocusRing();
  // focusShown_ is set even when the control then refuses to become active.
  focusShown_ = shown;
  if (activeControl_.object() != c) setControlActive(target, true);
  // A control that cannot be active ends the move here, with the ring already hidden.
  if (activeControl_.object() != c) return;
  // The control draws itself (by its named action, which a class may extend), so one that
  // marks its own focus shows it now.
  static const Value drawAction = makeString("Draw");
  c->perform(drawAction, kivNil);
  showFocusRing();
  forms::flushRelative(changed.x, changed.y, changed.width, changed.height);
}

void kivFormObject::showKeyboardFocus() {
  // An active control that takes the focus gets the ring where it is; otherwise the focus goes to
  // the first control of the order.
  if (Value active = activeControl_; asControl(active) && asControl(active)->takesFocus()) {
    focusControl(active, true);
  } else {
    moveFocus(true);
  }
}

void kivFormObject::pressFocused() {
  Value active = activeControl_;
  kivControlObject* c = asControl(active);
  // A disabled focused control is not chosen.
  if (!c || !c->isEnabled()) return;
  Value keep = self();
  controlChosen(active);
}

void kivFormObject::showFocusRing() {
  if (!focusShown_) return;
  kivControlObject* c = asControl(activeControl_);
  DrawingContext* dc = forms::drawing();
  // No ring is drawn without a drawing context, or for a control that draws its own focus or is
  // hidden.
  if (!c || !dc || c->drawsOwnFocus() || !c->isVisible()) return;
  // The disc may give the ring its own colour; the accent of the looks otherwise.
  Value colour = lookup("Focus Ring Color");
  // Drawn kFocusRingGap pixels out, wider than FocusRing's default gap.
  focusRing_.show(*dc, forms::controlBox(*c), colour.type() == KIV_INT_TYPE ? colour.asInt() : forms::kFocusRingColour,
                  forms::kFocusRingGap);
}

void kivFormObject::hideFocusRing() {
  if (DrawingContext* dc = forms::drawing()) focusRing_.hide(*dc);
}

void kivFormObject::activate() {
  Value active = activeControl_;
  // Passes activation on to the active control, if there is one.
  if (kivControlObject* c = asControl(active)) c->activate();
}

void kivFormObject::deactivate() {
  Value active = activeControl_;
  if (kivControlObject* c = asControl(active)) c->deactivate();
}

void kivFormObject::sendToActiveControl(const Value& first, const Value& second) {
  Value active = activeControl_;
  // Nothing happens without an active control.
  if (kivControlObject* c = asControl(active)) c->receive(first, second);
}

void kivFormObject::toFormCoordinates(kivEvent& event) const {
  // Subtracts the form's origin; toScreenCoordinates adds it back.
  event.x -= originX_;
  event.y -= originY_;
}

void kivFormObject::toScreenCoordinates(kivEvent& event) const {
  event.x += originX_;
  event.y += originY_;
}

KIVINT kivFormObject::setCapture(KIVINT flag) {
  // Answers the previous flag so a caller can restore it.
  KIVINT previous = captureFlag_;
  captureFlag_ = flag;
  return previous;
}

kivFormObject* asFormObject(const Value& v) {
  // A form value of another class gives null.
  return v.type() == KIV_FORM_TYPE ? dynamic_cast<kivFormObject*>(v.object()) : nullptr;
}

kivFormObject* currentFormObject() {
  kivApplication* app = theApplication();
  // Null without an application, or when the current form is not a kivFormObject.
  return app ? asFormObject(app->currentForm) : nullptr;
}
