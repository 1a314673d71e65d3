// The file names a screen resource mentions, and the checks a name must pass before a build
// makes a file of it. Resources name pictures and sounds as plain strings ("start.bmp") or
// through the notation's picture and sound forms; either way the name is what the program will
// look up in the disc's media directory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

namespace resourcenames {

enum class Kind { picture, sound, resource, other };

// By the name's extension: "bmp", "dib", "rle", "jpg" pictures; "wav" sounds; "frm", "tbl",
// "lst", "txt" and "kiv" resources.
Kind kindOf(std::string_view name);

// A name fit to become a file below the disc: relative, its parts separated by "/" (a "\" from
// data counts as one) and none of them empty, "." or "..". The name with "/" separators, or
// nothing when it is not fit.
std::optional<std::string> safeName(std::string_view name);

// Calls `each` for every string in `value`: the keys and values of tables, the elements of lists,
// the property tables of forms and controls, and the names references hold.
void forEachString(const Value& value, const std::function<void(std::string_view)>& each);

// `value` with every string that `rename` gives a new name for (table values, list elements,
// the property tables of forms and controls, and reference names) replaced. Tables and lists
// are changed in place; the result is the value to put where `value` was.
Value renameStrings(const Value& value, const std::function<std::optional<std::string>(std::string_view)>& rename);

}  // namespace resourcenames
