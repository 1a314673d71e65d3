/*
 * Checks PngFile: a pattern written and read back keeps every colour and leaves no temporary file
 * beside it, and failures name the path or reject cut and empty data.
 */
#include "framework/graphics/images/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/graphics/TestPictures.h"
#include "tests/support/ScratchDirectory.h"

namespace gfx {
namespace {

TEST(PngFile, WritesAndReadsBackExactly) {
  const Surface picture = test::makePattern(33, 17, 3);
  const ScratchDirectory scratch;
  const std::string path = scratch.file("png-roundtrip.png");
  ASSERT_TRUE(PngFile::write(path, picture).ok());
  auto back = PngFile::read(path);
  ASSERT_TRUE(back.ok()) << back.error();
  const Surface& s = back.value().pixels;
  ASSERT_EQ(s.width(), 33);
  ASSERT_EQ(s.height(), 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) ASSERT_EQ(s.pixel(x, y), picture.pixel(x, y) & kRgbMask);
  // No temporary file is left beside it.
  int files = 0;
  // rfind at position 0 is a prefix test, so any leftover whose name starts with the target's name
  // also counts.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
    files += entry.path().filename().string().rfind("png-roundtrip.png", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST(PngFile, ErrorsNameTheFileOrTheDamage) {
  const Surface picture = test::makePattern(8, 8, 0);
  const Status missingDir = PngFile::write("/nonexistent-dir/x.png", picture);
  ASSERT_FALSE(missingDir.ok());
  EXPECT_NE(missingDir.error().find("/nonexistent-dir/x.png"), std::string::npos);
  auto missing = PngFile::read("/nonexistent-dir/x.png");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("/nonexistent-dir/x.png"), std::string::npos);

  auto bytes = PngFile::encode(picture);
  ASSERT_TRUE(bytes.ok());
  // The first 40 bytes of a valid encoding must not decode.
  std::vector<std::uint8_t> cut(bytes.value().begin(), bytes.value().begin() + 40);
  EXPECT_FALSE(PngFile::decode(cut).ok());
  // Encoding a default-constructed Surface fails.
  EXPECT_FALSE(PngFile::encode(Surface()).ok());
}

}  // namespace
}  // namespace gfx
