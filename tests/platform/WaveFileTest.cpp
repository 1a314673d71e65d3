/*
 * Tests the WAVE reader, which walks the RIFF chunks of an in-memory sound to find its format and
 * the start and length of its sample data. It also tests the check that turns that header into a
 * format the audio output can play. Images are built with the WaveImage helpers so that each case
 * can place, size, cut short or damage chunks exactly. Reading errors and playability errors are
 * separate steps, so a well-formed but unsupported sound passes the first and fails the second.
 */
#include "platform/core/audio/WaveFile.h"
#include "WaveImage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace platform::testing;

// Views the string's bytes in place as unsigned bytes. The view is valid only while the string
// lives.
std::span<const std::uint8_t> bytes(const std::string& image) {
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
}

TEST(WaveFile, ReadsTheFormatAndFindsTheData) {
  // An odd-sized chunk before the data is padded to an even length.
  const std::string image = riff(formatChunk(1, 2, 22050, 16) + chunk("LIST", "odd") + chunk("data", "abcdefgh"));
  const auto header = readWaveHeader(bytes(image));
  ASSERT_TRUE(header) << header.error();
  EXPECT_EQ(header->formatTag, 1);
  EXPECT_EQ(header->channels, 2);
  EXPECT_EQ(header->sampleRate, 22050u);
  // The derived fields follow from 2 channels of 16 bits: blockAlign is 2 × 2 = 4 bytes, and 22050
  // × 4 = 88200 bytes a second.
  EXPECT_EQ(header->averageBytesPerSecond, 88200u);
  EXPECT_EQ(header->blockAlign, 4);
  EXPECT_EQ(header->bitsPerSample, 16);
  EXPECT_EQ(header->dataBytes, 8u);
  // The 3-byte LIST body takes 4 bytes with its padding, so finding the exact data offset shows
  // the padding was skipped.
  EXPECT_EQ(image.substr(header->dataOffset, header->dataBytes), "abcdefgh");
  EXPECT_FALSE(header->truncated);

  const auto format = playableFormat(*header);
  ASSERT_TRUE(format) << format.error();
  EXPECT_EQ(format->sampleRate, 22050);
  EXPECT_EQ(format->bytesPerFrame(), 4);
}

TEST(WaveFile, ACutShortDataChunkPlaysWhatIsThere) {
  // The data chunk states far more bytes than follow it. The reader keeps what is present and
  // marks the header as truncated instead of refusing it.
  const std::string image = riff(formatChunk(1, 1, 11025, 8) + chunk("data", "xyz", 1000));
  const auto header = readWaveHeader(bytes(image));
  ASSERT_TRUE(header) << header.error();
  EXPECT_TRUE(header->truncated);
  EXPECT_EQ(header->dataBytes, image.size() - header->dataOffset);
}

TEST(WaveFile, ExtensiblePcmIsPcm) {
  std::string body;
  put16(body, 0xFFFE);
  put16(body, 2);
  put32(body, 44100);
  put32(body, 176400);
  put16(body, 4);
  put16(body, 16);
  // The 22 extra bytes are the valid bits (2), the channel mask (4) and the 16-byte sub-format,
  // whose first 2 bytes are written here and whose remaining 14 are the zeros appended below.
  put16(body, 22);      // extra bytes
  put16(body, 16);      // valid bits
  put32(body, 3);       // channel mask
  put16(body, 1);       // sub-format: PCM
  body += std::string(14, '\0');
  const std::string image = riff(chunk("fmt ", body) + chunk("data", "abcd"));
  const auto header = readWaveHeader(bytes(image));
  ASSERT_TRUE(header) << header.error();
  EXPECT_TRUE(playableFormat(*header));
}

TEST(WaveFile, DamagedOrForeignImagesAreRefusedWithAReason) {
  struct Case {
    std::string image;
    const char* error;
  };
  // The cases cover: no RIFF header, a RIFF that is not WAVE, a missing format or data chunk, data
  // placed before format, a format body under 16 bytes, and chunk sizes larger than the image. A
  // size of 0x7FFFFFFF must be caught without wrapping. A chunk header cut partway through is
  // treated as the end of the chunks, so it reports a missing data chunk.
  const Case cases[] = {
      {"", "not a RIFF WAVE sound"},
      {std::string("RIFF\x04\0\0\0AVI ", 12), "not a RIFF WAVE sound"},
      {riff(""), "WAVE sound has no format chunk"},
      {riff(formatChunk(1, 1, 8000, 8)), "WAVE sound has no data chunk"},
      {riff(chunk("data", "ab") + formatChunk(1, 1, 8000, 8)), "WAVE sound has its data before its format chunk"},
      {riff(chunk("fmt ", "short")), "WAVE format chunk is too short (5 bytes)"},
      {riff(chunk("fmt ", std::string(16, 'x'), 4000)), "WAVE chunk \"fmt \" runs past the end of the sound"},
      {riff(formatChunk(1, 1, 8000, 8) + chunk("junk", "x", 0x7FFFFFFF)), "WAVE chunk \"junk\" runs past the end of the sound"},
      // A header cut inside the next chunk's header.
      {riff(formatChunk(1, 1, 8000, 8)) + "dat", "WAVE sound has no data chunk"},
  };
  for (const auto& c : cases) {
    const auto header = readWaveHeader(bytes(c.image));
    ASSERT_FALSE(header) << c.error;
    EXPECT_EQ(header.error(), c.error);
  }
}

TEST(WaveFile, OnlyPlainPcmIsPlayable) {
  struct Case {
    std::uint16_t tag;
    int channels;
    int rate;
    int bits;
    const char* error;  // null: playable
  };
  // Only tag 1 with 8 or 16 bits and 1 or 2 channels plays, and rates of 0 and 400000 Hz are
  // refused. Every image here reads cleanly, so each error comes from playableFormat alone.
  const Case cases[] = {
      {1, 1, 11025, 8, nullptr},
      {1, 2, 48000, 16, nullptr},
      {17, 1, 22050, 4, "WAVE format 17 is not PCM; only PCM sounds can be played"},
      {3, 2, 44100, 32, "WAVE format 3 is not PCM; only PCM sounds can be played"},
      {1, 2, 44100, 24, "24-bit sounds cannot be played (8 or 16 bits)"},
      {1, 6, 44100, 16, "sounds with 6 channels cannot be played (1 or 2)"},
      {1, 0, 44100, 16, "sounds with 0 channels cannot be played (1 or 2)"},
      {1, 1, 0, 16, "a sample rate of 0 Hz cannot be played"},
      {1, 1, 400000, 16, "a sample rate of 400000 Hz cannot be played"},
  };
  for (const auto& c : cases) {
    const std::string image = riff(formatChunk(c.tag, c.channels, c.rate, c.bits) + chunk("data", "abcd"));
    const auto header = readWaveHeader(bytes(image));
    ASSERT_TRUE(header) << header.error();
    const auto format = playableFormat(*header);
    if (!c.error) {
      EXPECT_TRUE(format) << format.error();
    } else {
      ASSERT_FALSE(format);
      EXPECT_EQ(format.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace platform
