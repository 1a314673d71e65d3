/*
 * Translates between US-layout virtual-key codes and the bytes they type, in both directions.
 * controlCharacter and printableCharacter go from a key and its modifiers to a byte, and
 * keyStrokeFor goes from a byte back to a key and whether Shift is needed. Both directions share
 * the punctuation table and the shifted-digit string, so changing one entry changes both what a
 * key types and which key a scripted character is pressed with.
 */
#include "platform/core/input/UsKeyboard.h"

#include "platform/core/input/RawInput.h"
#include "platform/core/input/VirtualKey.h"

#include <array>

namespace platform {
namespace {

struct PunctuationKey {
  std::uint32_t virtualKey;
  char plain;
  char shifted;
};

// Each entry pairs an OEM key with its unshifted and shifted character. Lookups scan the table in
// order, so a character listed twice would resolve to its first key.
constexpr std::array<PunctuationKey, 11> kPunctuation = {{
    {vk::Oem1, ';', ':'},
    {vk::OemPlus, '=', '+'},
    {vk::OemComma, ',', '<'},
    {vk::OemMinus, '-', '_'},
    {vk::OemPeriod, '.', '>'},
    {vk::Oem2, '/', '?'},
    {vk::Oem3, '`', '~'},
    {vk::Oem4, '[', '{'},
    {vk::Oem5, '\\', '|'},
    {vk::Oem6, ']', '}'},
    {vk::Oem7, '\'', '"'},
}};

// Indexed by digit: Shift with Key0 + 1 gives kShiftedDigits[1], which is '!'. Index 0 holds the
// character of Shift+0.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

std::optional<std::uint8_t> controlCharacter(std::uint32_t virtualKey, std::uint32_t state) {
  const bool control = state & kControlHeld;
  const bool alt = state & kAltHeld;
  switch (virtualKey) {
    case vk::Return: return control ? 10 : 13;
    case vk::Escape: return 27;
    case vk::Back: return control ? 127 : 8;
    case vk::Tab: return control ? std::nullopt : std::optional<std::uint8_t>(9);
    default: break;
  }
  // Return, Escape, Backspace and Tab have already been answered whatever the modifiers. Letters
  // and brackets give a code only with Control and without Alt.
  if (!control || alt) return std::nullopt;
  if (virtualKey >= vk::KeyA && virtualKey <= vk::KeyA + 25) {
    // KeyA maps to 1, so Control+A gives 1 and Control+Z gives 26.
    return static_cast<std::uint8_t>(virtualKey - vk::KeyA + 1);
  }
  if (virtualKey == vk::Oem4) return 27;
  if (virtualKey == vk::Oem5) return 28;
  if (virtualKey == vk::Oem6) return 29;
  return std::nullopt;
}

std::optional<std::uint8_t> printableCharacter(std::uint32_t virtualKey, bool shift) {
  if (virtualKey >= vk::KeyA && virtualKey <= vk::KeyA + 25) {
    const auto upper = static_cast<std::uint8_t>(virtualKey);
    // A letter's virtual-key code is its upper-case ASCII code. With Shift the code is returned as
    // it is; without Shift, 32 is added, so KeyA 0x41 becomes 'a' 0x61.
    return shift ? upper : static_cast<std::uint8_t>(upper + ('a' - 'A'));
  }
  if (virtualKey >= vk::Key0 && virtualKey <= vk::Key0 + 9) {
    const auto digit = virtualKey - vk::Key0;
    return static_cast<std::uint8_t>(shift ? kShiftedDigits[digit] : '0' + digit);
  }
  if (virtualKey == vk::Space) return ' ';
  for (const auto& key : kPunctuation) {
    if (key.virtualKey == virtualKey) return static_cast<std::uint8_t>(shift ? key.shifted : key.plain);
  }
  return std::nullopt;
}

KeyStroke keyStrokeFor(std::uint8_t character) {
  if (character >= 'a' && character <= 'z') return {vk::KeyA + (character - 'a'), false};
  if (character >= 'A' && character <= 'Z') return {vk::KeyA + (character - 'A'), true};
  if (character >= '0' && character <= '9') return {vk::Key0 + (character - '0'), false};
  if (character == ' ') return {vk::Space, false};
  for (int digit = 0; digit < 10; ++digit) {
    if (kShiftedDigits[digit] == character) return {vk::Key0 + digit, true};
  }
  for (const auto& key : kPunctuation) {
    if (key.plain == static_cast<char>(character)) return {key.virtualKey, false};
    if (key.shifted == static_cast<char>(character)) return {key.virtualKey, true};
  }
  // Any other byte, including every byte above 127, comes back as Packet with no Shift.
  return {vk::Packet, false};
}

}  // namespace platform
