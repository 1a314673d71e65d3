// TocForm: the contents screen, the first screen a user sees. Its buttons lead to the main parts
// of the guide; arriving from the introduction it starts a fresh history, plays the spoken
// tutorial and shows the day's anniversaries, each as the system options allow.
#pragma once

#include "guide/shell/GuideForm.h"

class TocForm : public GuideForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using GuideForm::GuideForm;


  void open(const Value& data) override;
  void reopen(const Value& data) override;
  // {"History Text": the screen's "History Text"}.
  Value historyState() override;

  // Which arrival steps ran at the last open or reopen, for tests and scripts.
  bool playedTutorial() const { return playedTutorial_; }
  bool showedThisDay() const { return showedThisDay_; }

 private:
  void albumCommand();
  void bandCommand();
  void categoriesCommand();
  void chartCommand();
  void shoppingListCommand();
  void favouritesCommand() { favouritesSelection(); }
  void thisDayCommand();

  bool playedTutorial_ = false;
  bool showedThisDay_ = false;
};
