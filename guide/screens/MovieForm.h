// MovieForm: a video clip on a screen of its own, full window or centred in the media area. A
// press, any key or the clip's end goes on: to the next screen when one was named (the
// introduction goes on to the contents screen), else back where the user came from.
#pragma once

#include "guide/shell/GuideForm.h"

class MovieForm : public GuideForm {
 public:
  using GuideForm::GuideForm;


  // {"Movie Path", "Full Window", and optionally "Next Form Name" and "Form Table"}.
  void open(const Value& data) override;
  void reopen(const Value& data) override;
  void close() override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  // The clip's end (the movie and "ended" or "aborted") ends the screen.
  void sendToActiveControl(const Value& first, const Value& second) override;

  // Stops the clip, darkens the media area and goes on.
  virtual void EndMovie();
  virtual void GoNext();

  const Value& movie() const { return movie_; }

 private:
  void darken();
  // Queues the notice that the clip could not play, so the screen goes on once it has opened.
  void postNotPlayed();

  Value movie_;
  Value next_;
  bool ending_ = false;
};

