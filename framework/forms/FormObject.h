// Forms (code 23): one screen of the program. A form is a table of properties from its resource,
// a background image and an ordered list of controls drawn over it. The application holds the
// current form and hands it every input event; the form passes presses, moves and keys on to
// its controls and acts when one of them is chosen.
//
// The form's properties are its data table, then the resource table it loaded; the resource
// manager asks the current form first, which is how a form's controls and images are found by
// name while it is current.
#pragma once

#include <string_view>

#include <vector>

#include "framework/forms/ClassTables.h"
#include "framework/forms/Focus.h"
#include "framework/object/Value.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/FormProtocol.h"

class kivControlObject;
class kivFormObject;

// A form's commands, by the "Identifier" of the control chosen; the data is the control.
using FormCommands = CommandTable<kivFormObject>;

class kivFormObject : public kivFormProtocol, public kivRegistrable {
 public:
  // The name comes from the data's "Name", or is the class name.
  explicit kivFormObject(const Value& data);

  // kivObject: "(form " and the data table's notation without its "(table ".
  Value print(KIVINT type, bool quoted) const override;

  // kivRegistrable: the name the class was registered under ("kivFormObject" for a plain
  // form), and another object of that class.
  Value className() const override;
  Value newInstance(const Value& data) override;
  void setIdentity(ClassIdentity identity) { identity_ = std::move(identity); }

  // The commands this class answers by the "Identifier" of a chosen control, its base classes'
  // included; null when it has none.
  virtual const FormCommands* commands() const { return nullptr; }

  // kivVisualObject.
  KIVINT left() const override { return originX_; }
  KIVINT top() const override { return originY_; }
  KIVINT width() const override { return width_; }
  KIVINT height() const override { return height_; }

  // kivPropertyObject.
  Value getProperty(const Value& key) override;
  void setProperty(const Value& key, const Value& value) final { putProperty(key, value); }
  void removeProperty(const Value& key) override;
  bool containsProperty(const Value& key) final { return hasProperty(key); }
  // A slot of the loaded resource table.
  Value slotValue(KIVINT i) override;

  // kivFormProtocol.
  Value lookupResource(const Value& name) override { return getProperty(name); }
  Value formName() override { return name(); }
  void setFormName(const Value& name) override { name_ = name; }

  const Value& data() const { return data_; }
  const Value& loadedResources() const { return loadedResources_; }

  virtual bool hasProperty(const Value& key);
  // Writes into the data table, which is made when there is none.
  virtual void putProperty(const Value& key, const Value& value);
  // "Draw" and "DrawControls"; nil.
  virtual Value perform(const Value& action, const Value& data);
  // The name field; the class name while it is nil.
  virtual Value name() const { return name_.isNil() ? className() : name_; }
  // Loads the "Resource Table" once and builds the control list from it.
  virtual void loadResources();
  // Drops the resource table and with it the control list, focus and rollover.
  virtual void unloadResources();
  virtual void putResource(const Value& key, const Value& value);
  KIVINT originX() const { return originX_; }
  KIVINT originY() const { return originY_; }

  // The background at the form's origin, then the controls.
  virtual void draw();
  virtual void buildControlList();
  // Every visible control, in list order.
  virtual void drawControls();
  const Value& controlList() const { return controlList_; }
  // Stores the list and returns the previous one.
  Value setControlList(const Value& list);
  // The first control whose property `key` equals `value`; nil when none does.
  Value findControl(const Value& key, const Value& value);
  // The first control whose identifier (controlIdentifier) is `identifier`; nil when none is.
  Value controlWithIdentifier(const Value& identifier);
  // The first enabled control, in list order, whose hot spot holds the screen point.
  Value controlAt(KIVINT x, KIVINT y);
  // The control under the pointer now (where a pointer move waiting in the queue goes, else
  // where the last one went), and that screen point.
  Value controlUnderPointer(KIVINT* x, KIVINT* y);
  virtual void setControlActive(const Value& control, bool flag);
  const Value& activeControl() const { return activeControl_; }
  const Value& rolloverControl() const { return rolloverControl_; }
  virtual void enableControl(const Value& control, bool enable);
  virtual void hideControl(const Value& control, bool hide);
  // x and y in form coordinates.
  virtual bool trackControl(const Value& control, KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks);
  // The command of the control's "Identifier" when the class declares one; otherwise the
  // control's "Target Form", when it has one, is opened with history.
  virtual void controlChosen(const Value& control);
  virtual Value rolloverEnter(const Value& control, KIVINT x, KIVINT y, KIVINT flags);
  virtual void rolloverLeave(const Value& control, KIVINT x, KIVINT y, KIVINT flags, const Value& token);
  virtual void open(const Value& data);
  // Navigation to the form that is already current; derived forms refresh themselves here.
  virtual void reopen(const Value& data) {}
  void close() override;
  // What a history entry keeps of the form; nil here.
  virtual Value historyState() { return kivNil; }

  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  void mouseDrag(KIVINT x, KIVINT y, KIVINT flags) override {}
  void mouseUp(KIVINT x, KIVINT y, KIVINT flags) override {}
  // The control under the pointer scrolls, or else the active control.
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void keyUp(KIVINT character, KIVINT flags) override {}
  void activate() override;
  void deactivate() override;
  void sendToActiveControl(const Value& first, const Value& second) override;
  void tick() override {}
  void notify(KIVINT n) override {}
  virtual void receiveValue(const Value& v) {}

  void toFormCoordinates(kivEvent& event) const;
  void toScreenCoordinates(kivEvent& event) const;
  // Non-zero: while a control is active, presses go to it and the form ignores moves.
  KIVINT setCapture(KIVINT flag);

  // The keyboard focus. The focus is the active control; Tab, Shift+Tab and the arrow keys move
  // it and show it with a ring, a press of the pointer hides the ring again (the focus stays).
  //
  // Every control Tab can reach, in the order it visits them: the form's "Tab Order" (identifiers
  // or controls) when it has one, otherwise reading order.
  virtual std::vector<Value> focusOrder();
  // Moves the focus to the next control of focusOrder (the previous one when `forward` is false),
  // wrapping at the ends, and shows it; false when no control takes the focus.
  bool moveFocus(bool forward);
  // Moves the focus to the nearest control in the direction (dx, dy) and shows it; false when
  // none lies that way.
  bool moveFocusToward(int dx, int dy);
  // Gives `control` the focus; with `shown` the ring marks it.
  void focusControl(const Value& control, bool shown);
  // Whether the ring shows the focus: the keyboard moved it last.
  bool focusShown() const { return focusShown_; }
  // Return or Space on the focused control: what a click on it would do.
  virtual void pressFocused();
  // Shows the focus as the keyboard would: on the active control, else on the first control.
  void showKeyboardFocus();

  // This form as a value (a further reference to it).
  Value self() const { return Value::share(KIV_FORM_TYPE, const_cast<kivFormObject*>(this)); }

  // A control chose itself through the form (AppControl::chooseActive). A key the active control
  // handled that way is not chosen a second time by keyDown.
  void noteControlChosen() { ++chosenByControl_; }

  // The picture "Background Image" leads to, kept while the property names the same thing: the
  // form redraws it whole and its controls repaint pieces of it, and the resource manager keeps
  // nothing. Let go when the form closes.
  Value backgroundImage();

 protected:
  // Property lookup of an optional name: the form's own properties first (so that it works
  // while the form is not yet current), then the quiet look-up of the application's resources.
  Value lookup(std::string_view key);
  // The image a property leads to; nil when the form has no such property.
  Value lookupImage(std::string_view key);
  // Runs the command declared for the control's "Identifier"; false when there is none.
  bool runControlCommand(const Value& control);
  // The key to the active control, chosen when it handles it; false when there is no active
  // control or it left the key alone.
  bool keyToActiveControl(KIVINT character, KIVINT flags);
  // Tab and Shift+Tab move the focus; with the focus shown, Return and Space press it and the
  // arrow keys move it. False for any other key.
  bool focusKey(KIVINT character, KIVINT flags);
  // The ring around the focused control, when the focus is shown and the control does not mark
  // its own focus; hideFocusRing puts back what it covered.
  void showFocusRing();
  void hideFocusRing();
  // The control an element of the list stands for, references followed; null for others.
  static kivControlObject* controlOf(const Value& element, Value* resolved);

  Value name_;
  Value controlList_;
  Value activeControl_;
  Value rolloverControl_;
  KIVINT originX_ = 0;
  KIVINT originY_ = 0;
  KIVINT width_ = 0;
  KIVINT height_ = 0;
  Value rolloverToken_;
  KIVINT captureFlag_ = 0;
  Value data_;
  Value loadedResources_;
  KIVINT chosenByControl_ = 0;
  Value backgroundNamed_;
  Value background_;
  bool focusShown_ = false;
  forms::FocusRing focusRing_;
  ClassIdentity identity_;
};

// The form a value holds, or null for anything else.
kivFormObject* asFormObject(const Value& v);
// The application's current form when it is a kivFormObject, or null.
kivFormObject* currentFormObject();
