// Modal dialogs: a form that runs over the current form (see runDialog), veils the screen behind
// itself (pop-up menus do not), keeps the picture of the screen under itself and puts it back
// when it closes, ends on Escape or on a control whose
// "Action" is "close", can be dragged by its "Drag Rect", and returns a result.
#pragma once

#include "framework/forms/FormObject.h"
#include "framework/forms/ScreenVeil.h"

class kivDialogObject : public kivFormObject {
 public:
  explicit kivDialogObject(const Value& data);

  // "kivDialogObject" for a plain dialog, else the registered name.
  Value className() const override;
  Value newInstance(const Value& data) override;

  // The command of the control's "Identifier" when the class declares one; otherwise "Action"
  // "close" ends the dialog. "Target Form" is not used.
  void controlChosen(const Value& control) override;
  // Veils the screen (see veilsScreen), captures the screen under the dialog's rectangle, then
  // draws the dialog there.
  void open(const Value& data) override;
  // Puts back the screen under the dialog, lifts the veil and restores the drawing origin it
  // found.
  void close() override;
  // A modal dialog dims the screen behind it while it is open; a pop-up menu, which is gone as
  // soon as a choice is made, answers false.
  virtual bool veilsScreen() const { return true; }
  // A press in "Drag Rect" drags the dialog; one outside the dialog sounds "Dialog Beep Sound".
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  // Escape ends the dialog.
  void keyDown(KIVINT character, KIVINT flags) override;

  // What runDialog returns; nil here, derived dialogs give their result.
  virtual Value result() { return kivNil; }
  virtual void endDialog() { done_ = 1; }
  // Follows the pointer with the dialog's picture until the button is released.
  virtual void dragDialog(KIVINT x, KIVINT y);

  bool isDone() const { return done_ != 0; }
  void setDone(KIVINT done) { done_ = done; }
  const Value& savedBackground() const { return savedBackground_; }

 protected:
  // The dialog open with the origin moved by (dx, dy) from "Origin X" and "Origin Y".
  void openOffset(KIVINT dx, KIVINT dy);

  Value savedBackground_;
  KIVINT savedOriginX_ = 0;
  KIVINT savedOriginY_ = 0;
  KIVINT done_ = 0;
  forms::ScreenVeil veil_;
  // For derived dialogs.
  Value result_;
};

// The dialog a value holds, or null.
kivDialogObject* asDialog(const Value& v);
