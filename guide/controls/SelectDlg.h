// SelectDlg: a pop-up menu of buttons. Choosing one ends the menu with that button's
// "Identifier" as "Selection"; a press outside the menu's picture cancels it and says so with
// "Click Cancel". Buttons named in the open data's "Disabled List" are shown disabled.
#pragma once

#include "guide/controls/GuideDlg.h"

class SelectDlg : public GuideDlg {
 public:
  explicit SelectDlg(const Value& data);


  void open(const Value& data) override;
  // Takes the control's "Identifier" and ends the menu; "Action" is not read.
  void controlChosen(const Value& control) override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  // "Accepted", "Click Cancel" and "Selection".
  Value result() override;
  // A menu leaves the screen behind it as it is, as desktop menus do.
  bool veilsScreen() const override { return false; }

  const Value& selection() const { return selection_; }
  bool clickCancelled() const { return clickCancel_ != 0; }

 protected:
  // What every select dialog does after its own open: no click cancel, the buttons of
  // "Disabled List" disabled, no selection.
  void finishOpen(const Value& data);
  // With "Genre Menu" set: the entries named by a genre's code take the catalogue's name.
  void nameGenres();

  Value selection_;
  KIVINT clickCancel_ = 0;
};
