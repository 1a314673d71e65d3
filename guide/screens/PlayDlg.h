// PlayDlg: the base of the dialogs that play a song excerpt. It shows the clip's album, artist
// and song in its labels and plays the excerpt through the guide's MPEG audio service while its
// animation runs; during play it takes input itself, so a press on "Stop" or a key ends the
// excerpt and is then handled as usual. "Restart" plays it again from its start.
#pragma once

#include <span>
#include <string>

#include "guide/controls/GuideDlg.h"
#include "guide/shell/CommandTable.h"

class Database;

class PlayDlg : public GuideDlg {
 public:
  // The commands of this dialog's controls, by "Identifier".
  const FormCommands* commands() const override;
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  void controlChosen(const Value& control) override;
  void keyDown(KIVINT character, KIVINT flags) override;

  // Shows the clip record's album, artist and song and makes its file the one to play; a clip
  // that is not a record, or whose album is missing, is reported and nothing will play.
  virtual void ShowClip(const Value& clip);
  // Plays the file until it ends or input interrupts it; what interrupted is kept as pending.
  virtual void PlayLoop(const std::string& path);
  // Stops the excerpt and the animation and frees the audio service.
  virtual void StopClip();
  // Plays the current clip, then handles whatever interrupted it.
  virtual void PlayAndDispatch();

  const std::string& clipPath() const { return clipPath_; }
  bool playing() const { return playing_ != 0; }

 protected:
  Database* db();
  // The labels' texts of the clip shown: album title (with its article), artist and song.
  void showLabel(std::string_view name, const std::string& text);
  // A press during play: drags the dialog by its "Drag Rect" or tracks the control under it;
  // the control when the press ended on it, else nil.
  Value pressDuringPlay(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks);
  void restartCommand();
  void stopCommand() { StopClip(); }

  std::string clipPath_;
  Value pendingInput_;
  KIVINT playing_ = 0;

 private:
};

