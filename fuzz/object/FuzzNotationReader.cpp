// The text notation reader on any text; what it reads is printed, encoded and decoded again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/object/Encoding.h"
#include "framework/object/Notation.h"
#include "fuzz/object/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setUp();
  fuzzing::reports() = 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  NotationReader reader(text, standardConstants());
  Value value = reader.read();
  if (reader.position() > reader.text().size() || reader.errorPosition() > reader.text().size()) fuzzing::broken();
  valueToText(value, true);
  valueToText(value, false);

  const std::string bytes = encodeToBytes(value);
  if (fuzzing::reports() == 0) {
    // What was read and encoded without a report decodes without one.
    decodeFromBytes(bytes.data(), bytes.size());
    if (fuzzing::reports() != 0) fuzzing::broken();
  }
  return 0;
}
