/*
 * Plays a parsed script against the program as a stream of raw input records, moving a manual
 * clock instead of waiting in real time. The input loop calls feed, and each call either hands out
 * time from a pending wait, runs one step of a walk-keys, or takes the next command; it reports
 * whether it gave input, time or nothing. Checks such as expect-text ask the host, and a failed
 * check stops the run through fail, which records the message and pushes a close request. The
 * driver tracks the pointer position, the held buttons and the held modifiers itself and stamps
 * them into every record it makes. walk-keys is a state machine over walk_: it lists the screen's
 * controls, then for each one tabs to it, presses Return, follows any new dialog down to a fixed
 * depth, and goes back with Escape or Alt with an arrow key.
 */
#include "platform/core/script/ScriptDriver.h"

#include "platform/core/input/UsKeyboard.h"
#include "platform/core/input/VirtualKey.h"

#include <algorithm>
#include <array>
#include <thread>

namespace platform {
namespace {

struct ModifierKey {
  std::uint32_t bit;
  std::uint32_t virtualKey;
};
// Pressed in this order, released in the reverse.
constexpr std::array<ModifierKey, 3> kModifierKeys = {{
    {kControlHeld, vk::Control},
    {kAltHeld, vk::Menu},
    {kShiftHeld, vk::Shift},
}};

std::string lineText(const ScriptCommand& command) { return "line " + std::to_string(command.line) + ": "; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What a screen shows, short enough for one message: its lines quoted, " / " between them.
std::string shownSummary(const std::string& text) {
  // Cut at 600 characters, with "..." added; a line longer than that is cut inside its quotes.
  constexpr std::size_t kLongest = 600;
  if (text.empty()) return "no text";
  std::string out;
  std::size_t start = 0;
  // The test is <= so that a trailing newline still gives a last, empty line: "a\n" gives "a" /
  // "".
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (!out.empty()) out += " / ";
    out += quoted(text.substr(start, end - start));
    if (out.size() > kLongest) {
      out.resize(kLongest);
      out += "...";
      break;
    }
    start = end + 1;
  }
  return out;
}

std::string formSummary(const std::vector<std::string>& names) {
  // A second name is shown as the class only when it is present and differs from the first.
  if (names.empty() || (names.size() == 1 && names[0].empty())) return "no form";
  std::string out = quoted(names[0]);
  if (names.size() > 1 && !names[1].empty() && names[1] != names[0]) out += " (class " + quoted(names[1]) + ")";
  return out;
}

// How long a walk-keys lets the program settle after each key, and how deep it follows dialogs.
constexpr std::uint32_t kWalkSettleMs = 300;
// A dialog opened by a path of this length is pressed but not walked, so presses nest at most four
// deep.
constexpr std::size_t kWalkDepth = 4;
// Back keys allowed, after a press or after a miss, before the walk fails.
constexpr int kWalkBackKeys = 6;
// A short pause after each Tab, much shorter than the 300 ms pause after a press.
constexpr std::uint32_t kWalkTabMs = 50;

KeyChord chord(std::uint32_t virtualKey, std::uint32_t modifiers, std::optional<std::uint8_t> character) {
  return KeyChord{modifiers, virtualKey, character};
}

}  // namespace

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, ManualClock& clock, ScriptHost& host)
    : commands_(std::move(commands)), clock_(clock), host_(host) {}

// Sets failed_ first, so feed returns nothing from then on.
void ScriptDriver::fail(RawInputSink& sink, const std::string& message) {
  failed_ = true;
  failure_ = message;
  host_.scriptFailed(message);
  // Should the host let the program go on, the program is at least asked to close, so that a
  // failed run cannot wait for ever.
  sink.push(record(InputKind::closeRequest));
}

// Every record carries the clock's time and the pointer position, with the held buttons and
// modifiers combined in state.
RawInput ScriptDriver::record(InputKind kind) const {
  RawInput input;
  input.kind = kind;
  input.timeMs = clock_.nowMs();
  input.x = pointerX_;
  input.y = pointerY_;
  input.state = buttons_ | modifiers_;
  return input;
}

void ScriptDriver::moveTo(RawInputSink& sink, int x, int y) {
  // A move to the point the pointer is already on sends no record, so a second click at the same
  // point sends no move.
  if (x == pointerX_ && y == pointerY_) return;
  pointerX_ = x;
  pointerY_ = y;
  sink.push(record(InputKind::pointerMove));
}

// Modifiers go down in Control, Alt, Shift order and come up in reverse. The character record sits
// between the key's down and up records, as a keyboard makes them.
void ScriptDriver::pressKey(RawInputSink& sink, const KeyChord& chord) {
  const auto keyRecord = [&](InputKind kind, std::uint32_t virtualKey) {
    RawInput input = record(kind);
    input.virtualKey = virtualKey;
    sink.push(input);
  };
  for (const auto& modifier : kModifierKeys) {
    if (!(chord.modifiers & modifier.bit)) continue;
    // The bit is set before the down record is made, so that record already shows the modifier
    // held.
    modifiers_ |= modifier.bit;
    keyRecord(InputKind::keyDown, modifier.virtualKey);
  }
  keyRecord(InputKind::keyDown, chord.virtualKey);
  if (chord.character) {
    RawInput input = record(InputKind::character);
    input.virtualKey = chord.virtualKey;
    input.character = *chord.character;
    sink.push(input);
  }
  keyRecord(InputKind::keyUp, chord.virtualKey);
  for (auto modifier = kModifierKeys.rbegin(); modifier != kModifierKeys.rend(); ++modifier) {
    if (!(chord.modifiers & modifier->bit)) continue;
    // The bit is cleared before the up record, so that record shows the modifier released.
    modifiers_ &= ~modifier->bit;
    keyRecord(InputKind::keyUp, modifier->virtualKey);
  }
}

void ScriptDriver::runInput(RawInputSink& sink, const ScriptCommand& command) {
  const auto button = [&](InputKind kind) {
    RawInput input = record(kind);
    input.button = PointerButton::left;
    sink.push(input);
  };
  switch (command.kind) {
    case ScriptCommand::Kind::move:
      moveTo(sink, command.x, command.y);
      break;
    case ScriptCommand::Kind::drag:
      // A drag sets the held button without any press record; only the move that follows carries
      // the held state.
      buttons_ |= kLeftButtonHeld;
      moveTo(sink, command.x, command.y);
      break;
    case ScriptCommand::Kind::press:
      moveTo(sink, command.x, command.y);
      buttons_ |= kLeftButtonHeld;
      button(InputKind::pointerDown);
      break;
    case ScriptCommand::Kind::release:
      moveTo(sink, command.x, command.y);
      buttons_ &= ~kLeftButtonHeld;
      button(InputKind::pointerUp);
      break;
    case ScriptCommand::Kind::click:
      clickAt(sink, command.x, command.y);
      break;
    case ScriptCommand::Kind::key:
      pressKey(sink, command.key);
      break;
    case ScriptCommand::Kind::type:
      // Each byte becomes its own chord with Shift only, and the byte itself is always sent as the
      // character, including bytes that map to Packet.
      for (char c : command.text) {
        const auto character = static_cast<std::uint8_t>(c);
        const KeyStroke stroke = keyStrokeFor(character);
        pressKey(sink, KeyChord{stroke.shift ? kShiftHeld : 0u, stroke.virtualKey, character});
      }
      break;
    default:
      break;
  }
}

// Down and up are sent at the same clock reading, with no time between them.
void ScriptDriver::clickAt(RawInputSink& sink, int x, int y) {
  const auto button = [&](InputKind kind) {
    RawInput input = record(kind);
    input.button = PointerButton::left;
    sink.push(input);
  };
  moveTo(sink, x, y);
  buttons_ |= kLeftButtonHeld;
  button(InputKind::pointerDown);
  buttons_ &= ~kLeftButtonHeld;
  button(InputKind::pointerUp);
}

bool ScriptDriver::runHostCommand(RawInputSink& sink, const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::shot:
      // A false return makes feed stop for this call; fail has already pushed the close request.
      if (auto saved = host_.saveScreenshot(command.text); !saved) {
        fail(sink, lineText(command) + "cannot save the picture: " + saved.error());
        return false;
      }
      return true;
    case ScriptCommand::Kind::expectForm: {
      const std::vector<std::string> names = host_.currentFormNames();
      // Passes when any name the host reports matches, whether the form's own name or its class
      // name.
      if (std::find(names.begin(), names.end(), command.text) == names.end()) {
        fail(sink, lineText(command) + "expected the form " + quoted(command.text) + ", found " + formSummary(names));
        return false;
      }
      return true;
    }
    case ScriptCommand::Kind::expectText: {
      const std::string shown = host_.shownText();
      // A substring search in the text the host reports as shown.
      if (shown.find(command.text) == std::string::npos) {
        fail(sink, lineText(command) + "expected the text " + quoted(command.text) + " on " +
                       formSummary(host_.currentFormNames()) + ", found " + shownSummary(shown));
        return false;
      }
      return true;
    }
    case ScriptCommand::Kind::checkLayout: {
      const std::vector<std::string> problems = host_.layoutProblems();
      if (problems.empty()) return true;
      std::string found;
      for (const std::string& problem : problems) found += "\n  " + problem;
      fail(sink, lineText(command) + "expected a sound layout on " + formSummary(host_.currentFormNames()) + ", found " +
                     std::to_string(problems.size()) + (problems.size() == 1 ? " problem:" : " problems:") + found);
      return false;
    }
    case ScriptCommand::Kind::expectFocus: {
      const std::string focused = host_.focusedName();
      if (focused != command.text) {
        fail(sink, lineText(command) + "expected the focus on " + quoted(command.text) + " on " +
                       formSummary(host_.currentFormNames()) + ", found " +
                       (focused.empty() ? std::string("no control with the focus") : quoted(focused)));
        return false;
      }
      return true;
    }
    case ScriptCommand::Kind::choose: {
      // The control is pressed by a click at the point the host gives for it.
      const Result<Point> point = host_.controlPoint(command.text);
      if (!point) {
        fail(sink, lineText(command) + "cannot choose " + quoted(command.text) + ": " + point.error());
        return false;
      }
      clickAt(sink, point->x, point->y);
      return true;
    }
    default:
      return true;
  }
}

// Lists the current screen's controls in Tab order, each as a one-step extension of path. A
// control is identified by its identifier together with which occurrence of that identifier it is,
// so ids A, B, A give (A,0), (B,0) and (A,1).
std::vector<ScriptDriver::Path> ScriptDriver::walkChildren(const Path& path) const {
  const std::vector<std::string> focus = host_.focusNames();
  const std::vector<std::string> ids = host_.focusIds();
  const std::vector<std::string>& skip = walk_.command->names;
  std::vector<Path> children;
  std::map<std::string, int> seen;
  // Names and identifiers are paired by position, up to the shorter of the two lists.
  for (std::size_t i = 0; i < ids.size() && i < focus.size(); ++i) {
    const int occurrence = seen[ids[i]]++;
    // A control is left alone by its accessible name or by its identifier: "OK" names every
    // dialog's accepting button whatever its label says ("Print", "Leave").
    if (std::find(skip.begin(), skip.end(), focus[i]) != skip.end() ||
        std::find(skip.begin(), skip.end(), ids[i]) != skip.end())
      continue;
    Path child = path;
    child.push_back({ids[i], occurrence});
    children.push_back(std::move(child));
  }
  // Taken from the back: the first control is pressed first.
  std::reverse(children.begin(), children.end());
  return children;
}

// Runs the walk until it has pushed one key, or has failed, and returns true with waitLeft_ set;
// it returns false once the walk is finished and walking_ is cleared. The back phase returns to
// the starting screen and then takes the next path. The tab phase tabs to each step of that path
// in turn, checking that the expected form is up. The pressed phase either moves to the next step
// or, after the last step, queues the controls of a newly opened dialog.
bool ScriptDriver::stepWalk(RawInputSink& sink) {
  Walk& w = walk_;
  const auto pathText = [&](std::size_t upTo) {
    std::string text;
    for (std::size_t i = 0; i < w.path.size() && i <= upTo; ++i) text += (i ? " > " : "") + quoted(w.path[i].name);
    return text.empty() ? std::string("nothing yet") : text;
  };
  const auto prefix = [&](std::size_t length) { return Path(w.path.begin(), w.path.begin() + static_cast<std::ptrdiff_t>(length)); };
  for (;;) {
    switch (w.phase) {
      case Walk::Phase::back: {
        // Being back means the same form names as at the start, with no dialog open.
        const std::vector<std::string> names = host_.currentFormNames();
        if (names == w.screen && !host_.inDialog()) {
          if (w.todo.empty()) {
            host_.note(lineText(*w.command) + "walk-keys pressed " + std::to_string(w.pressed) + " controls from " +
                       formSummary(w.screen) + (w.missed ? ", " + std::to_string(w.missed) + " no longer there" : ""));
            walking_ = false;
            return false;
          }
          w.path = w.todo.back();
          w.todo.pop_back();
          w.level = 0;
          w.phase = Walk::Phase::tab;
          // One Tab per control plus two, before the target is given up as unreachable.
          w.keysLeft = static_cast<int>(host_.focusNames().size()) + 2;
          continue;
        }
        // Post-decrement: starting from 6, six back keys are pressed and the seventh check fails.
        if (w.keysLeft-- <= 0) {
          fail(sink, lineText(*w.command) + "walk-keys cannot get back to " + formSummary(w.screen) + " from " +
                         formSummary(names) + " after pressing " + pathText(w.level));
          return true;
        }
        if (host_.inDialog()) {
          pressKey(sink, chord(vk::Escape, 0, 27));
        } else {
          // Alt+Left goes back outside dialogs. After a control whose identifier contains "Back",
          // Alt+Right is used to undo it.
          pressKey(sink, chord(w.leftBack ? vk::Right : vk::Left, kAltHeld, std::nullopt));
        }
        waitLeft_ = kWalkSettleMs;
        return true;
      }
      case Walk::Phase::tab: {
        const std::vector<std::string> names = host_.currentFormNames();
        // The form expected after pressing the first level steps is the one recorded when that
        // prefix opened it. The empty prefix maps to the starting screen.
        const std::vector<std::string>& expected = w.formOf[prefix(w.level)];
        if (names != expected) {
          // A press that opens another dialog the second time (a question answered once): the
          // controls of the first cannot be reached this way any more.
          host_.note(lineText(*w.command) + "walk-keys finds " + formSummary(names) + " instead of " + formSummary(expected) +
                     " after pressing " + pathText(w.level - 1));
          ++w.missed;
          w.phase = Walk::Phase::back;
          w.keysLeft = kWalkBackKeys;
          continue;
        }
        // Where the control is in Tab order now.
        const Step& step = w.path[w.level];
        const std::vector<std::string> focus = host_.focusIds();
        int target = -1;
        // Counts only entries with this identifier, stopping at the occurrence-th one.
        for (int i = 0, seen = 0; i < static_cast<int>(focus.size()) && target < 0; ++i) {
          if (focus[static_cast<std::size_t>(i)] == step.name && seen++ == step.occurrence) target = i;
        }
        if (target < 0) {
          // Gone since the walk listed it (a button that went off): nothing to press.
          host_.note(lineText(*w.command) + "walk-keys finds " + pathText(w.level) + " no longer there");
          ++w.missed;
          w.phase = Walk::Phase::back;
          w.keysLeft = kWalkBackKeys;
          continue;
        }
        // Return is pressed only once Tab has put the focus on the target.
        if (host_.focusIndex() == target) {
          // A control that goes back in the history is answered by going forward.
          w.leftBack = step.name.find("Back") != std::string::npos;
          pressKey(sink, chord(vk::Return, 0, 13));
          waitLeft_ = kWalkSettleMs;
          w.phase = Walk::Phase::pressed;
          return true;
        }
        if (w.keysLeft-- <= 0) {
          std::string order;
          for (const std::string& name : host_.focusNames()) order += (order.empty() ? "" : ", ") + quoted(name);
          fail(sink, lineText(*w.command) + "walk-keys cannot reach " + pathText(w.level) + " on " + formSummary(names) +
                         " by Tab (Tab goes through " + order + "; the focus is on " +
                         (host_.focusedName().empty() ? std::string("nothing") : quoted(host_.focusedName())) + ")");
          return true;
        }
        pressKey(sink, chord(vk::Tab, 0, 9));
        // A moment for a dialog that runs a loop of its own (an excerpt playing) to take the key.
        waitLeft_ = kWalkTabMs;
        return true;
      }
      case Walk::Phase::pressed: {
        // Steps before the last only reopen the dialog the last step is on; the last step is the
        // control being pressed.
        if (w.level + 1 < w.path.size()) {
          ++w.level;
          w.phase = Walk::Phase::tab;
          w.keysLeft = static_cast<int>(host_.focusNames().size()) + 2;
          continue;
        }
        ++w.pressed;
        host_.note(lineText(*w.command) + "walk-keys pressed " + pathText(w.level));
        const std::vector<std::string> names = host_.currentFormNames();
        // The press opened a dialog if a dialog is now up and its names differ from those of the
        // form the control was pressed on.
        const bool opened = host_.inDialog() && !names.empty() && names != w.formOf[prefix(w.level)];
        // Dialogs are identified by their first name, and walkedDialogs_ outlives each walk, so a
        // dialog is walked once per run across all walk-keys commands.
        const bool walked = opened && std::find(walkedDialogs_.begin(), walkedDialogs_.end(), names[0]) != walkedDialogs_.end();
        if (opened && !walked && w.path.size() < kWalkDepth) {
          walkedDialogs_.push_back(names[0]);
          w.formOf[w.path] = names;
          // Pushed onto the back of the stack, so a new dialog's controls are pressed before the
          // remaining siblings, depth first.
          for (Path& child : walkChildren(w.path)) w.todo.push_back(std::move(child));
        }
        w.phase = Walk::Phase::back;
        w.keysLeft = kWalkBackKeys;
        continue;
      }
    }
  }
}

// A positive maxMs caps each step. A maxMs of 0 means the caller is only polling and gets 1 ms. A
// negative maxMs leaves only the kStepMs cap.
InputFeeder::Fed ScriptDriver::feed(RawInputSink& sink, int maxMs) {
  if (failed_) return Fed::nothing;
  for (;;) {
    if (waitLeft_ > 0) {
      // A program that only polls still gets time, a millisecond per poll, so a busy loop
      // cannot stall the run.
      std::uint32_t step = std::min(waitLeft_, kStepMs);
      if (maxMs == 0) step = 1;
      if (maxMs > 0) step = std::min(step, static_cast<std::uint32_t>(maxMs));
      waitLeft_ -= step;
      clock_.advance(step);
      std::this_thread::yield();
      // Running out the grace period is itself the failure: the program was expected to end within
      // it.
      if (waitLeft_ == 0 && inGrace_) {
        fail(sink, "line " + std::to_string(commands_.empty() ? 0 : commands_.back().line) +
                       ": the program was still running " + std::to_string(kGraceMs) + " ms after the script's last line");
        return Fed::input;
      }
      return Fed::time;
    }

    if (walking_) {
      if (stepWalk(sink)) return Fed::input;
      continue;
    }

    // After the last command the program gets kGraceMs to end. If the script did not end with
    // quit, a quit is requested first.
    if (next_ == commands_.size()) {
      if (inGrace_) return Fed::nothing;  // the grace ran out without a failure: cannot happen
      inGrace_ = true;
      waitLeft_ = kGraceMs;
      if (commands_.empty() || commands_.back().kind != ScriptCommand::Kind::quit) {
        host_.requestQuit();
        sink.push(record(InputKind::wake));
        return Fed::input;
      }
      continue;
    }

    // The command counts as taken as soon as it is read, even if its check then fails.
    const ScriptCommand& command = commands_[next_++];
    switch (command.kind) {
      case ScriptCommand::Kind::wait:
        // A wait pushes no input; the loop goes round and hands the time out in steps.
        waitLeft_ = command.ms;
        continue;
      case ScriptCommand::Kind::shot:
      case ScriptCommand::Kind::expectForm:
      case ScriptCommand::Kind::expectText:
      case ScriptCommand::Kind::checkLayout:
      case ScriptCommand::Kind::expectFocus:
        // A check that passes pushes nothing, so the next command follows in the same call.
        if (!runHostCommand(sink, command)) return Fed::input;
        continue;
      case ScriptCommand::Kind::walkKeys: {
        walk_ = Walk{};
        walk_.command = &command;
        walk_.screen = host_.currentFormNames();
        // The starting screen is recorded as the form at the empty path, where every path starts.
        walk_.formOf[{}] = walk_.screen;
        walk_.todo = walkChildren({});
        // A screen with no control that takes the keyboard fails before any key is sent.
        if (host_.focusNames().empty()) {
          fail(sink, lineText(command) + "walk-keys found no control that takes the keyboard on " +
                         formSummary(walk_.screen));
          return Fed::input;
        }
        walk_.keysLeft = kWalkBackKeys;
        walking_ = true;
        continue;
      }
      case ScriptCommand::Kind::choose:
        // Input is reported whether the choose clicked or failed, since failing also pushes a
        // close request.
        runHostCommand(sink, command);
        return Fed::input;
      case ScriptCommand::Kind::quit:
        host_.requestQuit();
        sink.push(record(InputKind::wake));  // so the loop looks at the quit it was given
        return Fed::input;
      default:
        // Pointer, key and type commands push their records here.
        runInput(sink, command);
        return Fed::input;
    }
  }
}

// Returns 1 with the failure message after a failure, 1 when the program ended before the script
// did, and 0 otherwise; reason may be null.
int ScriptDriver::exitStatus(std::string* reason) const {
  if (failed_) {
    if (reason) *reason = failure_;
    return 1;
  }
  if (!finished()) {
    if (reason) *reason = lineText(commands_[next_]) + "the program ended before this line was reached";
    return 1;
  }
  return 0;
}

}  // namespace platform
