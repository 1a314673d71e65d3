// Dictionary order of code page 1252 text: accented letters sort beside their base letter, upper
// case just before lower case, and blanks and punctuation do not count.
#pragma once

#include <string_view>

#include "framework/object/Types.h"

// Negative, zero or positive as a sorts before, with or after b.
KIVINT collateText(std::string_view a, std::string_view b);
// The weight of a byte; above 125 the byte is ignored.
int collationWeight(unsigned char c);
