// Fuzzes the WAVE reader and the interface-sound voice with damaged images: nothing may crash,
// read outside the image or claim data that is not there.
#include "platform/core/audio/Mixer.h"
#include "platform/core/audio/WaveFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto header = platform::readWaveHeader({data, size});
  if (header) {
    if (header->dataOffset > size || header->dataBytes > size - header->dataOffset) std::abort();
    (void)platform::playableFormat(*header);
  }
  // Play it through the mixer as an interface sound, at a rate that makes it resample.
  platform::Mixer mixer(48000, 2);
  if (mixer.playSound(data, size, size % 2 == 1)) {
    std::int16_t out[2 * 256];
    for (int block = 0; block < 4 && mixer.isSoundPlaying(); ++block) mixer.mix(out, 256);
  }
  return 0;
}
