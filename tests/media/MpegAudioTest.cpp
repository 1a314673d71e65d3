// The guide's MPEG audio service: options, one clip at a time, and the settings file.
#include "FakeAudioDevice.h"
#include "MpegTestSupport.h"

#include "framework/media/mpeg/MpegAudio.h"
#include "framework/media/mpeg/MpegPlayerSettings.h"
#include "platform/core/time/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <unistd.h>

using namespace media;
using namespace mpegtest;
using namespace std::chrono_literals;

namespace {

// The process id in the name keeps parallel test processes from sharing a file.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// Names not in the map give nullopt, leaving MpegAudio to its own defaults.
MpegAudio::OptionLookup optionsFrom(std::map<std::string, int> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<int> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// The device must be opened once, at 22050 Hz mono, and the bytes written must equal decoding the
// same file directly with configWord(1, 2, true).
TEST(MpegAudio, PlaysInMonoAtTheOptionsQuality) {
  FakeAudioDevice device;
  platform::ManualClock clock;
  MpegAudio audio(device, clock, optionsFrom({{"MPEG Audio Quality", 2}, {"MPEG Use Floating Point", 1}}));
  ASSERT_TRUE(audio.play(testdata("l2-fl11.bit")));
  ASSERT_TRUE(waitUntil([&] { return !audio.isPlaying(); }));
  ASSERT_EQ(device.formats().size(), 1u);
  EXPECT_EQ(device.formats()[0].sampleRate, 22050);
  EXPECT_EQ(device.formats()[0].channels, 1);
  EXPECT_EQ(device.written(), decodeAll(readFile(testdata("l2-fl11.bit")), MpegDecoder::configWord(1, 2, true)).pcm);
  audio.close();
  EXPECT_EQ(audio.player(), nullptr);
}

// With no options the stream opens at 12000 Hz, and its bytes match configWord(1, 4, true, true).
TEST(MpegAudio, DefaultsToQuarterBandwidthOnTheIntegerPath) {
  FakeAudioDevice device;
  platform::ManualClock clock;
  MpegAudio audio(device, clock, optionsFrom({}));
  ASSERT_TRUE(audio.play(testdata("l2-fl16.bit")));
  ASSERT_TRUE(waitUntil([&] { return !audio.isPlaying(); }));
  EXPECT_EQ(device.formats()[0].sampleRate, 12000);
  EXPECT_EQ(device.written(), decodeAll(readFile(testdata("l2-fl16.bit")), MpegDecoder::configWord(1, 4, true, true)).pcm);
}

// In manual mode no buffer is ever played, so the first clip is still playing when the second
// arrives and the second open can be observed.
TEST(MpegAudio, StopsClosesAndOpensEachClipItIsGiven) {
  FakeAudioDevice device(FakeAudioDevice::Consumption::manual);
  platform::ManualClock clock;
  MpegAudio audio(device, clock, optionsFrom({{"MPEG Audio Quality", 1}}));
  ASSERT_TRUE(audio.play(testdata("l2-fl11.bit")));
  EXPECT_TRUE(audio.isPlaying());
  ASSERT_TRUE(waitUntil([&] { return device.opens() == 1; }));

  // A different clip while the first is open: the new one plays.
  ASSERT_TRUE(audio.play(testdata("l2-fl12.bit")));
  ASSERT_TRUE(waitUntil([&] { return device.opens() == 2; }));
  EXPECT_EQ(device.formats()[1].sampleRate, 48000);
  EXPECT_EQ(audio.player()->path(), testdata("l2-fl12.bit"));

  // Stop keeps the player for reuse, and only close drops it; afterwards no player worker thread
  // may be left.
  audio.stop();
  EXPECT_FALSE(audio.isPlaying());
  ASSERT_NE(audio.player(), nullptr);
  audio.close();
  EXPECT_EQ(audio.player(), nullptr);
  EXPECT_EQ(MpegPlayer::liveWorkers(), 0);
}

// The failure message must contain the path, and no player is kept.
TEST(MpegAudio, ClipThatCannotBeOpenedReportsFailure) {
  FakeAudioDevice device;
  platform::ManualClock clock;
  MpegAudio audio(device, clock, optionsFrom({}));
  const platform::Status played = audio.play("/nonexistent/song.mp2");
  EXPECT_FALSE(played);
  EXPECT_NE(played.error().find("/nonexistent/song.mp2"), std::string::npos);
  EXPECT_FALSE(audio.isPlaying());
  EXPECT_EQ(audio.player(), nullptr);
}

// AQ=0 in the ARCADE section turns sound off. The clip still counts as playing until the manual
// clock, advanced 20 per poll, carries it to the end, and the device is never opened.
TEST(MpegAudio, SettingsFileCanTurnTheSoundOff) {
  const std::string path = tempPath("mmmpeg.ini");
  writeFile(path, Bytes{'[', 'A', 'R', 'C', 'A', 'D', 'E', ']', '\n', 'A', 'Q', '=', '0', '\n'});
  FakeAudioDevice device;
  platform::ManualClock clock;
  MpegAudio audio(device, clock, optionsFrom({}), path);
  ASSERT_TRUE(audio.play(testdata("l2-fl13.bit")));
  EXPECT_TRUE(audio.isPlaying());
  ASSERT_TRUE(waitUntil([&] {
    clock.advance(20);
    return !audio.isPlaying();
  }));
  EXPECT_EQ(device.openAttempts(), 0);
  std::filesystem::remove(path);
}

// An empty file gives the defaults: one channel, 16-bit and quality 4. Section and key names
// ignore case, and blanks around '=' and a trailing ';' comment are accepted. Another section is
// ignored, and a value of "x" reads as quality 0.
TEST(MpegPlayerSettings, ReadsTheArcadeSection) {
  struct Case {
    const char* text;
    int channels;
    bool sixteenBit;
    int quality;
  };
  const Case cases[] = {
      {"", 1, true, 4},
      {"[ARCADE]\nAC=2\nA16BIT=0\nAQ=2\n", 2, false, 2},
      {"[arcade]\nac = 2\naq=0 ; off\n", 2, true, 0},
      {"[OTHER]\nAQ=0\n", 1, true, 4},
      {"[ARCADE]\nAQ=x\n", 1, true, 0},
  };
  const std::string path = tempPath("settings.ini");
  for (const Case& c : cases) {
    const std::string text = c.text;
    writeFile(path, Bytes(text.begin(), text.end()));
    const MpegPlayerSettings settings = MpegPlayerSettings::read(path);
    EXPECT_EQ(settings.channels, c.channels) << c.text;
    EXPECT_EQ(settings.sixteenBit, c.sixteenBit) << c.text;
    EXPECT_EQ(settings.quality, c.quality) << c.text;
  }
  std::filesystem::remove(path);
  // The file was removed just above, so this shows that a missing settings file gives the default
  // quality.
  EXPECT_EQ(MpegPlayerSettings::read(path).quality, 4);
}

}  // namespace
