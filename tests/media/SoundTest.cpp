/*
 * Tests the runtime's sound objects. waveImage builds RIFF WAVE images in memory, and these are
 * loaded from memory or from files. The sounds are then played while the fixture's advance moves
 * time. Each test checks the playing state, the position, and the "ended" or "aborted" pair events
 * that are queued. Only one sound may play at a time, a length argument counts samples at 22050
 * per second whatever the clip's rate, and bad files come back nil with their error recorded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/media/Sound.h"
#include "framework/object/Buffer.h"
#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Runtime.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// A RIFF WAVE image: PCM at `rate`, `frames` frames of silence, with an extra chunk before
// "data" that the reader must skip (`listBytes` long).
std::string waveImage(int rate, int channels, int bits, int frames, int formatTag = 1, int samplesPerBlock = 0,
                      std::uint32_t listBytes = 3) {
  // Appends v as n little-endian bytes.
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  int blockAlign = channels * bits / 8;
  // For format tag 17 the image uses 256-byte blocks per channel.
  if (formatTag == 17) blockAlign = 256 * channels;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * (formatTag == 17 ? 1 : blockAlign);
  // Tag 17 data is whole blocks: 2034 mono frames at 1017 per block is 2 × 256 = 512 bytes.
  if (formatTag == 17) dataBytes = static_cast<std::uint32_t>(frames / samplesPerBlock) * blockAlign * channels;
  std::string fmt;
  le(fmt, static_cast<std::uint32_t>(formatTag), 2);
  le(fmt, static_cast<std::uint32_t>(channels), 2);
  le(fmt, static_cast<std::uint32_t>(rate), 4);
  // The average bytes per second are rate × blockAlign.
  le(fmt, static_cast<std::uint32_t>(rate * blockAlign), 4);
  le(fmt, static_cast<std::uint32_t>(blockAlign), 2);
  le(fmt, static_cast<std::uint32_t>(bits), 2);
  if (formatTag == 17) {
    // Tag 17 adds a two-byte extra size of 2, followed by the samples per block.
    le(fmt, 2, 2);
    le(fmt, static_cast<std::uint32_t>(samplesPerBlock), 2);
  }
  std::string body = "WAVEfmt ";
  le(body, static_cast<std::uint32_t>(fmt.size()), 4);
  body += fmt;
  // The filler chunk sits between fmt and data, so the reader must skip a chunk it does not use.
  body += "LIST";
  le(body, listBytes, 4);
  body += std::string(listBytes, 'x');
  if (listBytes & 1) body += '\0';  // pad byte of the odd chunk
  body += "data";
  le(body, dataBytes, 4);
  body += std::string(dataBytes, '\0');
  std::string image = "RIFF";
  // The RIFF size counts everything after the size field, starting with "WAVE".
  le(image, static_cast<std::uint32_t>(body.size()), 4);
  return image + body;
}

class SoundTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    install(app_);
    makeLayers();
  }
  // Builds a mono 16-bit clip of `frames` silent frames at `rate` and loads it from memory as
  // "wav".
  Value sound(int rate, int frames) {
    std::string image = waveImage(rate, 1, 16, frames);
    return kivSoundObject::fromMemory(bufferFromBytes(image.data(), image.size()), "wav");
  }
  // The sound events queued so far, as "ended" or "aborted".
  std::vector<std::string> soundEvents() {
    std::vector<std::string> seen;
    for (;;) {
      // A zero wait returns at once, so the loop stops at the first call that yields no pair
      // event; each pair's list holds the sound first and the event name second.
      kivEvent e = nextEvent(KIV_EVENT_PAIR, 0);
      if (e.kind != KIV_EVENT_PAIR) return seen;
      seen.emplace_back(stringView(asList(e.value1)->get(1)));
    }
  }
  kivApplication app_;
};

TEST_F(SoundTest, ASoundPlaysForItsLengthThenEnds) {
  Value s = sound(22050, 22050);  // one second
  ASSERT_EQ(s.type(), KIV_SOUND_TYPE);
  EXPECT_EQ(s.as<kivSoundObject>()->durationMs(), 1000);
  EXPECT_TRUE(kivPlay(s));
  EXPECT_TRUE(kivIsPlaying(s));
  advance(999);
  EXPECT_TRUE(kivIsPlaying(s));
  // 999 ms at 22050 Hz is frame 22027 after integer division.
  EXPECT_EQ(s.as<kivSoundObject>()->position(), 999 * 22050 / 1000);
  advance(1);
  EXPECT_FALSE(kivIsPlaying(s));
  EXPECT_EQ(soundEvents(), std::vector<std::string>{"ended"});
  // Once the sound has ended its position reads -1.
  EXPECT_EQ(s.as<kivSoundObject>()->position(), -1);
}

TEST_F(SoundTest, TheEventLoopNoticesTheEndWhileItWaits) {
  Value s = sound(11025, 5512);  // half a second
  EXPECT_TRUE(kivPlay(s));
  std::uint32_t started = kivNow();
  // A wait of -1 blocks until an event arrives; its time is 499 ms after the start because 5512
  // frames at 11025 Hz is just under half a second.
  kivEvent e = nextEvent(KIV_EVENT_ANY, -1);
  ASSERT_EQ(e.kind, KIV_EVENT_PAIR);
  EXPECT_EQ(asList(e.value1)->get(0).object(), s.object());
  EXPECT_EQ(stringView(asList(e.value1)->get(1)), "ended");
  EXPECT_EQ(e.time - started, 499u);
}

TEST_F(SoundTest, StoppingPostsAbortedAndOnlyOneSoundPlays) {
  Value a = sound(22050, 22050), b = sound(22050, 22050);
  EXPECT_TRUE(kivPlay(a));
  EXPECT_FALSE(kivPlay(b));  // refused while another plays
  EXPECT_FALSE(kivIsPlaying(b));
  kivStop(b);                // not the playing one: nothing
  kivStop(a);
  EXPECT_FALSE(kivIsPlaying(a));
  EXPECT_EQ(soundEvents(), std::vector<std::string>{"aborted"});
  EXPECT_FALSE(kivPlay(b, 100));  // a start other than 0 plays nothing
}

TEST_F(SoundTest, LoopingNeverEndsByItself) {
  Value s = sound(22050, 2205);
  EXPECT_TRUE(s.as<kivSoundObject>()->playLooped());
  // A minute of time does not end a looped sound or queue any event.
  advance(60000);
  EXPECT_TRUE(kivIsPlaying(s));
  EXPECT_TRUE(soundEvents().empty());
  stopCurrentSound();
  EXPECT_EQ(soundEvents(), std::vector<std::string>{"aborted"});
}

TEST_F(SoundTest, ALengthCountsSamplesAt22050) {
  Value s = sound(44100, 44100 * 5);  // five seconds long
  // A length of 22050 means one second, even though this clip runs for five seconds at 44100 Hz.
  EXPECT_TRUE(kivPlay(s, 0, 22050));
  advance(999);
  EXPECT_TRUE(kivIsPlaying(s));
  advance(1);
  EXPECT_FALSE(kivIsPlaying(s));
}

TEST_F(SoundTest, LengthsOfTheFormats) {
  struct Case {
    std::string image;
    KIVINT frames;
  } cases[] = {
      {waveImage(22050, 2, 16, 1000), 1000},
      {waveImage(8000, 1, 8, 800), 800},
      {waveImage(22050, 1, 4, 2034, 17, 1017), 2034},
  };
  for (const Case& c : cases) {
    Value s = kivSoundObject::fromMemory(bufferFromBytes(c.image.data(), c.image.size()), "WAV");
    ASSERT_EQ(s.type(), KIV_SOUND_TYPE);
    // The tag 17 case holds two blocks of 1017 frames each, 2034 in all.
    EXPECT_EQ(s.as<kivSoundObject>()->frames(), c.frames);
  }
}

TEST_F(SoundTest, BadSoundsAreReported) {
  ErrorRecorder errors;
  // The mp3 extension is refused with an "Unsupported sound type" error.
  EXPECT_TRUE(kivSoundObject::fromFile(path("clip.mp3")).isNil());
  EXPECT_EQ(errors.take(), "Unsupported sound type: mp3");
  std::string image = waveImage(22050, 1, 16, 100);
  // An "aiff" type yields nil without recording an error.
  EXPECT_TRUE(kivSoundObject::fromMemory(bufferFromBytes(image.data(), image.size()), "aiff").isNil());
  EXPECT_TRUE(errors.empty());
  std::string cut = image.substr(0, 40);  // ends inside the chunks before "data"
  EXPECT_TRUE(kivSoundObject::fromMemory(bufferFromBytes(cut.data(), cut.size()), "wav").isNil());
  EXPECT_EQ(errors.take(), "Not a valid sound file");
  // A file that starts with RIFX rather than RIFF is not read as a sound.
  write("noise.wav", "RIFX not a wave file at all");
  EXPECT_TRUE(kivSoundObject::fromFile(path("noise.wav")).isNil());
  EXPECT_EQ(errors.take(), "Not a valid sound file");
  write("ok.wav", image);
  EXPECT_EQ(kivSoundObject::fromFile(path("ok.wav")).type(), KIV_SOUND_TYPE);
}

// Audio tools often put a long LIST or JUNK chunk before the samples.
TEST_F(SoundTest, AFileWhoseSamplesBeginFarIntoItIsRead) {
  ErrorRecorder errors;
  // 4093 is odd and adds a pad byte, and 100001 pushes the samples far beyond 4096 bytes.
  for (std::uint32_t listBytes : {4093u, 4096u, 100001u}) {
    write("tagged.wav", waveImage(22050, 2, 16, 2205, 1, 0, listBytes));
    Value s = kivSoundObject::fromFile(path("tagged.wav"));
    ASSERT_EQ(s.type(), KIV_SOUND_TYPE) << listBytes << ": " << errors.last();
    EXPECT_EQ(s.as<kivSoundObject>()->frames(), 2205);
    // 2205 frames at 22050 Hz last 100 ms.
    EXPECT_EQ(s.as<kivSoundObject>()->durationMs(), 100);
  }
  // A file that ends inside the long chunk has no samples to find.
  std::string cut = waveImage(22050, 1, 16, 10, 1, 0, 100001).substr(0, 50000);
  // Cut at 50000 bytes, the file ends inside the 100001-byte chunk.
  write("cut.wav", cut);
  EXPECT_TRUE(kivSoundObject::fromFile(path("cut.wav")).isNil());
  EXPECT_EQ(errors.take(), "Not a valid sound file");
}

}  // namespace
