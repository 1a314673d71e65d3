// Runs a parsed script against a headless program. Input commands become the raw records a
// mouse and keyboard would make, stamped with the manual clock; "wait" moves the clock while
// the program runs; "shot", "expect-form", "expect-text", "check-layout", "choose" and "quit" call
// back into the host, which knows the picture, the current form, its texts and its controls.
// "choose" asks the host where the control is and then clicks there, so it takes the same path
// a click does.
//
// The driver is asked for input only when the program waits with nothing queued, so a check
// after a click sees what the click did. After the last line the driver requests quit (unless
// the script just did) and allows the program kGraceMs of its clock to end; a program still
// waiting after that fails the run rather than hanging it.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/input/InputFeeder.h"
#include "platform/core/time/ManualClock.h"
#include "platform/core/Result.h"
#include "platform/core/script/Script.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Saves the media area as shown to `path` (PNG).
  virtual Status saveScreenshot(const std::string& path) = 0;
  // The names the current form or dialog answers to: its name, then its class name (either
  // may be empty). Empty when there is none.
  virtual std::vector<std::string> currentFormNames() = 0;
  // The text the current form or dialog shows now, one line per text drawn.
  virtual std::string shownText() = 0;
  // A point in the hot spot of the enabled control whose "Identifier" is `identifier`, in media
  // coordinates; the error says what is wrong and which controls there are.
  virtual Result<Point> controlPoint(const std::string& identifier) = 0;
  // What is wrong with the layout of the current form or dialog, one problem a line; empty
  // when nothing is (and where the host cannot tell).
  virtual std::vector<std::string> layoutProblems() { return {}; }
  // Requests quit, as the window's close button does.
  virtual void requestQuit() = 0;
  // The accessible name of the control that has the keyboard on the current form or dialog;
  // empty when none has it.
  virtual std::string focusedName() { return {}; }
  // The accessible names of the controls Tab visits on the current form or dialog, in order.
  virtual std::vector<std::string> focusNames() { return {}; }
  // What tells the same controls apart while their names change ("View: All" becomes "View:
  // Albums"): each one's "Identifier", else its name; in focusNames' order.
  virtual std::vector<std::string> focusIds() { return focusNames(); }
  // The place of the focused control in focusNames; -1 when none has the keyboard.
  virtual int focusIndex() { return -1; }
  // Whether the current form is a dialog running over another.
  virtual bool inDialog() { return false; }
  // A line of progress for the run's log.
  virtual void note(const std::string&) {}
  // The script stopped with a failure; `message` reads "line N: expected ..., found ...". The host ends the run
  // with exit status 1; the driver feeds nothing more but one close request.
  virtual void scriptFailed(const std::string& message) = 0;
};

class ScriptDriver final : public InputFeeder {
 public:
  static constexpr std::uint32_t kGraceMs = 10000;
  // The clock moves at most this far at a time, so threads that feed the audio device keep up.
  static constexpr std::uint32_t kStepMs = 10;

  ScriptDriver(std::vector<ScriptCommand> commands, ManualClock& clock, ScriptHost& host);

  Fed feed(RawInputSink& sink, int maxMs) override;

  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  // Every line has run.
  bool finished() const { return next_ == commands_.size(); }

  // The run's exit status once the program has ended: 0 when every line ran and nothing
  // failed, else 1 with the reason (naming the line) in `reason`.
  int exitStatus(std::string* reason = nullptr) const;

 private:
  void fail(RawInputSink& sink, const std::string& message);
  RawInput record(InputKind kind) const;
  void moveTo(RawInputSink& sink, int x, int y);
  void pressKey(RawInputSink& sink, const KeyChord& chord);
  void runInput(RawInputSink& sink, const ScriptCommand& command);
  void clickAt(RawInputSink& sink, int x, int y);
  // Runs a check or a host request; false when the run failed on it.
  bool runHostCommand(RawInputSink& sink, const ScriptCommand& command);
  // One step of a walk-keys: a key, or the end of the walk (false).
  bool stepWalk(RawInputSink& sink);

  // A walk-keys under way. Each control is named by its path: the controls pressed from the
  // screen to reach it (one for a control of the screen, two for one of a dialog a press
  // opened, ...), each by its name and which of the controls of that name it is, since what Tab
  // reaches changes as the walk goes (Back and Forward come on). Each path is pressed from the
  // screen afresh.
  struct Step {
    std::string name;
    int occurrence = 0;
    friend bool operator<(const Step& a, const Step& b) {
      return a.name != b.name ? a.name < b.name : a.occurrence < b.occurrence;
    }
  };
  using Path = std::vector<Step>;
  struct Walk {
    enum class Phase { back, tab, pressed };
    const ScriptCommand* command = nullptr;
    std::vector<std::string> screen;  // the names of the screen walked
    std::vector<Path> todo;           // paths still to press, the next last
    std::map<Path, std::vector<std::string>> formOf;  // the form a path's next press is on
    Path path;
    std::size_t level = 0;
    Phase phase = Phase::back;
    int keysLeft = 0;     // keys allowed for the current phase
    bool leftBack = false;  // the last press went back in the history
    int pressed = 0;
    int missed = 0;
  };
  // The paths to the controls Tab reaches now, one level below `path`, but those to skip.
  std::vector<Path> walkChildren(const Path& path) const;
  bool walking_ = false;
  Walk walk_;
  // Dialogs walked already in this run, by name: each is walked once.
  std::vector<std::string> walkedDialogs_;
  std::vector<ScriptCommand> commands_;
  ManualClock& clock_;
  ScriptHost& host_;
  std::size_t next_ = 0;
  std::uint32_t waitLeft_ = 0;
  bool inGrace_ = false;
  bool failed_ = false;
  std::string failure_;

  int pointerX_ = -1;  // nowhere yet, so the first pointer command moves there
  int pointerY_ = -1;
  std::uint32_t buttons_ = 0;
  std::uint32_t modifiers_ = 0;
};

}  // namespace platform
