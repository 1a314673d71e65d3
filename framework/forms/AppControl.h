// The application's control base: every control of the control library derives from it. It
// keeps the framework class name and adds what the library's controls share: the "canActivate"
// pseudo-property, a redraw when the focus leaves, the one rollover cursor, hooks around drawing
// and deactivation, and the way to the current form.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/forms/ControlObject.h"

class AppControl : public kivControlObject {
 public:
  using kivControlObject::kivControlObject;


  // "canActivate" answers the result of canActivate without any such key in the table.
  const ControlProperties& properties() const override;
  // The pseudo-property is read, never held: a control contains "canActivate" only when its
  // table has such a key.
  bool hasProperty(const Value& key) override;
  // No redraw: the control shows its focus when it is next drawn.
  void activate() override;
  // beforeDeactivate, then "Active" false, then draw.
  void deactivate() override;
  // "RolloverCursor" by property lookup, whatever the control's own "Cursor" says.
  Value cursor() override;

  virtual void afterDraw() {}
  virtual void beforeDeactivate() {}
  // The current form value.
  virtual Value parentForm() const;
  // The current form's "Background Image", which controls draw to repaint what lies under them.
  virtual Value parentBackground() const;
  // The picture parentBackground leads to.
  Value parentBackgroundImage() const;
  // The picture the property `key` leads to, kept while the property names the same thing:
  // controls draw on every press and move, and the resource manager keeps nothing.
  Value picture(std::string_view key) const;
  // Chooses the form's active control, as a click would: the Return key's way to act.
  virtual void chooseActive();

 private:
  struct KeptPicture {
    Value named;
    Value image;
  };
  mutable std::map<std::string, KeptPicture, std::less<>> pictures_;
};
