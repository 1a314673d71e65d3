// Text on the disc and inside the framework is Windows-1252; the desktop (SDL, the clipboard,
// file names, scripts) speaks UTF-8. These convert at the seam.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code point of a Windows-1252 byte. The five bytes the code page leaves undefined map to
// the C1 control of the same number, so every byte survives a round trip.
char32_t windows1252ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a code point, or nothing when the code page has none.
std::optional<std::uint8_t> unicodeToWindows1252(char32_t codePoint);

std::string windows1252ToUtf8(std::string_view text);

// Characters the code page lacks, and malformed UTF-8, become `replacement` (one per character
// or per bad byte), as Windows shows a character it cannot represent.
std::string utf8ToWindows1252(std::string_view text, char replacement = '?');

// Decodes the UTF-8 sequence at the start of `text`: the code point and its length in bytes,
// or nothing when the sequence is malformed (overlong, surrogate, truncated, out of range).
struct DecodedCodePoint {
  char32_t codePoint;
  std::size_t length;
};
std::optional<DecodedCodePoint> decodeUtf8(std::string_view text);

}  // namespace platform
