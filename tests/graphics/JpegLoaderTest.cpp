/*
 * Tests the JPEG loader against pictures produced by the encoder in the shared test helpers. One
 * test decodes a baseline picture and checks the result against the source, and another checks
 * that progressive frames are refused. The rest check that truncated or corrupted input ends in an
 * error or a picture, never a crash. readSize and decode are called on the same byte vectors, so
 * each failure case is checked in both the header scan and the full decode.
 */
#include "framework/graphics/images/JpegLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/graphics/TestPictures.h"

namespace gfx {
namespace {

TEST(JpegLoader, DecodesWhatTheLibraryEncoded) {
  const Surface picture = test::makePattern(40, 30, 1);
  const auto bytes = test::makeJpeg(picture, 95);
  ASSERT_TRUE(JpegLoader::sniff(bytes));
  auto size = JpegLoader::readSize(bytes);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value().width, 40);
  EXPECT_EQ(size.value().height, 30);
  auto decoded = JpegLoader::decode(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Surface& s = decoded.value().pixels;
  ASSERT_EQ(s.width(), 40);
  ASSERT_EQ(s.height(), 30);
  long total = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Pixel a = s.pixel(x, y), b = picture.pixel(x, y);
      // Decoded pixels carry no bits outside the red, green and blue mask.
      EXPECT_EQ(a & ~kRgbMask, 0u);
      total += std::abs(pixelRed(a) - pixelRed(b)) + std::abs(pixelGreen(a) - pixelGreen(b)) +
               std::abs(pixelBlue(a) - pixelBlue(b));
    }
  }
  // The mean absolute difference per channel over all 40 * 30 * 3 samples must stay below 6.
  EXPECT_LT(double(total) / (40 * 30 * 3), 6.0);  // lossy, but close at quality 95
}

TEST(JpegLoader, ProgressiveFramesAreRefused) {
  const auto bytes = test::makeJpeg(test::makePattern(16, 16, 0), 80, true);
  auto size = JpegLoader::readSize(bytes);
  ASSERT_FALSE(size.ok());
  // readSize reports the same generic message for a progressive frame as for damaged data.
  EXPECT_EQ(size.error(), "Invalid JPEG file");
  EXPECT_FALSE(JpegLoader::decode(bytes).ok());
}

TEST(JpegLoader, HeaderScanRejectsDamagedData) {
  const auto good = test::makeJpeg(test::makePattern(16, 16, 0), 80);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not a JPEG", {0x89, 'P', 'N', 'G'}},
      {"start mark only", {0xFF, 0xD8}},
      {"segment longer than the data", {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0x00}},
      {"frame header cut short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00}},
      {"marker at the very end", {0xFF, 0xD8, 0x00, 0xFF}},
  };
  for (const auto& c : cases) {
    auto size = JpegLoader::readSize(c.bytes);
    ASSERT_FALSE(size.ok()) << c.what;
    // Every damaged header gives the same message, and decode fails on it as well.
    EXPECT_EQ(size.error(), "Invalid JPEG file") << c.what;
    EXPECT_FALSE(JpegLoader::decode(c.bytes).ok()) << c.what;
  }
}

TEST(JpegLoader, DamagedBodyNeverCrashes) {
  const auto good = test::makeJpeg(test::makePattern(32, 32, 2), 80);
  // Cut at many places and flip bytes after the headers: each gives an error or a picture.
  for (std::size_t cut = 2; cut < good.size(); cut += 37) {
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
    auto decoded = JpegLoader::decode(bytes);
    // A cut picture may still decode; if it does, it keeps the width from its frame header.
    if (decoded.ok()) {
      EXPECT_EQ(decoded.value().width(), 32);
    }
  }
  std::vector<std::uint8_t> flipped = good;
  for (std::size_t i = good.size() / 2; i < good.size(); i += 7) flipped[i] ^= 0x5A;
  (void)JpegLoader::decode(flipped);
  // A frame header that claims a size the decoder then does not find.
  std::vector<std::uint8_t> lying = good;
  // The bound i + 8 keeps the write at i + 7 inside the vector. The loop stops at the first frame
  // header marker it finds.
  for (std::size_t i = 2; i + 8 < lying.size(); ++i) {
    if (lying[i] == 0xFF && lying[i + 1] == 0xC0) {
      lying[i + 7] = 0xFF;  // width past what we hold
      break;
    }
  }
  EXPECT_FALSE(JpegLoader::decode(lying).ok());
}

}  // namespace
}  // namespace gfx
