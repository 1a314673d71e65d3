#include "discformat/RichTextEscape.h"

namespace pagetext {

std::string escapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      // The reader's own characters, and the two the page composer reads in article bodies.
      case '\\': out += "\\'5c"; break;
      case '{': out += "\\'7b"; break;
      case '}': out += "\\'7d"; break;
      case '=': out += "\\'3d"; break;
      case '|': out += "\\'7c"; break;
      default:
        // A line break or other control character inside a name would end a line of the page.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        break;
    }
  }
  return out;
}

}  // namespace pagetext
