// The demo disc's movies as discbuild made them: MPEG-1 system streams the movie reader plays,
// of the length and size they were made at, with sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/media/MovieReader.h"

namespace {

TEST(DiscMoviesTest, TheIntroductionAndTheArtistClipsPlay) {
  const std::filesystem::path movies = std::filesystem::path(ORVELL_DISC_DIR) / "media" / "movies";
  if (!std::filesystem::is_directory(movies)) GTEST_SKIP() << "the demo disc is not built: " << movies;
  struct Case {
    const char* file;
    std::int64_t frames;
  } cases[] = {
      {"intro.mpg", 250}, {"clip-1.mpg", 100}, {"clip-6.mpg", 100},
      {"clip-11.mpg", 100}, {"clip-16.mpg", 100}, {"clip-21.mpg", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (movies / c.file).string();
    // An MPEG-1 pack header: the start code, then the "0010" marker of MPEG-1 (not MPEG-2's "01").
    char head[5] = {};
    std::ifstream(path, std::ios::binary).read(head, 5);
    EXPECT_EQ(std::string(head, 4), std::string("\x00\x00\x01\xba", 4));
    EXPECT_EQ(static_cast<unsigned char>(head[4]) >> 4, 2);
    auto reader = media::MovieReader::openFile(path);
    ASSERT_TRUE(reader) << reader.error();
    const media::MovieInfo& info = (*reader)->info();
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.frameCount, c.frames);
    EXPECT_TRUE(info.hasAudio);
  }
}

}  // namespace
