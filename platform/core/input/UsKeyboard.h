// What a key makes, on the US layout the virtual-key codes are named after. The SDL backend needs
// the control characters (SDL sends no text for Return or Control+S, Windows does); scripted runs
// need the whole table to turn "key ctrl+s" and "type Hello" into the records a keyboard makes.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The control character Windows sends after a key-down that produces no printable text:
// Return 13 (Control+Return 10), Escape 27, Tab 9, Backspace 8 (Control+Backspace 127),
// Control+A..Z 1..26, Control+[ \ ] 27..29. Nothing for other keys, or when Control comes with
// Alt (that is AltGr, which types printable characters).
std::optional<std::uint8_t> controlCharacter(std::uint32_t virtualKey, std::uint32_t state);

// The printable character of a key on the US layout, with or without Shift; nothing for keys
// that print nothing.
std::optional<std::uint8_t> printableCharacter(std::uint32_t virtualKey, bool shift);

// The key that types `character` on the US layout and whether Shift is needed. Characters with
// no key of their own (accented letters) come as vk::Packet, as Windows delivers typed Unicode.
struct KeyStroke {
  std::uint32_t virtualKey;
  bool shift;
};
KeyStroke keyStrokeFor(std::uint8_t character);

}  // namespace platform
