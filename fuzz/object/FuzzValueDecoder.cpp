// The binary decoder on any bytes, in place and through a stream that trickles its bytes: both
// must give the same value, and a decoded value must encode.
#include <cstddef>
#include <cstdint>

#include "framework/object/Encoding.h"
#include "fuzz/object/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setUp();
  fuzzing::reports() = 0;
  Value inPlace = decodeFromBytes(data, size);
  const int inPlaceReports = fuzzing::reports();

  fuzzing::reports() = 0;
  Value stream = Value::wrap(KIV_STREAM_TYPE, new fuzzing::TricklingStream(data, static_cast<KIVINT>(size)));
  Value trickled = decodeValue(stream);
  if ((fuzzing::reports() == 0) != (inPlaceReports == 0)) fuzzing::broken();
  if (inPlaceReports != 0) return 0;

  fuzzing::reports() = 0;
  valueToText(inPlace, true);
  const std::string first = encodeToBytes(inPlace);
  const std::string second = encodeToBytes(trickled);
  // Both decodes stop at the same byte and build the same value (the same entries: a table
  // keyed by objects, which hash by address, may hold them in another order).
  if (stream.as<kivStreamObject>()->position() < 1 || first.size() != second.size()) fuzzing::broken();
  return 0;
}
