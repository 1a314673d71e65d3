// RecordForm: what the artist and album screens share beyond the shell's ABDBForm, written once:
// the record's title as the history, the page's title line and the print job name it, and the
// record's sound and video clips, found by the screen's key.
#pragma once

#include <string>

#include "guide/shell/ABDBForm.h"

class RecordForm : public ABDBForm {
 public:
  using ABDBForm::ABDBForm;

  // DBForm's state, the stepping keys, and "History Text" followed by HistoryTitle().
  Value historyState() override;
  // Whether the shown title is too wide for the screen's title item.
  bool TitleTooLong() override;
  // The title as the first line of the page, for a title too wide to show above it.
  std::string TitlePrefix() override;
  // The sound clip of the record's key ("AUDIO A_ID", "AUDIO P_ID"), and the artist's video.
  bool HasAudio() override;
  bool HasVideo() override;
  void PlayAudioClip() override;
  void PlayVideoClip() override;
  std::string PrintJobDescription() override;

  // The record's title as the screen shows it.
  virtual std::string ShownTitle() const = 0;

 protected:
  // What the history names the record by: the shown title, unless a screen says more.
  virtual std::string HistoryTitle() const { return ShownTitle(); }

 private:
  // The "AUDIO CLIPS" record of this record's key; below 0 when it has none.
  KIVINT audioRecord();
};
