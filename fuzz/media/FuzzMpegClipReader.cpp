// Opens arbitrary bytes as an MPEG clip and reads them through, in chunks of a size taken from
// the input, before and after a seek to the middle.
#include "framework/media/mpeg/MpegClipReader.h"

#include <cstdint>
#include <vector>

namespace {

void readThrough(media::MpegClipReader& reader, std::size_t chunk, std::size_t limit) {
  std::vector<std::uint8_t> buffer(chunk);
  std::size_t total = 0;
  for (int reads = 0; reads < 1000000; ++reads) {
    const media::MpegReadResult result = reader.readAudio(buffer.data(), buffer.size());
    if (result.bytes > buffer.size()) __builtin_trap();
    total += result.bytes;
    if (total > limit) __builtin_trap();  // more audio than the file holds
    if (result.end) return;
  }
  __builtin_trap();  // a read that makes no progress
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  media::MpegClipReader reader;
  if (!reader.openMemory(bytes)) return 0;
  const std::size_t chunk = 1 + (size > 0 ? data[size - 1] : 0) * 16;
  readThrough(reader, chunk, size);
  reader.seek(reader.streamInfo().duration / 2);
  readThrough(reader, chunk, size);
  return 0;
}
