// Fuzzes the script reader with arbitrary scripts.
#include "platform/core/script/Script.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)platform::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
