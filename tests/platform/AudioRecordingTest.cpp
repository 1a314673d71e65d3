// A headless run's sound written to a WAVE file, and the one-line form of messages.
#include "platform/core/text/OneLine.h"
#include "platform/core/files/SystemPaths.h"
#include "platform/core/audio/WaveFile.h"
#include "platform/null/HeadlessPlatform.h"
#include "TempDirectory.h"
#include "WaveImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

std::unique_ptr<HeadlessPlatform> manualPlatform() {
  HeadlessOptions options;
  options.manualClock = true;
  options.messages = nullptr;
  options.audioRate = 8000;
  return createHeadlessPlatform(options);
}

TEST(AudioRecording, KeepsWhatTheMixerPlayedInClockTime) {
  testing::TempDirectory dir;
  auto platform = manualPlatform();
  const std::string path = dir / "played.wav";
  ASSERT_TRUE(platform->recordAudioTo(path));
  EXPECT_FALSE(platform->recordAudioTo(dir / "again.wav"));  // one recording a run

  // 100 ms of silence, then a 50 ms tone of a constant level, then silence to 250 ms.
  platform->manualClock()->advance(100);
  const std::vector<std::int16_t> tone(400, 8000);  // 50 ms at 8000 Hz, mono
  const std::string wave = testing::pcmWave(1, 8000, 16, testing::samples16(tone));
  ASSERT_TRUE(platform->audio().playSound(wave.data(), wave.size(), false));
  platform->manualClock()->advance(150);
  ASSERT_TRUE(platform->finishAudioRecording());

  auto bytes = readWholeFile(path, 1u << 20);
  ASSERT_TRUE(bytes) << bytes.error();
  const std::vector<std::uint8_t> image(bytes->begin(), bytes->end());
  auto header = readWaveHeader(image);
  ASSERT_TRUE(header) << header.error();
  EXPECT_EQ(header->formatTag, 1);
  EXPECT_EQ(header->sampleRate, 8000u);
  EXPECT_EQ(header->bitsPerSample, 16);
  EXPECT_FALSE(header->truncated);
  const std::size_t frameBytes = header->blockAlign;
  EXPECT_EQ(header->dataBytes / frameBytes, 2000u);  // 250 ms at 8000 Hz
  const auto sampleAt = [&](std::size_t frame) {
    const std::size_t at = header->dataOffset + frame * frameBytes;
    return static_cast<std::int16_t>(image[at] | (image[at + 1] << 8));
  };
  EXPECT_EQ(sampleAt(400), 0);     // 50 ms: before the sound
  EXPECT_NE(sampleAt(1000), 0);    // 125 ms: the tone
  EXPECT_EQ(sampleAt(1600), 0);    // 200 ms: after it ended
}

TEST(AudioRecording, AFileThatCannotBeWrittenIsNamed) {
  auto platform = manualPlatform();
  ASSERT_TRUE(platform->recordAudioTo("/nonexistent-dir/played.wav"));
  platform->manualClock()->advance(10);
  const Status written = platform->finishAudioRecording();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("cannot write the sound to /nonexistent-dir/played.wav: ", 0), 0u) << written.error();
}

TEST(OneLine, FoldsLineEndsAndCutsLongMessages) {
  EXPECT_EQ(foldOntoOneLine("Control data must have a 'Class' property:\n(table )"),
            "Control data must have a 'Class' property:\\n(table )");
  EXPECT_EQ(foldOntoOneLine("a\r\nb"), "a\\r\\nb");
  EXPECT_EQ(foldOntoOneLine("abcdefgh", 4), "abcd...");
  EXPECT_EQ(foldOntoOneLine("abcd", 4), "abcd");
}

}  // namespace
}  // namespace platform
