// Frame headers, the sync rule, the frame check and the tick arithmetic.
#include "framework/media/mpeg/MpegFrameHeader.h"
#include "framework/media/mpeg/MpegTicks.h"

#include <gtest/gtest.h>

using namespace media;

namespace {

TEST(MpegFrameHeader, ReadsFieldsAndFrameLengths) {
  struct Case {
    std::uint8_t bytes[4];
    int version, layer, bitrate, sampleRate, frameBytes, channels;
    bool crc;
  };
  const Case cases[] = {
      {{0xFF, 0xFC, 0xA8, 0x00}, 1, 2, 192000, 32000, 864, 2, true},   // Layer II, CRC
      {{0xFF, 0xFD, 0xA2, 0x00}, 1, 2, 192000, 44100, 627, 2, false},  // padded
      {{0xFF, 0xFD, 0xA0, 0x00}, 1, 2, 192000, 44100, 626, 2, false},
      {{0xFF, 0xFF, 0x18, 0xC4}, 1, 1, 32000, 32000, 48, 1, false},    // Layer I, mono
      {{0xFF, 0xFE, 0xE4, 0x84}, 1, 1, 448000, 48000, 448, 2, true},
      {{0xFF, 0xFE, 0xE6, 0x84}, 1, 1, 448000, 48000, 452, 2, true},   // Layer I pads 4 bytes
      {{0xFF, 0xF5, 0xC4, 0x00}, 2, 2, 128000, 24000, 768, 2, false},  // MPEG-2 lower rates
      {{0xFF, 0xFB, 0x90, 0x00}, 1, 3, 128000, 44100, 417, 2, false},  // Layer III parses
  };
  for (const Case& c : cases) {
    const auto h = MpegFrameHeader::parse(c.bytes);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->version, c.version);
    EXPECT_EQ(h->layer, c.layer);
    EXPECT_EQ(h->bitrate(), c.bitrate);
    EXPECT_EQ(h->sampleRate(), c.sampleRate);
    EXPECT_EQ(h->frameBytes(), c.frameBytes);
    EXPECT_EQ(h->channels(), c.channels);
    EXPECT_EQ(h->hasCrc, c.crc);
  }
}

TEST(MpegFrameHeader, RefusesReservedValues) {
  const std::uint8_t cases[][4] = {
      {0xFF, 0xF9, 0xA0, 0x00},  // layer 0 (reserved)
      {0xFF, 0xFD, 0xF0, 0x00},  // bit-rate index 15
      {0xFF, 0xFD, 0xAC, 0x00},  // sampling index 3
      {0xFF, 0xE5, 0xA0, 0x00},  // no sync
      {0xFE, 0xFD, 0xA0, 0x00},
  };
  // Each pattern must make parse return nothing, including the two whose first bytes lack the full
  // sync.
  for (const auto& bytes : cases) EXPECT_FALSE(MpegFrameHeader::parse(bytes).has_value());
}

TEST(MpegFrameHeader, JointStereoBoundFollowsTheModeExtension) {
  std::uint8_t bytes[4] = {0xFF, 0xFD, 0xA0, 0x40};
  for (int extension = 0; extension < 4; ++extension) {
    bytes[3] = static_cast<std::uint8_t>(0x40 | (extension << 4));
    // Extensions 0 to 3 give bounds of 4, 8, 12 and 16 subbands.
    EXPECT_EQ(MpegFrameHeader::parse(bytes)->jointStereoBound(), 4 * (extension + 1));
  }
  bytes[3] = 0x00;
  // With the mode bits cleared the bound is 32, which covers every subband.
  EXPECT_EQ(MpegFrameHeader::parse(bytes)->jointStereoBound(), 32);
}

// Index 3 is the last 0xFF of the run, the one followed by the byte that completes the sync.
TEST(MpegFrameSync, TakesTheLastOfARunOfFF) {
  const std::uint8_t run[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFD, 0xA0};
  EXPECT_EQ(findFrameSync(run, sizeof run), 3u);
  const std::uint8_t none[] = {0xFF, 0xEF, 0x12, 0xFF};
  // When no sync is found the result is the buffer's length.
  EXPECT_EQ(findFrameSync(none, sizeof none), sizeof none);
  // A single remaining byte cannot hold a sync.
  EXPECT_FALSE(isFrameSync(none + 3, 1));
}

TEST(MpegCrc16, MatchesTheCheckOfAKnownString) {
  // CRC-16 with polynomial 0x8005, initial value 0xFFFF, no reflection: "123456789" -> 0xAEE7.
  const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // Offsets and counts are in bits, so 72 bits are the nine bytes.
  EXPECT_EQ(mpegCrc16(text, 0, 72), 0xAEE7);
  // Bit by bit across byte boundaries gives the same as whole bytes.
  std::uint16_t crc = mpegCrc16(text, 0, 5);
  // Each call continues from the previous CRC, and the 5 + 30 + 37 split covers the same 72 bits.
  crc = mpegCrc16(text, 5, 30, crc);
  crc = mpegCrc16(text, 35, 37, crc);
  EXPECT_EQ(crc, 0xAEE7);
}

TEST(MpegTicks, WrapAtTwoToThe31) {
  // Ticks wrap modulo 2^31: 0x7FFFFFF0 + 0x20 = 0x80000010, which wraps to 0x10, and ticksSince
  // undoes this across the wrap.
  EXPECT_EQ(ticksAdd(0x7FFFFFF0u, 0x20u), 0x10u);
  EXPECT_EQ(ticksSince(0x7FFFFFF0u, 0x10u), 0x20u);
  EXPECT_EQ(ticksSince(100u, 250u), 150u);
  // Each dividend is samples per frame times 90000, with 1152 for Layer II and 384 for Layer I;
  // 103680000 / 44100 truncates to 2351.
  EXPECT_EQ(ticksPerFrame(2, 44100), 2351u);  // 103680000 / 44100
  EXPECT_EQ(ticksPerFrame(1, 32000), 1080u);  // 34560000 / 32000
  // One second's worth of bytes at that byte rate gives 90000 ticks.
  EXPECT_EQ(ticksForBytes(44100 * 4, 44100 * 4), 90000u);
}

}  // namespace
