// The player end to end with a fake device: formats, what reaches the device, silent play,
// busy and hanging devices, stop, close, loop and seek.
#include "FakeAudioDevice.h"
#include "MpegTestSupport.h"

#include "framework/media/mpeg/MpegPlayer.h"
#include "framework/media/mpeg/WaveOutput.h"
#include "platform/core/time/ManualClock.h"
#include "platform/core/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

using namespace media;
using namespace mpegtest;
using namespace std::chrono_literals;

namespace {

// Writes the given bytes to a uniquely named file in the temporary directory and removes the file
// when destroyed.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes) {
    // The process id and a shared counter keep the names distinct across processes and within one
    // run.
    static std::atomic<int> counter{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("mpeg-player-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".mp2"))
                .string();
    writeFile(path_, bytes);
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class MpegPlayerTest : public testing::Test {
 protected:
  // Plays up to the duration without looping, then waits until the worker leaves the playing
  // state; false means the ten-second bound of waitUntil ran out.
  bool playToTheEnd(MpegPlayer& player) {
    player.play(player.information(MpegInfo::duration), false);
    return waitUntil([&] { return player.threadState() != MpegThreadState::playing; });
  }

  FakeAudioDevice device;
  // A manual clock only moves when a test advances it, so any time-driven step of the player waits
  // on the test.
  platform::ManualClock clock;
};

TEST_F(MpegPlayerTest, QualityDividesTheDeviceRate) {
  struct Case {
    int quality;
    int rate;
  };
  // 44100 Hz stereo; quality 3 is no divisor and plays at half, anything outside 1 to 4 at a
  // quarter.
  const Case cases[] = {{1, 44100}, {2, 22050}, {4, 11025}, {3, 22050}, {0, 11025}, {9, 11025}};
  const Bytes bits = readFile(testdata("l2-fl11.bit"));
  for (const Case& c : cases) {
    // A fresh device for each case keeps formats() and written() to this run alone.
    FakeAudioDevice fresh;
    MpegPlayer player(fresh, clock);
    const platform::Status opened = player.open(testdata("l2-fl11.bit"), c.quality, 2, true);
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(playToTheEnd(player));
    ASSERT_EQ(fresh.formats().size(), 1u);
    EXPECT_EQ(fresh.formats()[0].sampleRate, c.rate) << "quality " << c.quality;
    EXPECT_EQ(fresh.formats()[0].channels, 2);
    // The reference decode uses the divisor shown by the device rate, not the raw quality: quality
    // 3 gives 44100 / 22050 = 2, and quality 0 or 9 gives 4.
    const int divisor = 44100 / c.rate;
    EXPECT_EQ(fresh.written(), decodeAll(bits, MpegDecoder::configWord(2, divisor, true)).pcm) << "quality " << c.quality;
    // Playing to the end leaves the position exactly at the duration.
    EXPECT_EQ(player.information(MpegInfo::position), player.information(MpegInfo::duration));
  }
}

TEST_F(MpegPlayerTest, MonoClipPlaysThroughOneChannel) {
  MpegPlayer player(device, clock);
  // Two channels are asked for, yet the device gets a one-channel format because the clip is mono,
  // so the reference is decoded as one channel.
  ASSERT_TRUE(player.open(testdata("l2-fl13.bit"), 1, 2, true));
  ASSERT_TRUE(playToTheEnd(player));
  ASSERT_EQ(device.formats().size(), 1u);
  EXPECT_EQ(device.formats()[0].channels, 1);
  EXPECT_EQ(device.written(), decodeAll(readFile(testdata("l2-fl13.bit")), MpegDecoder::configWord(1, 1, true)).pcm);
}

TEST_F(MpegPlayerTest, OutputFormatsReachTheDeviceIntact) {
  struct Case {
    const char* clip;
    int channels;
    bool sixteenBit;
    int quality;
  };
  // Each case compares the device's bytes with a whole-stream decode under the same channels,
  // divisor and sample width, so any reformatting on the way to the device shows as a mismatch.
  const Case cases[] = {
      {"l2-fl16.bit", 1, true, 1},   // stereo mixed to one channel
      {"l1-fl7.bit", 2, false, 1},   // 8-bit, Layer I: three frames a buffer
      {"l1-fl5.bit", 1, true, 4},    // Layer I at a quarter, twelve frames a buffer
      {"l2-test32.bit", 2, true, 2}, // MPEG-2 lower sampling frequency
  };
  for (const Case& c : cases) {
    FakeAudioDevice fresh;
    MpegPlayer player(fresh, clock);
    ASSERT_TRUE(player.open(testdata(c.clip), c.quality, c.channels, c.sixteenBit)) << c.clip;
    ASSERT_TRUE(playToTheEnd(player)) << c.clip;
    // The sample width of the device format follows the sixteenBit flag passed to open.
    EXPECT_EQ(fresh.formats()[0].bitsPerSample, c.sixteenBit ? 16 : 8) << c.clip;
    EXPECT_EQ(fresh.written(), decodeAll(readFile(testdata(c.clip)), MpegDecoder::configWord(c.channels, c.quality, c.sixteenBit)).pcm)
        << c.clip;
  }
}

TEST_F(MpegPlayerTest, SystemStreamPlaysLikeItsAudio) {
  const Bytes bits = readFile(testdata("l2-fl10.bit"));
  // The audio is split into 500-byte packets with a video packet after each one, so frames
  // straddle packets and the reader must skip the foreign packets by their length.
  const TempFile system(writeSystemStream(bits, {.payloadPerPacket = 500, .videoPackets = true}));
  MpegPlayer player(device, clock);
  const platform::Status opened = player.open(system.path(), 1, 2, true);
  ASSERT_TRUE(opened) << opened.error();
  // The system header lists a video stream when videoPackets is set, and that is what makes the
  // kind audioVideo.
  EXPECT_EQ(player.information(MpegInfo::streamKind), std::uint32_t(MpegStreamKind::audioVideo));
  ASSERT_TRUE(playToTheEnd(player));
  // The demultiplexed audio must decode to exactly the bare stream's PCM.
  EXPECT_EQ(device.written(), decodeAll(bits, MpegDecoder::configWord(2, 1, true)).pcm);
}

TEST_F(MpegPlayerTest, AnswersInformation) {
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl12.bit"), 2, 2, true));
  EXPECT_EQ(player.information(MpegInfo::bitrate), 192000u);
  EXPECT_EQ(player.information(MpegInfo::sampleRate), 48000u);
  EXPECT_EQ(player.information(MpegInfo::layer), 2u);
  EXPECT_EQ(player.information(MpegInfo::streamKind), std::uint32_t(MpegStreamKind::audio));
  // The clip is 49 Layer II frames at 48000 Hz, each lasting 1152 × 90000 / 48000 = 2160 ticks.
  EXPECT_EQ(player.information(MpegInfo::duration), 49u * 2160u);
  EXPECT_EQ(player.information(MpegInfo::openState), std::uint32_t(MpegOpenState::open));
  EXPECT_EQ(player.information(MpegInfo::threadState), std::uint32_t(MpegThreadState::idle));
  EXPECT_EQ(player.information(MpegInfo::position), 0u);
  EXPECT_EQ(player.information(MpegInfo::volume), 0u);  // no device before playing
}

TEST_F(MpegPlayerTest, SoundOffInTheSettingsPlaysSilentlyToTheClipsEnd) {
  MpegPlayerSettings settings;
  // Quality 0 in the settings turns the sound off, so no device open is ever attempted.
  settings.quality = 0;
  MpegPlayer player(device, clock, settings);
  ASSERT_TRUE(player.open(testdata("l2-fl11.bit"), 1, 2, true));
  const std::uint32_t duration = player.information(MpegInfo::duration);  // 1.28 s
  player.play(duration, false);
  // Time is the clock's: the clip cannot end before the clock has passed its length.
  for (std::uint32_t ms = 100; ms < duration / 90; ms += 100) {
    clock.advance(100);
    std::this_thread::sleep_for(20ms);  // the worker steps every 10 ms
    // The loop stops short of duration / 90 ms, so the clip must still be playing after every
    // step.
    EXPECT_EQ(player.threadState(), MpegThreadState::playing) << "at " << ms << " ms";
  }
  // (A worker slow to start its clock needs a little more.)
  ASSERT_TRUE(waitUntil([&] {
    clock.advance(10);
    return player.threadState() != MpegThreadState::playing;
  }));
  // Silent play still counts the position up to the full duration.
  EXPECT_EQ(player.information(MpegInfo::position), duration);
  EXPECT_EQ(device.openAttempts(), 0);
  EXPECT_EQ(player.information(MpegInfo::volume), 0u);
}

TEST_F(MpegPlayerTest, BusyDeviceIsRetriedForASecondThenTheClipPlaysSilently) {
  // With -1 the device refuses every open in this test, as opens() is still 0 at the end.
  device.setBusy(-1);
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl11.bit"), 1, 2, true));
  const std::uint32_t duration = player.information(MpegInfo::duration);
  player.play(duration, false);
  // At least three retries happen before any clock time passes, and the clip is still playing.
  ASSERT_TRUE(waitUntil([&] { return device.openAttempts() >= 3; }));
  EXPECT_EQ(player.threadState(), MpegThreadState::playing);
  // After 999 ms on the clock the retry window is still open, so the attempt count keeps growing.
  clock.advance(999);
  const int attempts = device.openAttempts();
  ASSERT_TRUE(waitUntil([&] { return device.openAttempts() > attempts; }));  // still trying
  // The last millisecond closes the window, and after it the attempt count must hold still across
  // 30 ms.
  clock.advance(1);
  // Now silent, keeping time with the clock.
  ASSERT_TRUE(waitUntil([&] {
    const int before = device.openAttempts();
    std::this_thread::sleep_for(30ms);
    return device.openAttempts() == before;
  }));
  EXPECT_EQ(player.threadState(), MpegThreadState::playing);
  // From here the silent clip ends only as the clock is advanced past its length.
  ASSERT_TRUE(waitUntil([&] {
    clock.advance(10);
    return player.threadState() != MpegThreadState::playing;
  }));
  EXPECT_EQ(device.opens(), 0);
  EXPECT_EQ(player.information(MpegInfo::position), duration);
}

TEST_F(MpegPlayerTest, StopWhileRetryingABusyDeviceKeepsTheSoundForTheNextPlay) {
  device.setBusy(-1);
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl13.bit"), 1, 1, true));
  player.play(player.information(MpegInfo::duration), false);
  ASSERT_TRUE(waitUntil([&] { return device.openAttempts() >= 2; }));
  // Stop succeeds during the retries and must not spoil the next play.
  EXPECT_TRUE(player.stop());
  device.setBusy(0);
  // Once the device is free, the next play opens it exactly once and sends the whole clip.
  ASSERT_TRUE(playToTheEnd(player));
  EXPECT_EQ(device.opens(), 1);
  EXPECT_EQ(device.written(), decodeAll(readFile(testdata("l2-fl13.bit")), MpegDecoder::configWord(1, 1, true)).pcm);
}

TEST_F(MpegPlayerTest, DeviceBusyForAWhileStillPlaysWithSound) {
  // Three refusals and then success make four attempts, and the full decode still reaches the
  // device.
  device.setBusy(3);
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl11.bit"), 2, 2, true));
  ASSERT_TRUE(playToTheEnd(player));
  EXPECT_EQ(device.openAttempts(), 4);
  EXPECT_EQ(device.written(), decodeAll(readFile(testdata("l2-fl11.bit")), MpegDecoder::configWord(2, 2, true)).pcm);
}

TEST_F(MpegPlayerTest, FrameFailingItsCheckIsSkippedAndPlayGoesOn) {
  Bytes bits = readFile(testdata("l1-fl6.bit"));  // Layer I with CRC, 44100 Hz stereo
  const auto offsets = frameOffsets(bits);
  // Flipping a low bit of byte 7 of frame 20, past its header and check word, makes that one frame
  // fail its check.
  bits[offsets[20] + 7] ^= 0x01;
  const TempFile clip(bits);
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(clip.path(), 1, 2, true));
  ASSERT_TRUE(playToTheEnd(player));
  EXPECT_EQ(device.written().size(), (offsets.size() - 1) * 384 * 4);
  // The position still reaches the duration, so the skipped frame's time is counted.
  EXPECT_EQ(player.information(MpegInfo::position), player.information(MpegInfo::duration));
}

TEST_F(MpegPlayerTest, StopsAndPlaysOnFromTheCallingThread) {
  // With manual consumption the fake device keeps its buffers queued until playAll is called.
  FakeAudioDevice manual(FakeAudioDevice::Consumption::manual);
  MpegPlayer player(manual, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl16.bit"), 1, 2, true));
  const std::uint32_t duration = player.information(MpegInfo::duration);
  player.play(duration, false);
  EXPECT_EQ(player.threadState(), MpegThreadState::playing);
  // Twelve buffers are queued (full bandwidth stereo); the device plays them when told.
  ASSERT_TRUE(waitUntil([&] { return manual.written().size() >= 12 * 4608; }));
  manual.playAll();
  // Twelve Layer II frames at 48000 Hz last 12 × 2160 ticks, and the position only moves once the
  // device plays the buffers.
  ASSERT_TRUE(waitUntil([&] { return player.information(MpegInfo::position) >= 12 * 2160; }));
  // Stop returns to idle from the calling thread, keeps the position reached and leaves no open
  // stream.
  EXPECT_TRUE(player.stop());
  EXPECT_EQ(player.threadState(), MpegThreadState::idle);
  const std::uint32_t stoppedAt = player.information(MpegInfo::position);
  EXPECT_GE(stoppedAt, 12u * 2160u);
  EXPECT_LT(stoppedAt, duration);
  EXPECT_EQ(manual.liveStreams(), 0);

  // Playing on starts where the sound stopped and runs to the end.
  player.play(duration, false);
  // Each poll plays whatever is queued, so the second run can drain to the end.
  ASSERT_TRUE(waitUntil([&] {
    manual.playAll();
    return player.threadState() != MpegThreadState::playing;
  }));
  EXPECT_EQ(player.information(MpegInfo::position), duration);
  player.close();
  EXPECT_FALSE(player.isOpen());
  // liveWorkers counts across all players, and it must be 0 after close.
  EXPECT_EQ(MpegPlayer::liveWorkers(), 0);
}

TEST_F(MpegPlayerTest, PauseHoldsTheSoundAndPlayResumesIt) {
  FakeAudioDevice manual(FakeAudioDevice::Consumption::manual);
  MpegPlayer player(manual, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl13.bit"), 1, 1, true));
  const std::uint32_t duration = player.information(MpegInfo::duration);
  player.pause();  // not playing: nothing to pause
  EXPECT_EQ(player.threadState(), MpegThreadState::idle);
  player.play(duration, false);
  // Waits until the stream is open and something is queued before pausing.
  ASSERT_TRUE(waitUntil([&] { return manual.opens() == 1 && !manual.written().empty(); }));
  player.pause();
  EXPECT_EQ(player.threadState(), MpegThreadState::paused);
  manual.playAll();  // a paused stream plays nothing
  std::this_thread::sleep_for(30ms);
  // Nothing was played, so the position is still 0.
  EXPECT_EQ(player.information(MpegInfo::position), 0u);
  EXPECT_EQ(player.threadState(), MpegThreadState::paused);

  player.play(duration, false);  // resumes (the worker turns "resume" into "playing")
  // Right after play the state may still be resume until the worker picks it up.
  EXPECT_TRUE(player.threadState() == MpegThreadState::resume || player.threadState() == MpegThreadState::playing);
  ASSERT_TRUE(waitUntil([&] {
    manual.playAll();
    return player.threadState() != MpegThreadState::playing && player.threadState() != MpegThreadState::resume;
  }));
  // Resuming reuses the open stream instead of opening a second one, and every byte of the clip is
  // written once.
  EXPECT_EQ(manual.opens(), 1);
  EXPECT_EQ(player.information(MpegInfo::position), duration);
  EXPECT_EQ(manual.written(), decodeAll(readFile(testdata("l2-fl13.bit")), MpegDecoder::configWord(1, 1, true)).pcm);
}

TEST_F(MpegPlayerTest, LoopStartsTheClipAgain) {
  // The open below asks for quality 2 and one channel, so the reference decode uses one channel
  // and divisor 2.
  const Bytes clip = decodeAll(readFile(testdata("l2-fl13.bit")), MpegDecoder::configWord(1, 2, true)).pcm;
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl13.bit"), 2, 1, true));
  player.play(player.information(MpegInfo::duration), true);
  // Two full copies written means the clip restarted at least once with looping on.
  ASSERT_TRUE(waitUntil([&] { return device.written().size() >= 2 * clip.size(); }));
  EXPECT_EQ(player.threadState(), MpegThreadState::playing);
  EXPECT_TRUE(player.stop());
  const Bytes written = device.written();
  // Both the first and the second copy must match the reference from its first byte.
  EXPECT_TRUE(std::equal(clip.begin(), clip.end(), written.begin()));
  EXPECT_TRUE(std::equal(clip.begin(), clip.end(), written.begin() + std::ptrdiff_t(clip.size())));
}

TEST_F(MpegPlayerTest, SeekPlaysFromTheFrameReached) {
  const Bytes bits = readFile(testdata("l2-fl12.bit"));
  const auto offsets = frameOffsets(bits);
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl12.bit"), 1, 2, true));
  // A target 100 ticks past the start of frame 20 rounds down to frame 20 itself, for both
  // position and start position.
  ASSERT_TRUE(player.seek(20 * 2160 + 100));
  EXPECT_EQ(player.information(MpegInfo::position), 20u * 2160u);
  EXPECT_EQ(player.information(MpegInfo::startPosition), 20u * 2160u);
  ASSERT_TRUE(playToTheEnd(player));
  // The expected output is the decode of the stream from frame 20's offset to its end.
  const Bytes rest(bits.begin() + std::ptrdiff_t(offsets[20]), bits.end());
  EXPECT_EQ(device.written(), decodeAll(rest, MpegDecoder::configWord(2, 1, true)).pcm);
}

TEST_F(MpegPlayerTest, OpenFailureNamesTheFileAndLeavesNoThread) {
  MpegPlayer player(device, clock);
  // The error text must contain the path that failed to open.
  const platform::Status missing = player.open("/nonexistent/excerpt.mp2", 1, 2, true);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/excerpt.mp2"), std::string::npos);
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(MpegPlayer::liveWorkers(), 0);
  // These bytes hold no MPEG audio frame, so open fails with a message saying so.
  const TempFile notAudio(Bytes{0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0, 0x14, 0x02, 0xCE, 0xE0, 0xFF});
  const platform::Status video = player.open(notAudio.path(), 1, 2, true);
  EXPECT_FALSE(video);
  EXPECT_NE(video.error().find("no MPEG audio"), std::string::npos);
}

TEST_F(MpegPlayerTest, WaitsAreBoundedWhenTheDeviceHangs) {
  // Short stop and close waits keep the hang quick to test, and once blockWrites is called the
  // device blocks every write.
  MpegPlayerTiming timing;
  timing.stopWait = 100ms;
  timing.closeWait = 100ms;
  const int abandonedBefore = MpegPlayer::abandonedWorkers();
  {
    // The player is scoped so that it is destroyed while its worker is still stuck in the device.
    MpegPlayer player(device, clock, {}, true, timing);
    ASSERT_TRUE(player.open(testdata("l2-fl10.bit"), 1, 2, true));
    device.blockWrites();
    player.play(player.information(MpegInfo::duration), false);
    ASSERT_TRUE(waitUntil([&] { return device.opens() == 1; }));
    EXPECT_FALSE(player.stop());  // the worker hangs in the device
    player.close();               // gives up on it after the bound
    EXPECT_FALSE(player.isOpen());
    // Close counts the stuck worker as abandoned instead of waiting on it any longer.
    EXPECT_EQ(MpegPlayer::abandonedWorkers(), abandonedBefore + 1);
  }
  // When the device comes back, the abandoned worker notices it was told to quit and ends.
  device.release();
  // After release the abandoned worker ends and its stream closes, even though its player is gone.
  EXPECT_TRUE(waitUntil([] { return MpegPlayer::liveWorkers() == 0; }));
  EXPECT_TRUE(waitUntil([&] { return device.liveStreams() == 0; }));
}

// With the platform's null device the sound is consumed in step with the clock: the clip lasts
// as long on the clock as it does in sound, and every sample reaches the mixer.
TEST(MpegPlayerOnTheNullDevice, PlaysInStepWithTheClock) {
  platform::ManualClock clock;
  platform::NullAudioDevice device(clock, 44100, 2);
  std::atomic<std::size_t> heard{0};
  // The tap counts nonzero interleaved samples, two per stereo frame, to show that real sound
  // reached the mixer.
  device.setTap([&](const std::int16_t* samples, std::size_t frames) {
    for (std::size_t i = 0; i < frames * 2; ++i) heard += samples[i] != 0;
  });
  MpegPlayer player(device, clock);
  ASSERT_TRUE(player.open(testdata("l2-fl11.bit"), 2, 2, true));
  const std::uint32_t duration = player.information(MpegInfo::duration);
  player.play(duration, false);
  // The clock moves 20 ms per poll, and the bound is 60 s because the null device paces its
  // consumption on this clock.
  ASSERT_TRUE(waitUntil([&] {
    clock.advance(20);
    return player.threadState() != MpegThreadState::playing;
  }, 60s));
  // duration / 90 is the clip length in milliseconds, so the clip cannot end before the clock has
  // covered it.
  EXPECT_GE(clock.nowMs(), duration / 90);
  EXPECT_EQ(player.information(MpegInfo::position), duration);
  EXPECT_GT(heard.load(), 0u);
  player.close();
}

// The output's buffering by layer, bandwidth and channels.
TEST(WaveOutput, QueueDepthAndFramesPerBuffer) {
  struct Case {
    const char* clip;
    int channels, quality;
    int depth, framesPerBuffer, rate;
  };
  const Case cases[] = {
      {"l2-fl11.bit", 2, 1, 12, 1, 44100}, {"l2-fl11.bit", 2, 2, 6, 2, 22050}, {"l2-fl11.bit", 2, 4, 6, 4, 11025},
      {"l2-fl11.bit", 1, 1, 6, 2, 44100},  {"l2-fl11.bit", 1, 4, 6, 4, 11025}, {"l1-fl6.bit", 2, 1, 12, 3, 44100},
      {"l1-fl6.bit", 1, 2, 6, 12, 22050},  {"l1-fl6.bit", 1, 4, 6, 12, 11025},
  };
  FakeAudioDevice device;
  for (const Case& c : cases) {
    MpegClipReader reader;
    ASSERT_TRUE(reader.open(testdata(c.clip)));
    WaveOutput output(device);
    ASSERT_TRUE(output.configure(reader.streamInfo(), c.channels, true, c.quality, false));
    EXPECT_EQ(output.queueDepth(), c.depth) << c.clip << " " << c.channels << " " << c.quality;
    EXPECT_EQ(output.framesPerBuffer(), c.framesPerBuffer) << c.clip << " " << c.channels << " " << c.quality;
    EXPECT_EQ(output.format().sampleRate, c.rate);
    EXPECT_EQ(output.format().channels, c.channels);
  }
}

}  // namespace
