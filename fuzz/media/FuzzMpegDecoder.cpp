// Feeds arbitrary bytes to the MPEG audio decoder. The first byte picks the configuration:
// bit 0 the channels, bits 1-2 the bandwidth (full, half, quarter, quarter on the integer path),
// bit 3 8-bit output, bit 4 an output buffer of exactly one frame.
#include "framework/media/mpeg/MpegDecoder.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t selector = data[0];
  const int channels = 1 + (selector & 1);
  const int bandwidth = (selector >> 1) & 3;
  const int quality = bandwidth == 0 ? 1 : bandwidth == 1 ? 2 : 4;
  const bool sixteenBit = (selector & 8) == 0;
  media::MpegDecoder decoder;
  if (decoder.configure(media::MpegDecoder::configWord(channels, quality, sixteenBit, bandwidth == 3)) !=
      media::MpegStatus::ok) {
    return 0;
  }
  // An exact-size copy, so that any read beyond the input is caught.
  std::vector<std::uint8_t> input(data + 1, data + size);
  std::vector<std::uint8_t> output((selector & 16) ? decoder.outputBytesPerFrame(2) : 4608 * 2);
  std::size_t position = 0;
  while (position < input.size()) {
    const auto result =
        decoder.decodeFrame(input.data() + position, input.size() - position, output.data(), output.size());
    if (result.produced > output.size()) __builtin_trap();
    if (result.consumed == 0 || result.needMoreInput) break;
    position += result.consumed;
  }
  return 0;
}
