// Opens arbitrary bytes as a movie through the reader's in-memory input and decodes it through,
// before and after a seek to the middle. Damaged files must end in an error or the end of the
// stream, never a crash or a loop: the packet counts are bounded, and so is the work here.
#include "framework/media/MovieReader.h"

#include <cstdint>
#include <vector>

namespace {

void readThrough(media::MovieReader& reader) {
  media::MovieFrame frame;
  std::vector<std::int16_t> samples;
  for (int steps = 0; steps < 5000; ++steps) {
    platform::Result<media::MovieReader::Step> step = reader.step(&frame, &samples);
    if (!step || *step == media::MovieReader::Step::end) return;
    if (*step == media::MovieReader::Step::picture &&
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
      __builtin_trap();
    // Sound comes out as whole stereo frames.
    if (samples.size() % media::MovieReader::kAudioChannels != 0) __builtin_trap();
    if (samples.size() > (1u << 24)) samples.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  media::MovieReader::Limits limits;
  limits.maxPackets = 20000;
  limits.maxSide = 1024;
  platform::Result<std::unique_ptr<media::MovieReader>> opened = media::MovieReader::openMemory({data, size}, limits);
  if (!opened) return 0;
  media::MovieReader& reader = **opened;
  if (reader.info().width <= 0 || reader.info().height <= 0 || reader.info().frameCount <= 0) __builtin_trap();
  // Small pictures keep the conversion cheap; the decoding is what is being tried.
  reader.setOutputSize(32, 24);
  readThrough(reader);
  if (reader.seekToFrame(reader.info().frameCount / 2)) readThrough(reader);
  return 0;
}
