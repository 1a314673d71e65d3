// Composing a record page in rich text: catalogue text made safe to put into markup, articles
// with their "=label=code=" hot links marked, and the hot entries of a laid-out page given the
// link codes they stand for. Catalogue text is data, never markup: escapeRichText is applied to
// every name, place, title and track before it joins a page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "discformat/RichTextEscape.h"
#include "framework/object/Value.h"

namespace pagetext {

// A hot link met while composing: the label as written in the markup and its code ("A101").
struct Link {
  std::string label;
  std::string code;
};
using LinkTable = std::vector<Link>;
// Whether a link code leads to a record that exists; a link to a missing record is shown as
// plain text.
using LinkCheck = std::function<bool(std::string_view code)>;

// The body without its "|" markers.
std::string stripMarker(std::string_view body);
// Cuts the body at every "=": plain text, label, code, plain text, ... Each label becomes bold
// double-underlined hot text and its code is recorded; a trailing label without a code stays
// plain. A code that `check` refuses leaves its label as plain text.
std::string markLinks(std::string_view body, LinkTable& links, const LinkCheck& check);
// A section's heading (rich text): bold, on a paragraph of its own.
std::string sectionHeading(std::string_view heading);
// text + the bold heading (when not empty) + the marked body + two paragraph ends.
std::string appendSection(std::string_view text, std::string_view heading, std::string_view body, LinkTable& links,
                          const LinkCheck& check);

// Gives each hot span of a laid-out text (a layout value) the code of its link, in the order the
// links were composed; a span that matches no link gets nil as its target, so it is not followed.
void resolveLinks(const Value& layout, const LinkTable& links);

// The words of a laid-out text's page 0, one line of text per line of runs.
std::string plainText(const Value& layout);
// The words of rich text without laying it out: its pieces joined, a blank for each paragraph.
std::string plainTextOfRichText(std::string_view richText);

}  // namespace pagetext
