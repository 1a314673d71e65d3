// The null device on a manual clock: buffer-queue streams as the MPEG player uses them, and the
// interface-sound voice, keeping time without a sound card.
#include "platform/core/time/ManualClock.h"
#include "platform/core/audio/NullAudioDevice.h"
#include "platform/core/time/SystemClock.h"
#include "TempDirectory.h"
#include "WaveImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

void* tag(std::intptr_t n) { return reinterpret_cast<void*>(n); }

class NullDeviceTest : public ::testing::Test {
 protected:
  // Advances the clock in 10 ms steps up to `ms` after the start.
  void runTo(std::uint32_t ms) {
    while (clock.nowMs() < ms) clock.advance(10);
  }
  std::unique_ptr<BufferQueueStream> open(const PcmFormat& format) {
    return device.openStream(format, [this](void* t) {
      done.push_back({reinterpret_cast<std::intptr_t>(t), clock.nowMs()});
    });
  }

  ManualClock clock;
  NullAudioDevice device{clock, 44100};
  std::vector<std::pair<std::intptr_t, std::uint32_t>> done;  // tag, clock time
};

TEST_F(NullDeviceTest, BuffersCompleteInOrderWhenTheirTimeHasPlayed) {
  auto stream = open({22050, 1, 16});
  const std::vector<std::uint8_t> tenthOfASecond(2205 * 2, 0);
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(stream->write(tenthOfASecond.data(), tenthOfASecond.size(), tag(i)));

  runTo(90);
  EXPECT_TRUE(done.empty());
  runTo(300);
  const std::vector<std::pair<std::intptr_t, std::uint32_t>> expected{{1, 100}, {2, 200}, {3, 300}};
  EXPECT_EQ(done, expected);
  EXPECT_EQ(stream->playedBytes(), 3u * tenthOfASecond.size());
}

TEST_F(NullDeviceTest, PositionFollowsTheClockAndStopsWhilePaused) {
  auto stream = open({44100, 2, 16});  // as the MPEG player opens it at full quality
  const std::vector<std::uint8_t> frames(4608 * 20, 0);  // 20 Layer II frames, about 0.52 s
  ASSERT_TRUE(stream->write(frames.data(), frames.size(), tag(1)));
  runTo(150);
  EXPECT_NEAR(static_cast<double>(stream->playedBytes()), 150 * 176.4, 4);

  stream->pause();
  runTo(400);
  EXPECT_NEAR(static_cast<double>(stream->playedBytes()), 150 * 176.4, 4);
  stream->restart();
  runTo(500);
  EXPECT_NEAR(static_cast<double>(stream->playedBytes()), 250 * 176.4, 4);
  EXPECT_TRUE(done.empty());
}

TEST_F(NullDeviceTest, ResetHandsEveryBufferBackAndStartsAgainPaused) {
  auto stream = open({11025, 1, 8});
  const std::vector<std::uint8_t> second(11025, 128);
  for (int i = 1; i <= 3; ++i) stream->write(second.data(), second.size(), tag(i));
  runTo(1500);
  ASSERT_EQ(done.size(), 1u);

  stream->reset();
  const std::vector<std::pair<std::intptr_t, std::uint32_t>> expected{{1, 1000}, {2, 1500}, {3, 1500}};
  EXPECT_EQ(done, expected);
  EXPECT_EQ(stream->playedBytes(), 0u);

  // Left paused: nothing plays until restart, then the position counts from 0.
  stream->write(second.data(), second.size(), tag(4));
  runTo(2000);
  EXPECT_EQ(stream->playedBytes(), 0u);
  stream->restart();
  runTo(2500);
  EXPECT_NEAR(static_cast<double>(stream->playedBytes()), 5512, 2);
}

TEST_F(NullDeviceTest, ADestroyedStreamCallsBackNoMore) {
  auto stream = open({22050, 1, 16});
  const std::vector<std::uint8_t> data(2205 * 2, 0);
  stream->write(data.data(), data.size(), tag(1));
  stream->write(data.data(), data.size(), tag(2));
  runTo(150);
  stream.reset();
  runTo(400);
  EXPECT_EQ(done.size(), 1u);
}

// A scripted run's clock jumps ahead of a feeder on its own thread (the MPEG player's decoder)
// that a loaded machine sets aside: a stream fed until its end is waited for from its first
// buffer on, so the recording holds the clip whole, from its start and without gaps, however late
// the feeder is; once the feeder says the data has ended, the device plays on without waiting.
TEST_F(NullDeviceTest, AStreamFedUntilItsEndIsWaitedForFromItsFirstBuffer) {
  std::vector<std::int16_t> recorded;
  device.setTap([&](const std::int16_t* samples, std::size_t frames) { recorded.insert(recorded.end(), samples, samples + 2 * frames); });
  auto stream = open({44100, 1, 16});
  stream->setFedUntilEnd(true);
  // Ten buffers of a tenth of a second, each sample non-zero, written late and unevenly.
  constexpr std::size_t kFrames = 4410;
  std::vector<std::vector<std::int16_t>> buffers(10, std::vector<std::int16_t>(kFrames));
  for (std::size_t b = 0; b < buffers.size(); ++b) {
    for (std::size_t i = 0; i < kFrames; ++i) buffers[b][i] = static_cast<std::int16_t>(1000 + (b * kFrames + i) % 500);
  }
  std::thread feeder([&] {
    for (std::size_t b = 0; b < buffers.size(); ++b) {
      std::this_thread::sleep_for(std::chrono::milliseconds(b == 0 ? 200 : 20));
      stream->write(buffers[b].data(), kFrames * 2, tag(static_cast<std::intptr_t>(b)));
    }
    stream->setFedUntilEnd(false);
  });
  clock.advance(1500);
  feeder.join();
  ASSERT_EQ(recorded.size(), 2u * 1500u * 44100u / 1000u);
  // The first second is the buffers, in order and whole; the half second after them is silence.
  for (std::size_t f = 0; f < 10 * kFrames; ++f) {
    ASSERT_NEAR(recorded[2 * f], 1000 + static_cast<int>(f % 500), 2) << "frame " << f;
  }
  for (std::size_t f = 10 * kFrames; f < recorded.size() / 2; ++f) ASSERT_EQ(recorded[2 * f], 0) << "frame " << f;
}

TEST_F(NullDeviceTest, SoundsEndByThemselvesUnlessLooped) {
  // A quarter-second tone at 11025 Hz, 8-bit.
  std::string data;
  for (int i = 0; i < 2756; ++i) data += static_cast<char>(i % 20 < 10 ? 0xC0 : 0x40);
  const std::string image = testing::pcmWave(1, 11025, 8, data);

  std::vector<std::int16_t> heard;
  device.setTap([&](const std::int16_t* samples, std::size_t frames) { heard.assign(samples, samples + frames * 2); });

  ASSERT_TRUE(device.playSound(image.data(), image.size(), false));
  runTo(100);
  EXPECT_TRUE(device.isSoundPlaying());
  EXPECT_NE(heard[0] | heard[20] | heard[40], 0);
  runTo(300);
  EXPECT_FALSE(device.isSoundPlaying());
  EXPECT_EQ(heard[0] | heard.back(), 0);

  ASSERT_TRUE(device.playSound(image.data(), image.size(), true));
  runTo(3000);
  EXPECT_TRUE(device.isSoundPlaying());
  EXPECT_NE(heard[0] | heard[20] | heard[40], 0);
  device.stopSound();
  EXPECT_FALSE(device.isSoundPlaying());
  runTo(3100);
  EXPECT_EQ(heard[0] | heard.back(), 0);
}

TEST_F(NullDeviceTest, ANewSoundReplacesThePlayingOne) {
  const std::string shortSound = testing::pcmWave(1, 22050, 16, std::string(2205 * 2, '\x10'));
  const std::string longSound = testing::pcmWave(1, 22050, 16, std::string(22050 * 2, '\x10'));
  ASSERT_TRUE(device.playSound(longSound.data(), longSound.size(), false));
  runTo(100);
  ASSERT_TRUE(device.playSound(shortSound.data(), shortSound.size(), false));
  runTo(250);
  EXPECT_FALSE(device.isSoundPlaying());
}

TEST_F(NullDeviceTest, SoundsThatCannotBePlayedAreRefused) {
  const std::string adpcm = testing::riff(testing::formatChunk(17, 1, 22050, 4) + testing::chunk("data", "abcd"));
  EXPECT_FALSE(device.playSound(adpcm.data(), adpcm.size(), false));
  EXPECT_FALSE(device.playSound("garbage", 7, false));
  EXPECT_FALSE(device.playSound(nullptr, 0, false));
  EXPECT_FALSE(device.isSoundPlaying());
}

TEST_F(NullDeviceTest, SoundFilesAreFoundIgnoringCase) {
  testing::TempDirectory dir;
  dir.write("Media/CLICK.WAV", testing::pcmWave(1, 22050, 16, std::string(2205 * 2, '\x10')));
  EXPECT_TRUE(device.playSoundFile(dir / "media\\click.wav", false));
  EXPECT_TRUE(device.isSoundPlaying());
  EXPECT_FALSE(device.playSoundFile(dir / "media/none.wav", false));
  dir.write("bad.wav", "not a sound");
  EXPECT_FALSE(device.playSoundFile(dir / "bad.wav", false));
}

TEST(NullDeviceOnTheRealClock, KeepsTimeOnItsOwnThread) {
  SystemClock clock;
  NullAudioDevice device(clock, 8000);
  std::atomic<int> finished{0};
  auto stream = device.openStream({8000, 1, 8}, [&](void*) { ++finished; });
  const std::vector<std::uint8_t> data(400, 128);  // 50 ms
  stream->write(data.data(), data.size(), nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (finished == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(stream->playedBytes(), 400u);
}

}  // namespace
}  // namespace platform
