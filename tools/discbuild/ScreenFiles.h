// Files of the screen passes: listing a source directory in a stable order, reading a file
// whole, and writing an output file below the disc, each failure reported with the file's name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "tools/discbuild/Status.h"

class DiscBuild;

namespace screenfiles {

// The regular files below `directory`, as "/" separated names relative to it, sorted by byte
// value so every build sees them in the same order. `shown` names the directory in messages.
bool list(const std::filesystem::path& directory, const std::string& shown, Status& diagnostics,
          std::vector<std::string>* names);

// The whole file; the error names it as `shown`.
platform::Result<std::string> read(const std::string& path, const std::string& shown);

// Where a screen file goes below the disc's root.
std::string outputName(const std::string& name);

// Writes a file of the disc being built (`relative` below its root); a failure goes to `status`.
bool write(DiscBuild& build, Status& status, const std::string& relative, std::string_view bytes);

}  // namespace screenfiles
