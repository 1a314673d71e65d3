/*
 * Converts between Windows-1252 bytes and Unicode code points, and between whole Windows-1252 and
 * UTF-8 strings. A byte maps to the code point of the same number except 0x80..0x9F, which go
 * through a 32-entry table, and the reverse direction scans that table. utf8ToWindows1252 walks
 * its input one sequence at a time with decodeUtf8 and writes one replacement byte for anything
 * malformed or outside the code page.
 */
#include "platform/core/text/Windows1252.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F are the only bytes that differ from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Picks 1 to 4 bytes by the code point's range. For example, 0xE9 is below 0x800, so it becomes
// 0xC3 (0xC0|0xE9>>6) then 0xA9 (0x80|0xE9&0x3F).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t windows1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> unicodeToWindows1252(char32_t codePoint) {
  // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point. Any other code point gets a
  // byte only if the table holds it.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<std::uint8_t>(codePoint);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendUtf8(out, windows1252ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::optional<DecodedCodePoint> decodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  // A byte below 0x80 is a complete one-byte sequence.
  if (lead < 0x80) return DecodedCodePoint{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // A lead byte promising more bytes than remain means the sequence is truncated.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    // Every byte after the lead must look like 10xxxxxx; its low six bits are appended to the
    // value.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // Rejects overlong forms (0xC0 0x80 decodes to 0, below the minimum 0x80), values past 0x10FFFF
  // and surrogates.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return DecodedCodePoint{c, length};
}

std::string utf8ToWindows1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = decodeUtf8(text);
    if (!decoded) {
      out += replacement;
      // Skips only the first byte, so the next byte is tried as a fresh lead; a lone 0xFF gives
      // exactly one replacement.
      text.remove_prefix(1);
      continue;
    }
    const auto byte = unicodeToWindows1252(decoded->codePoint);
    out += byte ? static_cast<char>(*byte) : replacement;
    text.remove_prefix(decoded->length);
  }
  return out;
}

}  // namespace platform
