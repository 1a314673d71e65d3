// The movie fuzzer's committed seeds, read through as the fuzzer reads them, so a crash one of
// them once found stays fixed in every test run, not only in fuzz runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "framework/media/MovieReader.h"

namespace {

// Two short movies joined: the sound changes from 22.05 kHz mono to 44.1 kHz stereo halfway, as
// in a damaged or spliced file. The reader must convert both halves to its own format.
TEST(MovieReaderSeeds, SoundWhoseFormatChangesMidStreamKeepsComingAsStereo) {
  const std::filesystem::path seed =
      std::filesystem::path(ORVELL_MOVIE_SEEDS) / "audio-format-change.mpg";
  auto reader = media::MovieReader::openFile(seed.string());
  ASSERT_TRUE(reader) << reader.error();
  (*reader)->setOutputSize(32, 24);
  (*reader)->setAudioWanted(true);
  media::MovieFrame frame;
  std::vector<std::int16_t> samples;
  std::size_t soundFrames = 0;
  bool ended = false;
  for (int steps = 0; steps < 5000 && !ended; ++steps) {
    samples.clear();
    platform::Result<media::MovieReader::Step> step = (*reader)->step(&frame, &samples);
    ASSERT_TRUE(step) << step.error();
    ended = *step == media::MovieReader::Step::end;
    ASSERT_EQ(samples.size() % media::MovieReader::kAudioChannels, 0u);
    soundFrames += samples.size() / media::MovieReader::kAudioChannels;
  }
  EXPECT_TRUE(ended);
  // Both halves' sound, about 0.6 s at the reader's rate; the first half alone is about 0.3 s.
  EXPECT_GT(soundFrames, static_cast<std::size_t>(media::MovieReader::kAudioRate) * 45 / 100);
}

}  // namespace
