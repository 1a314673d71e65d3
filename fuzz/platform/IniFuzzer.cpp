// Fuzzes the INI reader with arbitrary settings files.
#include "platform/core/files/IniFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::IniFile file = platform::IniFile::parse(text);
  // Each kept pair is read back through the section lookup and the integer reading too, so both
  // run on whatever keys and values the parser lets through.
  for (const auto& name : file.sectionNames()) {
    for (const auto& [key, value] : file.section(name)) {
      (void)file.value(name, key);
      (void)platform::profileIntValue(value);
    }
  }
  return 0;
}
