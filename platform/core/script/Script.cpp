/*
 * Reads the script language for headless runs into ScriptCommand records, checking every line so
 * that a bad script fails when it is read, not halfway through a run. parseScript splits the text
 * into lines, drops blank and comment lines, and picks each command by its first word, ignoring
 * ASCII case. Arguments are read either as blank-separated words or, for texts, as the rest of the
 * line. Key names go through parseKeyChord, which strips the modifier prefixes and resolves what
 * is left to a virtual key and the character it would type, using the US keyboard tables.
 * loadScript reads the file with a size limit and puts the path in front of any error.
 */
#include "platform/core/script/Script.h"

#include "platform/core/text/AsciiText.h"
#include "platform/core/input/RawInput.h"
#include "platform/core/files/SystemPaths.h"
#include "platform/core/input/UsKeyboard.h"
#include "platform/core/input/VirtualKey.h"
#include "platform/core/text/Windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

namespace platform {
namespace {

// 4 shifted left by 20 bits, that is 4 MiB, passed to readWholeFile as the largest size to read.
constexpr std::size_t kLargestScript = 4u << 20;

struct NamedKey {
  std::string_view name;
  std::uint32_t virtualKey;
};

// Names are compared ignoring ASCII case, so "Return" and "RETURN" both match.
constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"return", vk::Return}, {"escape", vk::Escape}, {"tab", vk::Tab},       {"backspace", vk::Back},
    {"space", vk::Space},   {"insert", vk::Insert}, {"delete", vk::Delete}, {"home", vk::Home},
    {"end", vk::End},       {"pageup", vk::Prior},  {"pagedown", vk::Next}, {"left", vk::Left},
    {"right", vk::Right},   {"up", vk::Up},         {"down", vk::Down},
}};

struct Modifier {
  std::string_view prefix;
  std::uint32_t bit;
};
// The trailing '+' belongs to each prefix, so a bare "ctrl" is read as a key name, and that name
// is then refused.
constexpr std::array<Modifier, 3> kModifiers = {{{"ctrl+", kControlHeld}, {"alt+", kAltHeld}, {"shift+", kShiftHeld}}};

// Splits on spaces and tabs and skips runs of them; empty or blank text gives no words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    text = trimBlanks(text);
    if (text.empty()) return out;
    const auto end = text.find_first_of(" \t");
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end);
  }
}

// Accepts only a whole decimal word: "12" gives 12, while "12a", "" or a value beyond long long
// give nothing. A leading '-' is accepted, so callers must check the range themselves.
std::optional<long long> number(std::string_view word) {
  long long value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The character one key types: a printable key as the US layout has it under the modifiers.
std::optional<std::uint8_t> typedCharacter(std::uint8_t base, std::uint32_t virtualKey, std::uint32_t modifiers) {
  // With Control but not Alt, only a control code counts: "ctrl+a" types 1 and "ctrl+1" types
  // nothing, so a shortcut never delivers printable text.
  if ((modifiers & kControlHeld) && !(modifiers & kAltHeld)) return controlCharacter(virtualKey, modifiers);
  // Otherwise Return, Escape, Tab and Backspace keep their codes under Alt or Shift.
  if (auto control = controlCharacter(virtualKey, modifiers)) return control;
  // Packet has no layout entry, so the byte it stands for is typed unchanged.
  if (virtualKey == vk::Packet) return base;
  if (auto printable = printableCharacter(virtualKey, (modifiers & kShiftHeld) != 0)) return printable;
  // A key the tables do not cover still types the byte it was parsed from.
  return base;
}

}  // namespace

Result<KeyChord> parseKeyChord(std::string_view name) {
  KeyChord chord;
  // Loops until no prefix matches, so modifiers may come in any order and may repeat:
  // "shift+ctrl+a" sets both bits.
  bool stripped = true;
  while (stripped) {
    stripped = false;
    for (const auto& modifier : kModifiers) {
      // The prefix must be shorter than what is left. "ctrl+" alone is not stripped and is refused
      // as an unknown key, while "ctrl++" strips to "+".
      if (name.size() > modifier.prefix.size() && startsWithIgnoringAsciiCase(name, modifier.prefix)) {
        chord.modifiers |= modifier.bit;
        name.remove_prefix(modifier.prefix.size());
        stripped = true;
      }
    }
  }
  if (name.empty()) return Error{"no key named"};

  for (const auto& key : kNamedKeys) {
    if (equalsIgnoringAsciiCase(name, key.name)) {
      chord.virtualKey = key.virtualKey;
      // Space types its character under the modifiers. Every other named key types only its
      // control code, if it has one: "return" gives 13, "ctrl+return" gives 10 and "home" gives
      // nothing.
      chord.character = key.virtualKey == vk::Space ? typedCharacter(' ', vk::Space, chord.modifiers)
                                                    : controlCharacter(key.virtualKey, chord.modifiers);
      return chord;
    }
  }
  // Only F1 to F12 are accepted here. A lone "F" or "f" skips this branch and types that letter
  // through the character path below.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    if (auto n = number(name.substr(1)); n && *n >= 1 && *n <= 12) {
      chord.virtualKey = vk::function(static_cast<int>(*n));
      return chord;
    }
  }

  // What is left must be exactly one Windows-1252 byte. A character with no such byte comes out as
  // '\0' and is refused.
  const std::string character = utf8ToWindows1252(name, '\0');
  if (character.size() != 1 || character[0] == '\0') {
    return Error{"unknown key \"" + std::string(name) + "\""};
  }
  const auto byte = static_cast<std::uint8_t>(character[0]);
  // Bytes below 32 have no key of their own here; they are reached through names such as "tab" or
  // "ctrl+a".
  if (byte < 32) return Error{"unknown key \"" + std::string(name) + "\""};
  const KeyStroke stroke = keyStrokeFor(byte);
  chord.virtualKey = stroke.virtualKey;
  // Any Shift the character needs is added to the chord: "A" becomes Shift with KeyA and types
  // 'A', while "ctrl+A" also gets Shift and types 1.
  if (stroke.shift) chord.modifiers |= kShiftHeld;
  chord.character = typedCharacter(byte, stroke.virtualKey, chord.modifiers);
  return chord;
}

Result<std::vector<ScriptCommand>> parseScript(std::string_view text, Size media) {
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  // Each pass takes one line, whether it ends in \n, in \r\n or at the end of the text. Skipped
  // lines are counted too, so errors name the file's real line.
  while (!text.empty()) {
    ++lineNumber;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view content = trimBlanks(line);
    // Only a '#' at the start of the trimmed line makes a comment; a '#' further on belongs to the
    // arguments.
    if (content.empty() || content.front() == '#') continue;
    const auto fail = [lineNumber](const std::string& why) {
      return Error{"line " + std::to_string(lineNumber) + ": " + why};
    };

    const auto commandEnd = content.find_first_of(" \t");
    const std::string_view name = content.substr(0, commandEnd);
    // What follows the command and one separator, kept as written (for "type").
    const std::string_view rest = commandEnd == std::string_view::npos ? std::string_view() : content.substr(commandEnd + 1);
    // Blank-separated arguments for the commands that take words; commands that take a text read
    // rest instead.
    const auto arguments = words(rest);

    ScriptCommand command;
    command.line = lineNumber;
    // The count must match exactly, so extra words are an error rather than being ignored.
    const auto expectArguments = [&](std::size_t count, const char* usage) -> Status {
      if (arguments.size() != count) return fail(std::string("expected \"") + usage + "\"");
      return {};
    };
    const auto readPoint = [&](const char* usage) -> Status {
      if (auto checked = expectArguments(2, usage); !checked) return checked;
      const auto x = number(arguments[0]);
      const auto y = number(arguments[1]);
      if (!x || !y) return fail(std::string("coordinates must be whole numbers in \"") + usage + "\"");
      // Coordinates must lie inside the media: with the default 640 by 480, x runs from 0 to 639
      // and y from 0 to 479.
      if (*x < 0 || *x >= media.width) {
        return fail("x " + std::to_string(*x) + " is outside the media area (0.." + std::to_string(media.width - 1) + ")");
      }
      if (*y < 0 || *y >= media.height) {
        return fail("y " + std::to_string(*y) + " is outside the media area (0.." + std::to_string(media.height - 1) + ")");
      }
      command.x = static_cast<int>(*x);
      command.y = static_cast<int>(*y);
      return {};
    };

    struct PointerCommand {
      std::string_view name;
      ScriptCommand::Kind kind;
      const char* usage;
    };
    static constexpr std::array<PointerCommand, 5> kPointerCommands = {{
        {"move", ScriptCommand::Kind::move, "move X Y"},
        {"press", ScriptCommand::Kind::press, "press X Y"},
        {"drag", ScriptCommand::Kind::drag, "drag X Y"},
        {"release", ScriptCommand::Kind::release, "release X Y"},
        {"click", ScriptCommand::Kind::click, "click X Y"},
    }};
    const auto pointer = std::find_if(kPointerCommands.begin(), kPointerCommands.end(),
                                      [&](const PointerCommand& c) { return equalsIgnoringAsciiCase(name, c.name); });

    // Each branch sets the kind and, on a bad argument, a failed status. The first failing line
    // ends parsing with its error.
    Status status;
    if (pointer != kPointerCommands.end()) {
      command.kind = pointer->kind;
      status = readPoint(pointer->usage);
    } else if (equalsIgnoringAsciiCase(name, "wait")) {
      command.kind = ScriptCommand::Kind::wait;
      status = expectArguments(1, "wait MS");
      if (status) {
        const auto ms = number(arguments[0]);
        // Capping at INT_MAX keeps the value well within the uint32_t it is stored in.
        if (!ms || *ms < 0 || *ms > INT_MAX) {
          status = fail("wait needs a number of milliseconds, not \"" + std::string(arguments[0]) + "\"");
        } else {
          command.ms = static_cast<std::uint32_t>(*ms);
        }
      }
    } else if (equalsIgnoringAsciiCase(name, "key")) {
      command.kind = ScriptCommand::Kind::key;
      status = expectArguments(1, "key NAME");
      if (status) {
        auto chord = parseKeyChord(arguments[0]);
        if (chord) {
          command.key = *chord;
        } else {
          status = fail(chord.error());
        }
      }
    } else if (equalsIgnoringAsciiCase(name, "type")) {
      command.kind = ScriptCommand::Kind::type;
      // rest keeps every blank after the first separator, so "type  x" types a space and then x.
      if (rest.empty()) {
        status = fail("expected \"type TEXT\"");
      } else {
        command.text = utf8ToWindows1252(rest, '\0');
        // A '\0' in the converted text marks a character with no Windows-1252 byte. The whole line
        // is refused rather than typing a replacement.
        if (command.text.find('\0') != std::string::npos) {
          status = fail("\"" + std::string(rest) + "\" has characters that cannot be typed (not in Windows-1252)");
        }
      }
    } else if (equalsIgnoringAsciiCase(name, "shot")) {
      command.kind = ScriptCommand::Kind::shot;
      command.text = std::string(trimBlanks(rest));
      // ".png" is compared ignoring case and needs at least one character before it, so "a.PNG" is
      // accepted and ".png" alone is not.
      const bool png = command.text.size() > 4 && equalsIgnoringAsciiCase(std::string_view(command.text).substr(command.text.size() - 4), ".png");
      if (!png) status = fail("expected \"shot FILE.png\"");
    } else if (equalsIgnoringAsciiCase(name, "expect-form")) {
      command.kind = ScriptCommand::Kind::expectForm;
      command.text = std::string(trimBlanks(rest));
      if (command.text.empty()) status = fail("expected \"expect-form NAME\"");
    } else if (equalsIgnoringAsciiCase(name, "walk-keys")) {
      command.kind = ScriptCommand::Kind::walkKeys;
      // The names after "skip", separated by commas, are never pressed.
      const std::string_view argument = trimBlanks(rest);
      if (!argument.empty()) {
        const auto first = words(argument);
        // "skip" must be the first word and have something after it. first is never empty here,
        // because argument is not blank.
        if (!equalsIgnoringAsciiCase(first[0], "skip") || first.size() < 2) {
          status = fail("expected \"walk-keys\" or \"walk-keys skip NAME, NAME...\"");
        } else {
          // Drops the four letters of "skip". Names may contain blanks; only commas separate them.
          std::string_view names = trimBlanks(argument.substr(4));
          while (!names.empty()) {
            const auto comma = names.find(',');
            const std::string_view one = trimBlanks(names.substr(0, comma));
            // Empty items from doubled or trailing commas are dropped. A character with no
            // Windows-1252 byte becomes '?' in a name instead of failing the line.
            if (!one.empty()) command.names.push_back(utf8ToWindows1252(one, '?'));
            if (comma == std::string_view::npos) break;
            names.remove_prefix(comma + 1);
          }
        }
      }
    } else if (equalsIgnoringAsciiCase(name, "expect-text") || equalsIgnoringAsciiCase(name, "choose") ||
               equalsIgnoringAsciiCase(name, "expect-focus")) {
      const bool choose = equalsIgnoringAsciiCase(name, "choose");
      const bool focus = equalsIgnoringAsciiCase(name, "expect-focus");
      // The three commands share one argument rule: the rest of the line, non-empty and fully in
      // Windows-1252.
      command.kind = choose ? ScriptCommand::Kind::choose : focus ? ScriptCommand::Kind::expectFocus : ScriptCommand::Kind::expectText;
      const std::string_view argument = trimBlanks(rest);
      // Screens hold Windows-1252 texts, so the script's text is compared in that encoding.
      command.text = utf8ToWindows1252(argument, '\0');
      if (argument.empty()) {
        status = fail(choose ? "expected \"choose IDENTIFIER\""
                             : focus ? "expected \"expect-focus NAME\"" : "expected \"expect-text TEXT\"");
      } else if (command.text.find('\0') != std::string::npos) {
        status = fail("\"" + std::string(argument) + "\" has characters no screen can show (not in Windows-1252)");
      }
    } else if (equalsIgnoringAsciiCase(name, "check-layout")) {
      command.kind = ScriptCommand::Kind::checkLayout;
      status = expectArguments(0, "check-layout");
    } else if (equalsIgnoringAsciiCase(name, "quit")) {
      command.kind = ScriptCommand::Kind::quit;
      status = expectArguments(0, "quit");
    } else {
      status = fail("unknown command \"" + std::string(name) + "\"");
    }
    // The error already carries the "line N: " prefix added by fail.
    if (!status) return Error{status.error()};
    commands.push_back(std::move(command));
  }
  return commands;
}

Result<std::vector<ScriptCommand>> loadScript(const std::string& path, Size media) {
  auto text = readWholeFile(path, kLargestScript);
  if (!text) return Error{text.error()};
  auto commands = parseScript(*text, media);
  // The path goes in front, so errors read "FILE: line N: ...".
  if (!commands) return Error{path + ": " + commands.error()};
  return commands;
}

}  // namespace platform
