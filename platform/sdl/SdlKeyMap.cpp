/*
 * Maps SDL key codes to Windows virtual-key codes, and SDL's modifier and button masks to
 * InputState bits. virtualKeyFromSdl first tries ranges (letters, digits, function keys), then the
 * fixed table, then the keypad table, whose answer depends on Num Lock in the passed modifiers.
 * Last, it falls back to the US key that types the same character.
 */
#include "platform/sdl/SdlKeyMap.h"

#include "platform/core/input/RawInput.h"
#include "platform/core/input/UsKeyboard.h"
#include "platform/core/input/VirtualKey.h"
#include "platform/core/text/Windows1252.h"

#include <array>

namespace platform {
namespace {

// One fixed pairing. Several SDL keys can share a virtual key, such as both Shift keys, or Return,
// Return2 and keypad Enter.
struct KeyEntry {
  SDL_Keycode key;
  std::uint32_t virtualKey;
};

// Searched in order, and the first matching entry wins.
constexpr std::array<KeyEntry, 44> kKeys = {{
    {SDLK_BACKSPACE, vk::Back},     {SDLK_TAB, vk::Tab},           {SDLK_RETURN, vk::Return},
    {SDLK_RETURN2, vk::Return},     {SDLK_ESCAPE, vk::Escape},     {SDLK_SPACE, vk::Space},
    {SDLK_LSHIFT, vk::Shift},       {SDLK_RSHIFT, vk::Shift},      {SDLK_LCTRL, vk::Control},
    {SDLK_RCTRL, vk::Control},      {SDLK_LALT, vk::Menu},         {SDLK_RALT, vk::Menu},
    {SDLK_LGUI, vk::LWin},          {SDLK_RGUI, vk::RWin},         {SDLK_APPLICATION, vk::Apps},
    {SDLK_PAUSE, vk::Pause},        {SDLK_CAPSLOCK, vk::Capital},  {SDLK_NUMLOCKCLEAR, vk::NumLock},
    {SDLK_SCROLLLOCK, vk::Scroll},  {SDLK_PRINTSCREEN, vk::Snapshot}, {SDLK_HELP, vk::Help},
    {SDLK_PAGEUP, vk::Prior},       {SDLK_PAGEDOWN, vk::Next},     {SDLK_END, vk::End},
    {SDLK_HOME, vk::Home},          {SDLK_LEFT, vk::Left},         {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},        {SDLK_DOWN, vk::Down},         {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete},      {SDLK_CLEAR, vk::Clear},       {SDLK_KP_ENTER, vk::Return},
    {SDLK_KP_DIVIDE, vk::Divide},   {SDLK_KP_MULTIPLY, vk::Multiply}, {SDLK_KP_MINUS, vk::Subtract},
    {SDLK_KP_PLUS, vk::Add},        {SDLK_MINUS, vk::OemMinus},    {SDLK_EQUALS, vk::OemPlus},
    {SDLK_LEFTBRACKET, vk::Oem4},   {SDLK_RIGHTBRACKET, vk::Oem6}, {SDLK_BACKSLASH, vk::Oem5},
    {SDLK_SEMICOLON, vk::Oem1},     {SDLK_QUOTE, vk::Oem7},
}};

struct KeypadEntry {
  SDL_Keycode key;
  std::uint32_t withNumLock;
  std::uint32_t withoutNumLock;
};

// Each keypad key holds its Num Lock digit and the navigation key at the same place; for example,
// keypad 7 gives Numpad0 + 7 with Num Lock on and Home with it off.
constexpr std::array<KeypadEntry, 11> kKeypad = {{
    {SDLK_KP_0, vk::Numpad0, vk::Insert},     {SDLK_KP_1, vk::Numpad0 + 1, vk::End},
    {SDLK_KP_2, vk::Numpad0 + 2, vk::Down},   {SDLK_KP_3, vk::Numpad0 + 3, vk::Next},
    {SDLK_KP_4, vk::Numpad0 + 4, vk::Left},   {SDLK_KP_5, vk::Numpad0 + 5, vk::Clear},
    {SDLK_KP_6, vk::Numpad0 + 6, vk::Right},  {SDLK_KP_7, vk::Numpad0 + 7, vk::Home},
    {SDLK_KP_8, vk::Numpad0 + 8, vk::Up},     {SDLK_KP_9, vk::Numpad0 + 9, vk::Prior},
    {SDLK_KP_PERIOD, vk::Decimal, vk::Delete},
}};

}  // namespace

std::uint32_t virtualKeyFromSdl(SDL_Keycode key, std::uint16_t modifiers) {
  // SDL codes for letter keys are the lowercase characters, so Shift and Caps Lock never change
  // the result; for example, 'c' gives KeyA + 2.
  if (key >= SDLK_a && key <= SDLK_z) return vk::KeyA + static_cast<std::uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return vk::Key0 + static_cast<std::uint32_t>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::function(1 + static_cast<int>(key - SDLK_F1));
  // SDL's F13 to F24 do not follow F12 in its codes, hence a second range.
  if (key >= SDLK_F13 && key <= SDLK_F24) return vk::function(13 + static_cast<int>(key - SDLK_F13));
  for (const auto& entry : kKeys) {
    if (entry.key == key) return entry.virtualKey;
  }
  for (const auto& entry : kKeypad) {
    if (entry.key == key) return (modifiers & KMOD_NUM) ? entry.withNumLock : entry.withoutNumLock;
  }
  // Other keys that type a character (",", "/", or a letter of another layout) take the key
  // that types it on the US layout; letters without one come as vk::Packet.
  if (key > 0 && key < SDLK_SCANCODE_MASK) {
    // Control characters below 32 are excluded. A key typing 'ü' becomes byte 0xFC and takes
    // whatever key keyStrokeFor gives for that byte.
    if (const auto byte = unicodeToWindows1252(static_cast<char32_t>(key)); byte && *byte >= 32) {
      return keyStrokeFor(*byte).virtualKey;
    }
  }
  return 0;
}

std::uint32_t modifierStateFromSdl(std::uint16_t modifiers) {
  // Left and right variants are merged; Num Lock, Caps Lock and the GUI keys are not carried into
  // the state.
  std::uint32_t state = 0;
  if (modifiers & KMOD_SHIFT) state |= kShiftHeld;
  if (modifiers & KMOD_CTRL) state |= kControlHeld;
  if (modifiers & KMOD_ALT) state |= kAltHeld;
  return state;
}

std::uint32_t buttonStateFromSdl(std::uint32_t buttons) {
  std::uint32_t state = 0;
  if (buttons & SDL_BUTTON_LMASK) state |= kLeftButtonHeld;
  if (buttons & SDL_BUTTON_RMASK) state |= kRightButtonHeld;
  if (buttons & SDL_BUTTON_MMASK) state |= kMiddleButtonHeld;
  return state;
}

}  // namespace platform
