// ExportText: what the guide's exports (the shopping list, the favourites) write the same way:
// a CSV field that a spreadsheet will not run as a formula, text and addresses escaped for an
// HTML page, a file address for a local path, and the message that names the files written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exporttext {

// A CSV field: quoted when it holds a comma, a quote, a line end or edge blanks; a leading
// "=", "+", "-" or "@" gets an apostrophe so that a spreadsheet shows it instead of running it.
std::string csvField(std::string_view text);

// Text for an HTML page or attribute: & < > " ' as entities.
std::string htmlEscape(std::string_view text);

// "file://" and the path, every byte but the unreserved ones, "/" and "." percent-encoded.
std::string fileUrl(std::string_view path);

// "LEAD a and b IN\nFOLDER\nTAIL": the files written by their names, then the folder they are in
// once, on a line of its own and with the home folder as "~", so that long paths fit the box.
std::string savedFilesMessage(std::string_view lead, const std::vector<std::string>& written, std::string_view in,
                              std::string_view tail);

}  // namespace exporttext
