// Key translation: SDL key codes to virtual keys, the control characters Windows types, and the
// Windows-1252 text the characters travel in.
#include "platform/core/input/RawInput.h"
#include "platform/core/input/UsKeyboard.h"
#include "platform/core/input/VirtualKey.h"
#include "platform/core/text/Windows1252.h"
#include "platform/sdl/SdlKeyMap.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each case pairs an SDL key code and the SDL modifier bits held with the virtual-key code
// expected back, where an expected 0 means the key has no virtual key.
TEST(SdlKeyMap, TranslatesKeysToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t modifiers;
    std::uint32_t expected;
  };
  // Function keys run on in one sequence, so F1 at 0x70 puts F12 at 0x7B and F13 at 0x7C. Letters
  // map to their uppercase ASCII code whatever modifiers are held, digits to their ASCII digit,
  // and the keypad Enter and both Alt keys share a code with their counterpart.
  const Case cases[] = {
      {SDLK_F1, 0, 0x70},           {SDLK_F5, 0, 0x74},          {SDLK_F12, 0, 0x7B},
      {SDLK_F13, 0, 0x7C},          {SDLK_a, 0, 'A'},            {SDLK_s, KMOD_CTRL, 'S'},
      {SDLK_z, 0, 'Z'},             {SDLK_0, 0, '0'},            {SDLK_9, 0, '9'},
      {SDLK_RETURN, 0, vk::Return}, {SDLK_KP_ENTER, 0, vk::Return}, {SDLK_ESCAPE, 0, vk::Escape},
      {SDLK_TAB, 0, vk::Tab},       {SDLK_BACKSPACE, 0, vk::Back}, {SDLK_SPACE, 0, vk::Space},
      {SDLK_LALT, 0, vk::Menu},     {SDLK_RALT, 0, vk::Menu},    {SDLK_LSHIFT, 0, vk::Shift},
      {SDLK_RCTRL, 0, vk::Control}, {SDLK_INSERT, 0, vk::Insert}, {SDLK_DELETE, 0, vk::Delete},
      {SDLK_HOME, 0, vk::Home},     {SDLK_END, 0, vk::End},      {SDLK_PAGEUP, 0, vk::Prior},
      {SDLK_PAGEDOWN, 0, vk::Next}, {SDLK_LEFT, 0, vk::Left},    {SDLK_RIGHT, 0, vk::Right},
      {SDLK_UP, 0, vk::Up},         {SDLK_DOWN, 0, vk::Down},    {SDLK_COMMA, 0, vk::OemComma},
      {SDLK_PERIOD, 0, vk::OemPeriod}, {SDLK_SLASH, 0, vk::Oem2}, {SDLK_BACKQUOTE, 0, vk::Oem3},
      {SDLK_MINUS, 0, vk::OemMinus}, {SDLK_EQUALS, 0, vk::OemPlus}, {SDLK_QUOTE, 0, vk::Oem7},
      // The keypad follows Num Lock.
      {SDLK_KP_7, KMOD_NUM, vk::Numpad0 + 7}, {SDLK_KP_7, 0, vk::Home},
      {SDLK_KP_PERIOD, KMOD_NUM, vk::Decimal}, {SDLK_KP_PERIOD, 0, vk::Delete},
      {SDLK_KP_PLUS, 0, vk::Add},
      // A letter of another layout has no US key.
      {0xE9, 0, vk::Packet},
      {SDLK_VOLUMEUP, 0, 0},        {SDLK_UNKNOWN, 0, 0},
  };
  for (const auto& c : cases) {
    // The message prints SDL's name for the key and its raw code, so a failing row can be found in
    // the table.
    EXPECT_EQ(virtualKeyFromSdl(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key) << " (" << c.key << ")";
  }
}

// Only Shift, Control and Alt become held-state bits, so Num Lock and Caps Lock together give 0;
// mouse buttons go through their own mask translation into button-held bits.
TEST(SdlKeyMap, ModifierAndButtonState) {
  EXPECT_EQ(modifierStateFromSdl(KMOD_LSHIFT), static_cast<std::uint32_t>(kShiftHeld));
  EXPECT_EQ(modifierStateFromSdl(KMOD_RCTRL | KMOD_LALT), static_cast<std::uint32_t>(kControlHeld | kAltHeld));
  EXPECT_EQ(modifierStateFromSdl(KMOD_NUM | KMOD_CAPS), 0u);
  EXPECT_EQ(buttonStateFromSdl(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK), static_cast<std::uint32_t>(kLeftButtonHeld | kMiddleButtonHeld));
}

// The state is a held-state bitmask, and nullopt means the stroke types no character. Ctrl with a
// letter gives the letter's place in the alphabet (C is 3, V is 22, Z is 26), Ctrl+Return turns 13
// into 10, Ctrl+Backspace gives 127, and Ctrl together with Alt counts as AltGr and yields
// nothing.
TEST(UsKeyboard, ControlCharactersAsWindowsTypesThem) {
  struct Case {
    std::uint32_t virtualKey;
    std::uint32_t state;
    std::optional<std::uint8_t> expected;
  };
  const Case cases[] = {
      {vk::Return, 0, 13},           {vk::Return, kControlHeld, 10}, {vk::Escape, 0, 27},
      {vk::Tab, 0, 9},               {vk::Tab, kShiftHeld, 9},       {vk::Tab, kControlHeld, std::nullopt},
      {vk::Back, 0, 8},              {vk::Back, kControlHeld, 127},  {'C', kControlHeld, 3},
      {'V', kControlHeld, 22},       {'X', kControlHeld | kShiftHeld, 24}, {'Z', kControlHeld, 26},
      {'A', 0, std::nullopt},        {'A', kControlHeld | kAltHeld, std::nullopt},  // AltGr
      {vk::Oem4, kControlHeld, 27},  {'1', kControlHeld, std::nullopt}, {vk::F1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(controlCharacter(c.virtualKey, c.state), c.expected) << c.virtualKey << " " << c.state;
  }
}

// keyStrokeFor picks a virtual key and a Shift flag for each printable ASCII byte from 32 to 126,
// and printableCharacter must type that same byte back. ASSERT stops at the first byte without a
// US key, because its stroke would not be worth checking.
TEST(UsKeyboard, EveryPrintableAsciiCharacterHasAKeyThatTypesIt) {
  for (int c = 32; c < 127; ++c) {
    const KeyStroke stroke = keyStrokeFor(static_cast<std::uint8_t>(c));
    ASSERT_NE(stroke.virtualKey, vk::Packet) << static_cast<char>(c);
    EXPECT_EQ(printableCharacter(stroke.virtualKey, stroke.shift), std::optional<std::uint8_t>(c)) << static_cast<char>(c);
  }
  // A byte above 127 has no key on the US layout, so the stroke comes back with the Packet key.
  EXPECT_EQ(keyStrokeFor(0xE9).virtualKey, vk::Packet);
}

// The fixed cases show that input with no Windows-1252 counterpart, whether a missing character, a
// truncated sequence, an overlong form or a surrogate, becomes replacement characters: '?' by
// default, or the character passed second.
TEST(Windows1252, ConvertsBothWaysAndReplacesWhatItLacks) {
  EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x80 \x93quoted\x94"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
  EXPECT_EQ(utf8ToWindows1252("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80");
  EXPECT_EQ(utf8ToWindows1252("\xE4\xB8\xAD!"), "?!");          // no such character
  EXPECT_EQ(utf8ToWindows1252("a\xC3"), "a?");                  // cut short
  // The overlong pair is rejected byte by byte, so two bytes give two replacements, while the
  // cut-short lead byte gives one.
  EXPECT_EQ(utf8ToWindows1252("\xC0\xAF"), "??");               // overlong
  EXPECT_EQ(utf8ToWindows1252("\xED\xA0\x80", '#'), "###");     // a surrogate is not a character
  // All 256 byte values must survive windows1252ToUtf8 followed by utf8ToWindows1252 unchanged, so
  // the two directions agree over the whole table.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(one)), one) << byte;
  }
}

}  // namespace
}  // namespace platform
