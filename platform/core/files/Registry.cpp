/*
 * Turns a registry key path into its INI section name and reads that section from the registry
 * file.
 */
#include "platform/core/files/Registry.h"

#include <algorithm>

namespace platform {

IniEntries readRegistryValues(std::string_view keyPath, const std::string& registryFile) {
  std::string section(keyPath);
  std::replace(section.begin(), section.end(), '/', '\\');
  return readProfileSection(registryFile, section);
}

}  // namespace platform
