// Controls (code 22): an object on a form with a hot spot, a look, focus and key handling. All of
// a control's state lives in its property table, so a control is described entirely by its
// resource and can be read and written by name from anywhere. A control keeps no pointer to its
// form: "the form" always means the application's current form.
//
// Coordinates given to a control are form coordinates (screen minus the form's origin).
#pragma once

#include <string>
#include <string_view>

#include "framework/forms/ClassTables.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"
#include "framework/runtime/FormProtocol.h"

class kivControlObject;
class kivFormObject;

using ControlCommands = CommandTable<kivControlObject>;
using ControlProperties = PropertyTable<kivControlObject>;

class kivControlObject : public kivPropertyObject, public kivRegistrable {
 public:
  explicit kivControlObject(const Value& data);

  // kivObject: "(control " and the property table's notation without its "(table ".
  Value print(KIVINT type, bool quoted) const override;

  // kivRegistrable: the name the class was registered under ("kivControlObject" for a plain
  // control), and another object of that class.
  Value className() const override;
  Value newInstance(const Value& data) override;
  void setIdentity(ClassIdentity identity) { identity_ = std::move(identity); }

  // The actions this class answers, its base classes' included; perform dispatches on it.
  virtual const ControlCommands& commands() const;
  // The property keys this class reads from its resource, its base classes' included; a key
  // with a reader is computed rather than kept in the table.
  virtual const ControlProperties& properties() const;
  // The declared key `name`, made once.
  Value propertyKey(std::string_view name) const { return properties().key(name); }

  // kivVisualObject: the hot spot's extent.
  KIVINT left() const override { return hotSpotLeft(); }
  KIVINT top() const override { return hotSpotTop(); }
  KIVINT width() const override { return hotSpotWidth(); }
  KIVINT height() const override { return hotSpotHeight(); }

  // kivPropertyObject, through the operations below.
  void setProperty(const Value& key, const Value& value) final { putProperty(key, value); }
  bool containsProperty(const Value& key) final { return hasProperty(key); }
  Value slotValue(KIVINT i) override;

  const Value& data() const { return data_; }

  // Called once when the form builds its control list.
  virtual void attach() {}
  virtual bool hasProperty(const Value& key);
  Value getProperty(const Value& key) override;
  // The boolean and integer readings of a property, or the fallback when it is absent.
  bool getBoolProperty(std::string_view key, bool fallback) const;
  KIVINT getIntProperty(std::string_view key, KIVINT fallback) const;
  // A declared key with a writer runs it; any other key is stored.
  virtual void putProperty(const Value& key, const Value& value);
  // Stores the value in the table as it is, without the class's writers (what a writer keeps).
  void storeProperty(const Value& key, const Value& value);
  void putBoolProperty(std::string_view key, bool flag);
  void putIntProperty(std::string_view key, KIVINT n);
  void removeProperty(const Value& key) override;
  // A property read straight from the table, without the class's pseudo-keys; nil when absent.
  Value property(std::string_view key) const;
  // The same with a key made once: a string value keeps its hash, so lookups on every pointer
  // move do not hash the key again.
  Value property(const Value& key) const;

  // Named actions, looked up in commands(); nil when no class of the chain declares the action.
  virtual Value perform(const Value& action, const Value& data);

  virtual void draw() {}
  // The look while a press is inside the hot spot.
  virtual void drawHighlighted() {}
  virtual bool isVisible() const;
  // Neither "Disabled" nor hidden.
  virtual bool isEnabled() const;
  virtual bool isActive() const;
  virtual bool canActivate() const;
  virtual void activate();
  virtual void deactivate();
  // Non-zero when the key was handled.
  virtual KIVINT key(KIVINT character, KIVINT flags) { return 0; }
  virtual bool containsPoint(KIVINT x, KIVINT y) const;
  virtual Value help() const;
  virtual Value cursor();
  virtual Value cursorAt(KIVINT x, KIVINT y) { return cursor(); }
  // What rolloverEnter returns comes back to rolloverLeave as the token.
  virtual Value rolloverEnter(KIVINT x, KIVINT y, KIVINT flags) { return kivNil; }
  virtual void rolloverLeave(KIVINT x, KIVINT y, KIVINT flags, const Value& token) {}
  // Follows a press until the button is released; true when it was released inside the hot spot.
  virtual bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks);
  virtual void beginTrack() {}
  virtual void trackStep() {}
  virtual void endTrack() {}
  // The wheel turned `steps` (positive towards the end) over the control; true when it scrolled
  // something.
  virtual bool wheel(KIVINT steps) { return false; }
  // The pair event the form hands to its active control.
  virtual void receive(const Value& first, const Value& second) {}
  // The form's setCapture when this control is its active control; 0 otherwise.
  virtual KIVINT setFormCapture(KIVINT flag);
  virtual KIVINT hotSpotLeft() const;
  virtual KIVINT hotSpotTop() const;
  virtual KIVINT hotSpotWidth() const;
  virtual KIVINT hotSpotHeight() const;
  // Gives up the focus when this control has it.
  virtual void resign();
  // Whether Tab and the arrow keys give this control the keyboard: it can be active, is shown,
  // takes room on the form and is not marked "NoTab".
  virtual bool takesFocus() const;
  // The control shows for itself that it has the keyboard (a text field's or a list's own
  // ring), and takes Space and the arrows itself; the form rings the others while the focus is
  // shown, and moves the focus on their arrows.
  virtual bool drawsOwnFocus() const { return false; }
  // The name a user and a script know the control by: its "Accessible Name", else its
  // "Label", else its "Identifier"; empty when it has none of them.
  virtual std::string accessibleName() const;

  // Enables or disables the control. The base only writes "Disabled"; controls whose look must
  // change at once (buttons) override it.
  virtual void setEnabled(bool enable);

  // This control as a value (a further reference to it).
  Value self() const { return Value::share(KIV_CONTROL_TYPE, const_cast<kivControlObject*>(this)); }

 protected:
  // The "Hot Spot" region after following references; nil without one.
  Value hotSpot() const;
  // The current form when it is a kivFormObject, or null.
  static kivFormObject* currentForm();

  Value data_;
  ClassIdentity identity_;
};

// The control a value holds, or null for anything else (including the stand-ins made before the
// forms layer was installed).
kivControlObject* asControl(const Value& v);

// A control's "Identifier" (references followed), the name forms dispatch its choice on; nil
// for anything that is not a control or has none.
Value controlIdentifier(const Value& control);

// A plain kivControlObject from a table; the class registry builds one when no registered class
// matches the table's "Class".
Value makePlainControl(const Value& data);

// The property table of a value followed by its own notation without "(table ", after `prefix`.
Value printWithTable(std::string_view prefix, const Value& table, bool quoted);
