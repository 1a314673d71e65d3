/*
 * Tests the journey-script parser and the key-chord parser: each script line becomes one command
 * that records its kind, its source line and its arguments. Malformed lines are refused with an
 * error that names the line, and loading from a file puts the path in front of that error.
 * Coordinates are checked against a media size, and text is held as Windows-1252 bytes because
 * that is how screens store it.
 */
#include "platform/core/input/RawInput.h"
#include "platform/core/script/Script.h"
#include "platform/core/input/VirtualKey.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptParser, ReadsEveryCommand) {
  // Blank lines and comment lines, including indented ones, yield no command but still count
  // toward line numbers. So 16 source lines give 13 commands. The CRLF ending on the press line
  // and the uppercase QUIT must parse like the others.
  const auto script = parseScript(
      "# a journey\n"
      "\n"
      "wait 250\n"
      "move 1 2\n"
      "press 3 4\r\n"
      "drag 5 6\n"
      "release 7 8\n"
      "click 639 479\n"
      "key ctrl+s\n"
      "type  Hello, world!  \n"
      "shot pictures/start screen.png\n"
      "expect-form BandForm\n"
      "   # indented comment\n"
      "choose Back Button \n"
      "expect-text Caf\xC3\xA9 au lait\n"
      "QUIT\n");
  ASSERT_TRUE(script) << script.error();
  const auto& c = *script;
  // Counting commands first guards every later index, since ASSERT stops the test before c[12]
  // could be read out of range.
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[0].kind, Kind::wait);
  EXPECT_EQ(c[0].ms, 250u);
  EXPECT_EQ(c[0].line, 3);
  const Kind pointerKinds[] = {Kind::move, Kind::press, Kind::drag, Kind::release, Kind::click};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(c[1 + i].kind, pointerKinds[i]);
    EXPECT_EQ(c[1 + i].line, 4 + i);
  }
  EXPECT_EQ(c[2].x, 3);
  EXPECT_EQ(c[2].y, 4);
  EXPECT_EQ(c[5].x, 639);
  EXPECT_EQ(c[6].kind, Kind::key);
  // A key chord stores the upper-case letter as its virtual key whatever case is written, with the
  // modifier held kept separately.
  EXPECT_EQ(c[6].key.virtualKey, 'S');
  EXPECT_EQ(c[6].key.modifiers, static_cast<std::uint32_t>(kControlHeld));
  // Control with a letter gives that letter's alphabet position as the character, so s, the 19th
  // letter, gives 19.
  EXPECT_EQ(c[6].key.character, std::optional<std::uint8_t>(19));
  EXPECT_EQ(c[7].kind, Kind::type);
  EXPECT_EQ(c[7].text, " Hello, world!");  // all after the one separator, trailing blanks trimmed
  EXPECT_EQ(c[8].kind, Kind::shot);
  EXPECT_EQ(c[8].text, "pictures/start screen.png");
  EXPECT_EQ(c[9].kind, Kind::expectForm);
  EXPECT_EQ(c[9].text, "BandForm");
  EXPECT_EQ(c[10].kind, Kind::choose);
  EXPECT_EQ(c[10].text, "Back Button");  // the rest of the line, blanks inside kept
  EXPECT_EQ(c[11].kind, Kind::expectText);
  EXPECT_EQ(c[11].text, "Caf\xE9 au lait");  // compared as screens hold text: Windows-1252
  EXPECT_EQ(c[12].kind, Kind::quit);
  // The last line number is 16, not 13, which proves that skipped lines were still counted.
  EXPECT_EQ(c[12].line, 16);
}

TEST(ScriptParser, TypedTextBecomesWindows1252) {
  // Multi-byte UTF-8 input must collapse to one byte per character, so the stored text is shorter
  // than the source.
  const auto script = parseScript("type Caf\xC3\xA9 \xE2\x82\xAC\n");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ((*script)[0].text, "Caf\xE9 \x80");
}

TEST(ScriptParser, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each row pairs a whole script with the exact error expected. The cases cover unknown commands,
  // wrong argument counts, non-numeric or negative values, coordinates one past either edge of the
  // default 640 by 480 area, and text outside Windows-1252. Both type and expect-text reject such
  // text, each with its own wording.
  const Case cases[] = {
      {"wait 10\nfly 1 2\n", "line 2: unknown command \"fly\""},
      {"click 1\n", "line 1: expected \"click X Y\""},
      {"\n\nmove 1 2 3\n", "line 3: expected \"move X Y\""},
      {"press a b\n", "line 1: coordinates must be whole numbers in \"press X Y\""},
      {"click 640 10\n", "line 1: x 640 is outside the media area (0..639)"},
      {"drag 10 -1\n", "line 1: y -1 is outside the media area (0..479)"},
      {"wait\n", "line 1: expected \"wait MS\""},
      {"wait soon\n", "line 1: wait needs a number of milliseconds, not \"soon\""},
      {"wait -5\n", "line 1: wait needs a number of milliseconds, not \"-5\""},
      {"key\n", "line 1: expected \"key NAME\""},
      {"key Hyper\n", "line 1: unknown key \"Hyper\""},
      {"key F13\n", "line 1: unknown key \"F13\""},
      {"key ctrl+alt+Nope\n", "line 1: unknown key \"Nope\""},
      {"type\n", "line 1: expected \"type TEXT\""},
      {"type \xE4\xB8\xAD\n", "line 1: \"\xE4\xB8\xAD\" has characters that cannot be typed (not in Windows-1252)"},
      {"shot picture.bmp\n", "line 1: expected \"shot FILE.png\""},
      {"shot\n", "line 1: expected \"shot FILE.png\""},
      {"expect-form\n", "line 1: expected \"expect-form NAME\""},
      {"expect-text  \n", "line 1: expected \"expect-text TEXT\""},
      {"choose\n", "line 1: expected \"choose IDENTIFIER\""},
      {"expect-focus\n", "line 1: expected \"expect-focus NAME\""},
      {"walk-keys now\n", "line 1: expected \"walk-keys\" or \"walk-keys skip NAME, NAME...\""},
      {"walk-keys skip\n", "line 1: expected \"walk-keys\" or \"walk-keys skip NAME, NAME...\""},
      {"expect-text \xE4\xB8\xAD\n", "line 1: \"\xE4\xB8\xAD\" has characters no screen can show (not in Windows-1252)"},
      {"check-layout all\n", "line 1: expected \"check-layout\""},
      {"quit now\n", "line 1: expected \"quit\""},
  };
  for (const auto& c : cases) {
    const auto script = parseScript(c.text);
    // The script text is streamed with each failure so that a failing row can be identified among
    // the table.
    ASSERT_FALSE(script) << c.text;
    EXPECT_EQ(script.error(), c.error) << c.text;
  }
}

TEST(ScriptParser, LoadingNamesTheFile) {
  testing::TempDirectory dir;
  const std::string path = dir.write("journey.txt", "wait 1\nwiggle\n");
  const auto script = loadScript(path);
  ASSERT_FALSE(script);
  EXPECT_EQ(script.error(), path + ": line 2: unknown command \"wiggle\"");
  // A file that does not exist also fails, though the exact message is not checked.
  EXPECT_FALSE(loadScript(dir / "missing.txt"));
}

TEST(ScriptParser, CoordinatesFollowTheMediaSize) {
  // The optional second argument replaces the default media size, so 799 599 fits 800 by 600 but
  // is refused under the 639 by 479 limits.
  EXPECT_TRUE(parseScript("click 799 599\n", {800, 600}));
  EXPECT_FALSE(parseScript("click 799 599\n"));
}

TEST(KeyChord, NamesModifiersAndCharacters) {
  struct Case {
    const char* name;
    std::uint32_t virtualKey;
    std::uint32_t modifiers;
    std::optional<std::uint8_t> character;
  };
  // Names are matched without regard to case. Keys that type nothing, such as F1, PageUp or the
  // arrows, have no character, and so do Control with a digit and Control with the plus key. A
  // character that needs Shift, such as S, ?, + or !, brings kShiftHeld with it. Alt leaves the
  // character unchanged. A non-ASCII character becomes vk::Packet carrying its Windows-1252 byte.
  const Case cases[] = {
      {"Return", vk::Return, 0, 13},
      {"escape", vk::Escape, 0, 27},
      {"Tab", vk::Tab, 0, 9},
      {"Backspace", vk::Back, 0, 8},
      {"Space", vk::Space, 0, ' '},
      {"F1", vk::F1, 0, std::nullopt},
      {"f12", vk::function(12), 0, std::nullopt},
      {"alt+F4", vk::function(4), kAltHeld, std::nullopt},
      {"PageUp", vk::Prior, 0, std::nullopt},
      {"PageDown", vk::Next, 0, std::nullopt},
      {"Insert", vk::Insert, 0, std::nullopt},
      {"Delete", vk::Delete, 0, std::nullopt},
      {"Home", vk::Home, 0, std::nullopt},
      {"End", vk::End, 0, std::nullopt},
      {"Left", vk::Left, 0, std::nullopt},
      {"Right", vk::Right, 0, std::nullopt},
      {"Up", vk::Up, 0, std::nullopt},
      {"Down", vk::Down, 0, std::nullopt},
      {"shift+Tab", vk::Tab, kShiftHeld, 9},
      {"ctrl+Return", vk::Return, kControlHeld, 10},
      {"s", 'S', 0, 's'},
      {"S", 'S', kShiftHeld, 'S'},
      {"shift+s", 'S', kShiftHeld, 'S'},
      {"ctrl+s", 'S', kControlHeld, 19},
      {"CTRL+SHIFT+z", 'Z', kControlHeld | kShiftHeld, 26},
      {"ctrl+1", '1', kControlHeld, std::nullopt},
      {"alt+a", 'A', kAltHeld, 'a'},
      {"?", vk::Oem2, kShiftHeld, '?'},
      {"shift+1", '1', kShiftHeld, '!'},
      {"+", vk::OemPlus, kShiftHeld, '+'},
      {"ctrl++", vk::OemPlus, kControlHeld | kShiftHeld, std::nullopt},
      {"\xC3\xA9", vk::Packet, 0, 0xE9},
  };
  for (const auto& c : cases) {
    const auto chord = parseKeyChord(c.name);
    // The parser's error is printed with the name so that a refused chord explains itself.
    ASSERT_TRUE(chord) << c.name << ": " << chord.error();
    EXPECT_EQ(chord->virtualKey, c.virtualKey) << c.name;
    EXPECT_EQ(chord->modifiers, c.modifiers) << c.name;
    EXPECT_EQ(chord->character, c.character) << c.name;
  }
}

}  // namespace
}  // namespace platform
