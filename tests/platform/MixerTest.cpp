// The mixer's conversions: sample formats, channels, volume and rate.
#include "platform/core/audio/Mixer.h"
#include "platform/core/audio/Resampler.h"
#include "tests/platform/WaveImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace platform {
namespace {

// The buffer holds frames times the mixer's output channel count, because mix writes that many
// interleaved int16 samples.
std::vector<std::int16_t> mixFrames(Mixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(mixer.outputChannels()));
  mixer.mix(out.data(), frames);
  return out;
}

// Mono input is copied to both output channels. 16-bit input is signed little-endian, so 0x00,0x40
// is 16384. 8-bit input is unsigned with 0x80 as silence and is scaled by 256, so 0xFF gives
// (255-128)*256 = 32512 and 0x00 gives -32768.
TEST(Mixer, ConvertsEverySampleFormatAtTheSameRate) {
  struct Case {
    const char* name;
    PcmFormat format;
    std::vector<std::uint8_t> bytes;       // two frames
    std::vector<std::int16_t> expected;  // two stereo output frames
  };
  const Case cases[] = {
      {"16-bit mono", {44100, 1, 16}, {0x00, 0x40, 0x00, 0x80}, {16384, 16384, -32768, -32768}},
      {"16-bit stereo", {44100, 2, 16}, {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}, {1, -1, 32767, -32768}},
      {"8-bit mono", {44100, 1, 8}, {0x80, 0xFF}, {0, 0, 32512, 32512}},
      {"8-bit stereo", {44100, 2, 8}, {0x00, 0xC0, 0x80, 0x40}, {-32768, 16384, 0, -16384}},
  };
  for (const auto& c : cases) {
    Mixer mixer(44100, 2);
    auto stream = mixer.openStream(c.format, nullptr);
    ASSERT_TRUE(stream) << c.name;
    ASSERT_TRUE(stream->write(c.bytes.data(), c.bytes.size(), nullptr));
    // Three frames are mixed though only two were written, so the third shows what an exhausted
    // stream contributes.
    const auto out = mixFrames(mixer, 3);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 4), c.expected) << c.name;
    // out[4] is the left sample of the third output frame.
    EXPECT_EQ(out[4], 0) << c.name << ": silence after the data";
    // playedBytes counts input bytes consumed, not output samples, so once everything is mixed it
    // equals the bytes written.
    EXPECT_EQ(stream->playedBytes(), c.bytes.size()) << c.name;
  }
}

// Three bytes leave the right sample of the stereo frame one byte short. The mixer must hold that
// byte until the second write supplies the high byte, giving left 0x0010 = 16 and right 0x0020 =
// 32.
TEST(Mixer, AFrameSplitAcrossBuffersIsJoined) {
  Mixer mixer(44100, 2);
  auto stream = mixer.openStream({44100, 2, 16}, nullptr);
  const std::uint8_t first[] = {0x10, 0x00, 0x20};
  const std::uint8_t second[] = {0x00};
  stream->write(first, sizeof first, nullptr);
  stream->write(second, sizeof second, nullptr);
  const auto out = mixFrames(mixer, 1);
  EXPECT_EQ(out, (std::vector<std::int16_t>{16, 32}));
}

TEST(Mixer, VolumeScalesEachChannelAndTheSumIsClipped) {
  Mixer mixer(22050, 2);
  const std::vector<std::uint8_t> loud = {0x00, 0x60, 0x00, 0x60};  // 24576, two mono frames
  auto a = mixer.openStream({22050, 1, 16}, nullptr);
  auto b = mixer.openStream({22050, 1, 16}, nullptr);
  // The 32-bit volume holds the left gain in its low 16 bits and the right gain in its high 16
  // bits. A left gain of 0x8000 out of 0xFFFF scales 24576 to about 12288, hence the tolerance of
  // 1.
  a->setVolume(0xFFFF8000);  // left half, right full
  EXPECT_EQ(a->volume(), 0xFFFF8000u);
  // Only the first mono frame (two bytes) is written, so this mix consumes it and b, still empty,
  // adds nothing.
  a->write(loud.data(), 2, nullptr);
  const auto halfLeft = mixFrames(mixer, 1);
  EXPECT_NEAR(halfLeft[0], 12288, 1);
  EXPECT_EQ(halfLeft[1], 24576);

  // At full volume a and b each add 24576 to the same frame, and the sum of 49152 exceeds int16,
  // so both channels clip to 32767.
  a->setVolume(0xFFFFFFFF);
  a->write(loud.data() + 2, 2, nullptr);
  b->write(loud.data() + 2, 2, nullptr);
  const auto sum = mixFrames(mixer, 1);
  EXPECT_EQ(sum[0], 32767);  // 49152 clipped
  EXPECT_EQ(sum[1], 32767);
}

// Stereo input folded into one output channel is averaged, so (4096 + 12288) / 2 gives 8192.
TEST(Mixer, AMonoOutputAveragesTheChannels) {
  Mixer mixer(8000, 1);
  auto stream = mixer.openStream({8000, 2, 16}, nullptr);
  const std::vector<std::uint8_t> frame = {0x00, 0x10, 0x00, 0x30};  // 4096, 12288
  stream->write(frame.data(), frame.size(), nullptr);
  EXPECT_EQ(mixFrames(mixer, 1), std::vector<std::int16_t>{8192});
}

// Muting zeroes the output while the stream is still consumed, so unmuting resumes further into
// the data. The master gain then scales the samples, so 16384 * 0.5 gives 8192.
TEST(Mixer, MasterGainScalesMuteSilencesAndUnmutingRestores) {
  Mixer mixer(8000, 2);
  auto stream = mixer.openStream({8000, 1, 16}, nullptr);
  const std::vector<std::uint8_t> frames = {0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40};  // 16384 x4
  stream->write(frames.data(), frames.size(), nullptr);

  mixer.setMuted(true);
  EXPECT_TRUE(mixer.isMuted());
  EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{0, 0}));
  // One mono 16-bit frame is two bytes.
  EXPECT_EQ(stream->playedBytes(), 2u) << "a muted voice still advances";

  mixer.setMasterVolume(0.5f);
  EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{0, 0})) << "the volume does not lift the mute";
  mixer.setMuted(false);
  EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{8192, 8192}));
  mixer.setMasterVolume(1.0f);
  EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{16384, 16384}));
}

// Gains below 0 are raised to 0, gains above 1 are lowered to 1, and NaN is kept as 1.
TEST(Mixer, MasterVolumeIsHeldToItsRange) {
  struct Case {
    float given;
    float kept;
  };
  const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {4.0f, 1.0f}, {NAN, 1.0f}};
  for (const auto& c : cases) {
    Mixer mixer(8000, 1);
    mixer.setMasterVolume(c.given);
    EXPECT_EQ(mixer.masterVolume(), c.kept) << c.given;
  }
}

// Three channels, 24-bit samples, a zero rate and zero bits are each refused with badFormat. Once
// kMaxStreams streams are open the next open reports busy, and destroying one of them frees its
// slot.
TEST(Mixer, OpeningAnswersBadFormatAndBusy) {
  Mixer mixer(44100, 2);
  const PcmFormat bad[] = {{44100, 3, 16}, {44100, 2, 24}, {0, 1, 16}, {44100, 1, 0}};
  for (const auto& format : bad) {
    AudioOpenResult result = AudioOpenResult::ok;
    EXPECT_FALSE(mixer.openStream(format, nullptr, &result));
    EXPECT_EQ(result, AudioOpenResult::badFormat);
  }
  std::vector<std::unique_ptr<BufferQueueStream>> streams;
  for (std::size_t i = 0; i < Mixer::kMaxStreams; ++i) streams.push_back(mixer.openStream({22050, 1, 16}, nullptr));
  AudioOpenResult result = AudioOpenResult::ok;
  EXPECT_FALSE(mixer.openStream({22050, 1, 16}, nullptr, &result));
  EXPECT_EQ(result, AudioOpenResult::busy);
  // Dropping the last unique_ptr destroys that stream, which must give its slot back before the
  // next open can succeed.
  streams.pop_back();
  EXPECT_TRUE(mixer.openStream({22050, 1, 16}, nullptr, &result));
  EXPECT_EQ(result, AudioOpenResult::ok);
}

// Power of `signal` at `frequency` (Goertzel), normalised so a full-scale sine gives about 1.
double toneLevel(const std::vector<float>& signal, double frequency, double rate) {
  // w is the tone's angle advance per sample. The recurrence s0 = x + 2cos(w)·s1 − s2 runs over
  // every sample, and the power combines the last two states.
  const double w = 2 * std::numbers::pi * frequency / rate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  for (float x : signal) {
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // For a sine of amplitude A over N samples, sqrt(power) comes to about N·A/2, so multiplying by
  // 2/N gives back A; a 0.5 sine reads about 0.5.
  return std::sqrt(power) * 2 / static_cast<double>(signal.size());
}

// Converts a sine of `frequency` from `from` to `to` Hz and returns the left channel.
std::vector<float> resampleTone(double frequency, int from, int to, std::size_t outputFrames) {
  Resampler resampler(from, to);
  // The input is the output count scaled by the rate ratio plus 64 spare frames, so the resampler
  // can fill every requested frame. For example, 8192 output frames from 11025 to 44100 Hz need
  // 2048 + 64 = 2112 input frames.
  const std::size_t inputFrames = outputFrames * static_cast<std::size_t>(from) / static_cast<std::size_t>(to) + 64;
  std::vector<float> input(inputFrames * 2);
  for (std::size_t i = 0; i < inputFrames; ++i) {
    // Both channels carry the same sine at amplitude 0.5.
    input[i * 2] = input[i * 2 + 1] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / from));
  }
  resampler.push(input.data(), inputFrames);
  std::vector<float> output(outputFrames * 2);
  // With false as the last argument the resampler keeps back the frames its filter still needs, as
  // it does when more input is to come.
  const std::size_t produced = resampler.pull(output.data(), outputFrames, false);
  EXPECT_EQ(produced, outputFrames);
  std::vector<float> left;
  // The first 64 output frames are the filter's start-up and are dropped, and only the left
  // channel is kept.
  for (std::size_t i = 64; i < produced; ++i) left.push_back(output[i * 2]);  // past the filter's start
  return left;
}

// Narration (a sound over a second, played once) lowers the streams to a quarter, gliding there
// rather than jumping, and they come back once it ends; a short click or a looping sound leaves
// them alone.
TEST(Mixer, StreamsDuckUnderNarrationAndComeBackAfterIt) {
  const int rate = 8000;
  // glide is the number of frames kDuckGlideSeconds lasts at 8000 Hz, plus one. Mixing twice that
  // many frames runs past the end of the glide.
  const std::size_t glide = static_cast<std::size_t>(Mixer::kDuckGlideSeconds * rate) + 1;
  struct Case {
    const char* what;
    double seconds;
    bool loop;
    bool ducks;
  } cases[] = {
      {"narration", 1.5, false, true},
      {"a click", 0.1, false, false},
      {"a looping sound", 1.5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(rate, 1);
    auto stream = mixer.openStream({rate, 1, 16}, nullptr);
    // A constant excerpt of 16384 long enough for the whole case.
    const std::vector<std::int16_t> level(static_cast<std::size_t>(rate) * 3, 16384);
    // write takes a byte count, so the count of 16-bit samples is doubled.
    stream->write(level.data(), level.size() * 2, nullptr);
    // Silent speech: what is heard of the stream is the stream alone.
    const std::string speech = testing::samples16(std::vector<std::int16_t>(static_cast<std::size_t>(c.seconds * rate), 0));
    const std::string wave = testing::pcmWave(1, rate, 16, speech);
    ASSERT_TRUE(mixer.playSound(wave.data(), wave.size(), c.loop));
    const std::vector<std::int16_t> first = mixFrames(mixer, glide * 2);
    if (!c.ducks) {
      EXPECT_EQ(first.back(), 16384);
      continue;
    }
    EXPECT_LT(first[0], 16384);
    EXPECT_GT(first[0], 4096) << "no jump: the first frame is barely lowered";
    // 4096 is a quarter of 16384.
    EXPECT_EQ(first.back(), 4096);
    // After the narration the stream glides back to its own level.
    mixFrames(mixer, static_cast<std::size_t>(c.seconds * rate));
    const std::vector<std::int16_t> after = mixFrames(mixer, glide * 2);
    EXPECT_EQ(after.back(), 16384);
  }
}

// Each case converts a 0.5-amplitude tone, and the level at the tone's frequency must stay within
// 0.02 of 0.5. When upsampling, the level at the source rate minus the tone must also fall below
// 0.005, a hundredth of the tone. The downsampling case sets image to 0 and skips that check.
TEST(Resampler, KeepsTheToneAndSuppressesImages) {
  struct Case {
    int from;
    int to;
    double tone;
    double image;  // where a poor converter would leave a mirror of the tone
  };
  const Case cases[] = {
      {11025, 44100, 1000, 11025 - 1000},
      {22050, 44100, 3000, 22050 - 3000},
      {22050, 48000, 5000, 22050 - 5000},
      {48000, 44100, 2000, 0},
  };
  for (const auto& c : cases) {
    const auto out = resampleTone(c.tone, c.from, c.to, 8192);
    EXPECT_NEAR(toneLevel(out, c.tone, c.to), 0.5, 0.02) << c.from << " -> " << c.to;
    if (c.image > 0) {
      EXPECT_LT(toneLevel(out, c.image, c.to), 0.5 * 0.01) << c.from << " -> " << c.to;  // 40 dB down
    }
  }
}

TEST(Resampler, PassesAConstantAtUnitGainAndCountsConsumedFrames) {
  Resampler resampler(22050, 44100);
  const std::vector<float> input(200 * 2, 0.25f);
  resampler.push(input.data(), 200);
  std::vector<float> output(1000 * 2);
  const std::size_t produced = resampler.pull(output.data(), 1000, false);
  // 200 input frames at double the rate would give 400 output frames. The last 8 input frames are
  // held back for the filter, so 2 * 192 = 384 frames come out, and consumedFrames reports 192.
  EXPECT_EQ(produced, 2 * (200 - 8));  // stops short of frames the filter still needs
  // Frames from 20 on are past the filter's start-up, so each should equal the input constant.
  for (std::size_t i = 20; i < produced; ++i) EXPECT_NEAR(output[i * 2], 0.25f, 1e-4) << i;
  EXPECT_EQ(resampler.consumedFrames(), 192u);
  // Passing true marks the input as ended and flushes the held frames: 8 input frames at double
  // rate give the 16 tail frames, and nothing is pending afterwards.
  const std::size_t tail = resampler.pull(output.data(), 1000, true);
  EXPECT_EQ(tail, 16u);
  EXPECT_EQ(resampler.consumedFrames(), 200u);
  EXPECT_EQ(resampler.pendingFrames(), 0u);
}

// Equal rates must pass samples through bit for bit, so the floats are compared for exact
// equality.
TEST(Resampler, EqualRatesPassFramesThroughUntouched) {
  Resampler resampler(44100, 44100);
  const std::vector<float> input = {0.1f, -0.2f, 0.3f, -0.4f};
  resampler.push(input.data(), 2);
  std::vector<float> output(4);
  EXPECT_EQ(resampler.pull(output.data(), 2, false), 2u);
  EXPECT_EQ(output, input);
}

}  // namespace
}  // namespace platform
