// TocForm: the contents screen, the first screen a user sees. Its buttons lead to the main parts
// of the guide; arriving from the introduction it starts a fresh history, plays the spoken
// tutorial and shows the day's anniversaries, each as the system options allow. The tutorial
// speaks while the screen stays live; the anniversaries follow when it ends or is stopped.
#pragma once

#include "guide/shell/GuideForm.h"

class TocForm : public GuideForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using GuideForm::GuideForm;


  void open(const Value& data) override;
  void reopen(const Value& data) override;
  // Escape during the tutorial stops it and leaves the day's anniversary unshown: the user
  // dismissed what the arrival had to say. Any other key acts as ever.
  void keyDown(KIVINT character, KIVINT flags) override;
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

  // The tutorial ended: the day's anniversary follows when it waits.
  void AudioFileEnded() override;
  // The day's anniversary, when the arrival asked for it and it has not shown yet.
  void showThisDay();

  bool playedTutorial_ = false;
  bool thisDayPending_ = false;
  bool showedThisDay_ = false;
};
