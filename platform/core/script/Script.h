// Scripts for headless runs: one command a line, blank lines and lines starting with "#"
// skipped, coordinates in media pixels.
//
//   wait MS                      let the program run for MS milliseconds of its clock
//   move X Y, press X Y,         pointer events (the left button for press, drag and release)
//   drag X Y, release X Y
//   click X Y                    press and release at the point
//   key NAME                     a key pressed and released: a character, or Return, Escape,
//                                Tab, Backspace, Space, Insert, Delete, Home, End, PageUp,
//                                PageDown, Left, Right, Up, Down, F1..F12, with optional
//                                "ctrl+", "alt+", "shift+" prefixes ("alt+F4", "ctrl+s")
//   type TEXT                    the characters of the rest of the line, one key each (UTF-8)
//   shot FILE.png                the media area as it is shown, as a PNG file
//   expect-form NAME             stop with a failure unless the current form or dialog is NAME
//                                (its name or its class name)
//   expect-text TEXT             stop with a failure unless the current form or dialog shows
//                                TEXT (the rest of the line) in the texts it drew
//   choose IDENTIFIER            press and release the enabled control with that "Identifier"
//                                (the rest of the line), as a click at its hot spot would
//   check-layout                 stop with a failure when a text the current form or dialog
//                                drew is cut by its box or the screen, runs into another text
//                                or a control, or a control lies partly outside its dialog
//   expect-focus NAME            stop with a failure unless the control that has the keyboard
//                                is NAME (its accessible name: "Accessible Name", "Label" or
//                                "Identifier")
//   walk-keys [skip NAME, ...]   by Tab and Return alone, press every control of the current
//                                screen, and of every dialog those presses open (each dialog
//                                once a run), going back to the screen after each (Escape out
//                                of dialogs, Alt+Left, or Alt+Right after a "Back", out of
//                                other screens); the controls named after "skip" (by their
//                                accessible name or their identifier) are not pressed. Stops with a failure when a control cannot be
//                                reached or the screen cannot be got back to.
//   quit                         request quit, as the window's close button does
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A key with its modifiers, resolved when the script is read.
struct KeyChord {
  std::uint32_t modifiers = 0;  // kShiftHeld, kControlHeld, kAltHeld
  std::uint32_t virtualKey = 0;
  std::optional<std::uint8_t> character;  // what the key types, if anything (Windows-1252)
};

struct ScriptCommand {
  enum class Kind {
    wait, move, press, drag, release, click, key, type, shot, expectForm, expectText, expectFocus, choose, walkKeys,
    checkLayout, quit
  };

  Kind kind = Kind::quit;
  int line = 0;  // 1-based line in the script
  int x = 0;
  int y = 0;
  std::uint32_t ms = 0;
  KeyChord key;
  // type, expect-text: Windows-1252 characters; shot: file; expect-form: form name; choose:
  // the control's "Identifier" (Windows-1252)
  std::string text;
  // walk-keys: the names not to press.
  std::vector<std::string> names;
};

// Errors read "line N: ...". `media` bounds the coordinates.
Result<std::vector<ScriptCommand>> parseScript(std::string_view text, Size media = {640, 480});

// Errors read "FILE: line N: ...".
Result<std::vector<ScriptCommand>> loadScript(const std::string& path, Size media = {640, 480});

// "ctrl+s", "F5", "Return", "a": the chord, or why not.
Result<KeyChord> parseKeyChord(std::string_view name);

}  // namespace platform
