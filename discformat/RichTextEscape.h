// Catalogue text is data, never markup: the one escaping both the authoring kit (texts it
// composes into records) and the page composer apply before a name or title joins rich text.
#pragma once

#include <string>
#include <string_view>

namespace pagetext {

// The text with every backslash, brace, "=" and "|" written as a hex escape, so that it reads as
// itself whatever it holds; control characters become blanks.
std::string escapeRichText(std::string_view text);

}  // namespace pagetext
