// ListScreenForm: a screen of the guide around one list the user keeps (the shopping list, the
// favourites), whose buttons follow the list: after one of the screen's own commands has run,
// and the screen is still the current one, it sets them again (the navigation bar's commands
// change nothing there).
#pragma once

#include "guide/shell/GuideForm.h"

class ListScreenForm : public GuideForm {
 public:
  using GuideForm::GuideForm;

  void controlChosen(const Value& control) override;

 protected:
  // Enables the screen's buttons for what the list holds now.
  virtual void refreshButtons() = 0;
};
