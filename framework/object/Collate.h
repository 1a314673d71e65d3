// Dictionary order of code page 1252 text: accented letters sort beside their base letter, upper
// case just before lower case, and blanks and punctuation do not count.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/object/Types.h"

// Negative, zero or positive as a sorts before, with or after b.
KIVINT collateText(std::string_view a, std::string_view b);
// The weight of a byte; above 125 the byte is ignored.
int collationWeight(unsigned char c);
// The first eight weights of a text, the end included, packed so that two prefixes compare as
// the texts do: when they differ, collateText gives the same sign; when they are equal, only
// collateText can tell.
std::uint64_t collationPrefix(std::string_view text);
