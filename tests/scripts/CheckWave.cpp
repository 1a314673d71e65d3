// check_wave FILE.wav sound|silence: whether a run's recorded sound holds what it should. A
// frame counts as sound when a sample of it is further than a rounding error from zero.
// Exit status 0 when it does; the frames and the loudest sample are printed either way.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/files/SystemPaths.h"
#include "platform/core/audio/WaveFile.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[2]) != "sound" && std::string(argv[2]) != "silence")) {
    std::fprintf(stderr, "usage: check_wave FILE.wav sound|silence\n");
    return 2;
  }
  const std::string path = argv[1];
  auto bytes = platform::readWholeFile(path, 256u << 20);
  if (!bytes) {
    std::fprintf(stderr, "%s\n", bytes.error().c_str());
    return 1;
  }
  const std::vector<std::uint8_t> image(bytes->begin(), bytes->end());
  auto header = platform::readWaveHeader(image);
  if (!header) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), header.error().c_str());
    return 1;
  }
  if (header->formatTag != 1 || header->bitsPerSample != 16 || header->truncated) {
    std::fprintf(stderr, "%s: expected whole 16-bit PCM\n", path.c_str());
    return 1;
  }
  int loudest = 0;
  std::size_t loudSamples = 0;
  for (std::size_t i = header->dataOffset; i + 1 < header->dataOffset + header->dataBytes; i += 2) {
    const auto sample = static_cast<std::int16_t>(image[i] | (image[i + 1] << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    if (std::abs(static_cast<int>(sample)) > 2) ++loudSamples;
  }
  const std::size_t frames = header->dataBytes / header->blockAlign;
  std::printf("%s: %zu frames at %u Hz, %zu samples of sound, the loudest %d\n", path.c_str(), frames,
              header->sampleRate, loudSamples, loudest);
  const bool wantSound = std::string(argv[2]) == "sound";
  if (frames == 0) return 1;  // a run that recorded nothing heard nothing, whatever was wanted
  return (loudSamples > 0) == wantSound ? 0 : 1;
}
