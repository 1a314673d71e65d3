// Windows virtual-key codes: the key numbers the framework's key translation expects, whatever
// the machine's keyboard layer calls them. Letters and digits are their upper-case ASCII codes.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::vk {

inline constexpr std::uint32_t Back = 0x08;
inline constexpr std::uint32_t Tab = 0x09;
inline constexpr std::uint32_t Clear = 0x0C;
inline constexpr std::uint32_t Return = 0x0D;
inline constexpr std::uint32_t Shift = 0x10;
inline constexpr std::uint32_t Control = 0x11;
inline constexpr std::uint32_t Menu = 0x12;  // Alt
inline constexpr std::uint32_t Pause = 0x13;
inline constexpr std::uint32_t Capital = 0x14;
inline constexpr std::uint32_t Escape = 0x1B;
inline constexpr std::uint32_t Space = 0x20;
inline constexpr std::uint32_t Prior = 0x21;  // Page Up
inline constexpr std::uint32_t Next = 0x22;   // Page Down
inline constexpr std::uint32_t End = 0x23;
inline constexpr std::uint32_t Home = 0x24;
inline constexpr std::uint32_t Left = 0x25;
inline constexpr std::uint32_t Up = 0x26;
inline constexpr std::uint32_t Right = 0x27;
inline constexpr std::uint32_t Down = 0x28;
inline constexpr std::uint32_t Snapshot = 0x2C;
inline constexpr std::uint32_t Insert = 0x2D;
inline constexpr std::uint32_t Delete = 0x2E;
inline constexpr std::uint32_t Help = 0x2F;
inline constexpr std::uint32_t Key0 = 0x30;  // '0'..'9' follow
inline constexpr std::uint32_t KeyA = 0x41;  // 'A'..'Z' follow
inline constexpr std::uint32_t LWin = 0x5B;
inline constexpr std::uint32_t RWin = 0x5C;
inline constexpr std::uint32_t Apps = 0x5D;
inline constexpr std::uint32_t Numpad0 = 0x60;  // Numpad0..Numpad9 follow
inline constexpr std::uint32_t Multiply = 0x6A;
inline constexpr std::uint32_t Add = 0x6B;
inline constexpr std::uint32_t Separator = 0x6C;
inline constexpr std::uint32_t Subtract = 0x6D;
inline constexpr std::uint32_t Decimal = 0x6E;
inline constexpr std::uint32_t Divide = 0x6F;
inline constexpr std::uint32_t F1 = 0x70;  // F1..F24 follow
inline constexpr std::uint32_t NumLock = 0x90;
inline constexpr std::uint32_t Scroll = 0x91;
inline constexpr std::uint32_t Oem1 = 0xBA;       // ;:
inline constexpr std::uint32_t OemPlus = 0xBB;    // =+
inline constexpr std::uint32_t OemComma = 0xBC;   // ,<
inline constexpr std::uint32_t OemMinus = 0xBD;   // -_
inline constexpr std::uint32_t OemPeriod = 0xBE;  // .>
inline constexpr std::uint32_t Oem2 = 0xBF;       // /?
inline constexpr std::uint32_t Oem3 = 0xC0;       // `~
inline constexpr std::uint32_t Oem4 = 0xDB;       // [{
inline constexpr std::uint32_t Oem5 = 0xDC;       // \|
inline constexpr std::uint32_t Oem6 = 0xDD;       // ]}
inline constexpr std::uint32_t Oem7 = 0xDE;       // '"
inline constexpr std::uint32_t Oem102 = 0xE2;     // the extra key of European keyboards
inline constexpr std::uint32_t Packet = 0xE7;     // a character typed without a key of its own

constexpr std::uint32_t function(int n) { return F1 + static_cast<std::uint32_t>(n - 1); }

}  // namespace platform::vk
