// The code page 1252 character tables: upper case, lower case and plain text.
#include <array>

#include "framework/object/String.h"

namespace {

using Table = std::array<unsigned char, 256>;

// Starts from the identity, so digits, punctuation and control bytes map to themselves; ASCII and
// the high range move down by 32, and three pairs outside those ranges are set one by one.
constexpr Table makeUpper() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  t[0x9A] = 0x8A;  // s caron
  t[0x9C] = 0x8C;  // oe
  t[0xFF] = 0x9F;  // y diaeresis
  for (int c = 0xE0; c <= 0xFD; ++c) {
    if (c != 0xF0 && c != 0xF7) t[c] = static_cast<unsigned char>(c - 32);  // not eth, not division
  }
  return t;
}

// Each pair that makeUpper sets is reversed here, so lowering the capital of any small letter
// mapped there gives that letter back.
constexpr Table makeLower() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;
  t[0x8C] = 0x9C;
  t[0x9F] = 0xFF;
  for (int c = 0xC0; c <= 0xDD; ++c) {
    if (c != 0xD0 && c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);  // not Eth, not times
  }
  return t;
}

// The range is inclusive at both ends.
constexpr void setRange(Table& t, int from, int to, char to_char) {
  for (int c = from; c <= to; ++c) t[c] = static_cast<unsigned char>(to_char);
}

// Control bytes below 32 and every byte from 127 up start as a blank, so any high byte not set
// below (0xF0, for one) stays a space; printable ASCII keeps its own value. For example, 0xE9
// falls in the range 0xE8 to 0xEB and gives 'e'.
constexpr Table makePlain() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = (c < 32 || c >= 127) ? ' ' : static_cast<unsigned char>(c);
  // Capitals.
  setRange(t, 0xC0, 0xC6, 'A');
  t[0xC7] = 'C';
  setRange(t, 0xC8, 0xCB, 'E');
  setRange(t, 0xCC, 0xCF, 'I');
  t[0xD0] = 'D';
  t[0xD1] = 'N';
  setRange(t, 0xD2, 0xD6, 'O');
  t[0xD8] = 'O';
  t[0x8C] = 'O';
  setRange(t, 0xD9, 0xDC, 'U');
  t[0xDD] = 'Y';
  t[0x9F] = 'Y';
  t[0x8A] = 'S';
  // Small letters.
  setRange(t, 0xE0, 0xE6, 'a');
  t[0xE7] = 'c';
  setRange(t, 0xE8, 0xEB, 'e');
  setRange(t, 0xEC, 0xEF, 'i');
  t[0xF1] = 'n';
  setRange(t, 0xF2, 0xF6, 'o');
  t[0xF8] = 'o';
  t[0x9C] = 'o';
  setRange(t, 0xF9, 0xFC, 'u');
  t[0xFD] = 'y';
  t[0xFF] = 'y';
  t[0x9A] = 's';
  t[0xDF] = 'B';  // sharp s
  // Punctuation and signs.
  t[0x82] = '\'';
  t[0x91] = '\'';
  t[0x92] = '\'';
  t[0xB4] = '\'';
  t[0x93] = '"';
  t[0x94] = '"';
  t[0x96] = '-';
  t[0x97] = '-';
  t[0xA6] = '|';
  t[0xD7] = 'X';
  t[0xF7] = '/';
  t[0xB2] = '2';
  t[0xB3] = '3';
  t[0xB9] = '1';
  // eth and thorn, small and capital thorn, stay blanks.
  return t;
}

// Built at compile time. The lookups index with an unsigned char, so every index 0 to 255 is in
// range.
constexpr Table kUpper = makeUpper();
constexpr Table kLower = makeLower();
constexpr Table kPlain = makePlain();

}  // namespace

unsigned char upperCaseChar(unsigned char c) { return kUpper[c]; }
unsigned char lowerCaseChar(unsigned char c) { return kLower[c]; }
unsigned char plainTextChar(unsigned char c) { return kPlain[c]; }
