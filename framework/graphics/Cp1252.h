// Text strings are Windows-1252 bytes; fonts are indexed by Unicode.
#pragma once

#include <cstdint>

namespace gfx {

// The Unicode character of a Windows-1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number.
char32_t cp1252ToUnicode(std::uint8_t byte);

}  // namespace gfx
