// The registry stand-in: the machine-wide preferences live in an INI file, one section per key
// below the product's version key, named by its path: "[Preferences]",
// "[Registration\User Demographics]". Every entry of a section is a string value of that key.
#pragma once

#include "platform/core/files/IniFile.h"

#include <string>
#include <string_view>

namespace platform {

// The values under `keyPath` in `registryFile` (the program's "/etc/PROGRAM/registry.ini") ("Preferences"); empty when the file or the section is missing,
// as a missing registry key is skipped silently. "/" in the key path is read as "\".
IniEntries readRegistryValues(std::string_view keyPath, const std::string& registryFile);

}  // namespace platform
