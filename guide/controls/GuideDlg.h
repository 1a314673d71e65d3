// GuideDlg: the base of every dialog of the guide. It gives all of them the same keyboard
// (Return presses the focused button or accepts, Escape cancels, F1 shows help, Tab and
// Shift+Tab move the focus as on every form), the command words of their buttons ("OK", "CANCEL", "HELP",
// "CLEAR"), a result table whose "Accepted" says whether the user confirmed, and the rollover
// cursor as soon as the dialog opens.
#pragma once

#include "framework/forms/DialogObject.h"

class GuideDlg : public kivDialogObject {
 public:
  explicit GuideDlg(const Value& data);


  // "Action" "OK", "CANCEL", "HELP" and "CLEAR", then the framework's "close".
  void controlChosen(const Value& control) override;
  void open(const Value& data) override;
  // The cursor changes only when the pointer moves onto another control.
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  // The active control, then the cursor for where the pointer already is.
  void activate() override;
  // A table with "Accepted".
  Value result() override;
  // Ends the dialog accepted.
  void endDialog() override;

  // Sets the cursor for the control under the pointer, without waiting for it to move.
  virtual void RefreshRollover();
  // Ends the dialog not accepted.
  virtual void cancelDialog();
  // What the "CLEAR" command clears; nothing here.
  virtual void clearDialog() {}
  bool accepted() const { return accepted_; }
  // "EnableTabbing": Return on a list that has the focus opens its item, even when the mouse
  // gave it the focus.
  bool tabbingEnabled();

 protected:
  // The help topic of "Help Context ID", when it is an integer.
  void showHelpTopic();
  // The picture of "Background Image"'s size: true when the screen point is outside it.
  bool outsideBackground(KIVINT x, KIVINT y);

  bool accepted_ = false;
};

// The GuideDlg a value holds, or null.
GuideDlg* asGuideDlg(const Value& v);
