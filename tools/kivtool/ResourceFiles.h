// Reading and writing the files kivtool works on. Errors come back as platform::Result values:
// the text to show, already naming the file (and the line and column for the text notation).
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Value.h"
#include "platform/core/Result.h"

namespace kivtool {

using Loaded = platform::Result<Value>;

// A resource by its extension: ".kiv" decoded from the binary encoding, ".tbl", ".frm", ".lst"
// and ".txt" read in the text notation.
Loaded loadResource(const std::string& path);
// The first value of a file in the text notation, whatever its extension.
Loaded readTextResource(const std::string& path);
// The one encoded value of a compiled resource.
Loaded readCompiledResource(const std::string& path);

// A value in the text notation with the quoted flag.
std::string printed(const Value& value);

// Writes `bytes` to a new file beside `path`, puts it on the device and renames it over `path`,
// so that no half-written file is ever left.
platform::Status writeFileSafely(const std::string& path, std::string_view bytes);

void reportError(const std::string& text);

}  // namespace kivtool
