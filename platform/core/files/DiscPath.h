// File look-up for names that come from disc data. The discs were made on systems that ignore
// case and separate directories with "\", so a name from data is matched the same way here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "\" becomes "/".
std::string normaliseSeparators(std::string_view name);

// A name that begins with "/" or "\" stands alone; any other is joined to a directory.
bool isAbsoluteName(std::string_view name);

// The path of an existing file or directory named `path` (after normaliseSeparators): the name
// itself when it exists, otherwise the path found by matching each component that does not
// exist exactly against its directory's entries, ignoring ASCII case (a Windows-1252 component
// is also tried in its UTF-8 spelling). Where several entries match, the first in byte order
// wins. Nothing when no file matches.
std::optional<std::string> findFileIgnoringCase(std::string_view path);

}  // namespace platform
