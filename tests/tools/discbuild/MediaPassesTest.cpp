// discbuild's generated media on a small catalogue: the covers and photographs it names arrive
// as pictures of the right size that differ from record to record, a drawing in the disc's art
// is used where there is one, the excerpts play in the program's own MPEG reader and decoder,
// the same catalogue gives the same bytes, and a name the build cannot make is reported with
// its file and line. The synthesiser's pieces are checked style by style.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "framework/graphics/images/JpegLoader.h"
#include "framework/media/mpeg/MpegClipReader.h"
#include "framework/media/mpeg/MpegDecoder.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ExcerptSynth.h"
#include "tools/discbuild/GeneratedArt.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/SvgPicture.h"

namespace fs = std::filesystem;

namespace {

// Two artists whose genres choose their art and excerpt style; the cache test later turns jazz
// into regg.
constexpr const char* kArtists = R"((list
  (table ("P_ID" 10) ("NAME" "The Lamplighters") ("GENRE" "rock"))
  (table ("P_ID" 11) ("NAME" "Mira Okafor") ("GENRE" "jazz")))
)";

// Album 3's cover has a drawing in src/art; albums 1 and 2 get theirs generated.
constexpr const char* kAlbums = R"((list
  (table ("A_ID" 1) ("P_ID" 10) ("TITLE" "Night Songs") ("COVER" "cover-1.jpg"))
  (table ("A_ID" 2) ("P_ID" 11) ("TITLE" "Blue Hour & Other Rooms") ("COVER" "cover-2.jpg"))
  (table ("A_ID" 3) ("P_ID" 11) ("TITLE" "Drawn by Hand") ("COVER" "cover-3.jpg")))
)";

// One photograph for artist 10 and one excerpt for album 2, whose artist is the jazz one.
constexpr const char* kMedia = R"((list
  (table ("KIND" "photo") ("P_ID" 10) ("FILENAME" "photo-10.jpg"))
  (table ("KIND" "audio") ("A_ID" 2) ("FILENAME" "excerpt-2.mpg") ("SONGNAME" "Low Tide")))
)";

// A designer's cover for album 3: one flat colour at a size of its own.
constexpr const char* kDrawnCover = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="100" height="100" fill="#20c040"/></svg>
)";

using Bytes = std::vector<std::uint8_t>;

class MediaBuild : public ::testing::Test {
 protected:
  // A tree per process and test, so tests never see each other's sources, discs or cache; each
  // starts from the catalogue and the drawing written here.
  MediaBuild() {
    root_ = fs::temp_directory_path() / ("orvell-media-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    write("src/catalogue/artists.lst", kArtists);
    write("src/catalogue/albums.lst", kAlbums);
    write("src/catalogue/media.lst", kMedia);
    write("src/art/cover-3.svg", kDrawnCover);
  }
  // Removes the whole tree, sources, discs and cache, after each test.
  ~MediaBuild() override { fs::remove_all(root_); }

  void write(const std::string& relative, const std::string& text) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    // Binary, so the text's bytes reach the file unchanged.
    std::ofstream(p, std::ios::binary) << text;
  }
  Bytes read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty vector, which the tests take as a missing
    // output.
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Builds src into `disc`; the messages when it fails.
  std::vector<std::string> build(const std::string& disc = "disc", const std::string& cache = {}) {
    DiscBuild b({(root_ / "src").string(), (root_ / disc).string(), false});
    // The catalogue passes are added first and what they return goes to the media passes. An empty
    // cache name means no cache and is passed as an empty path, not as root_ itself.
    addMediaPasses(b, addCataloguePasses(b), cache.empty() ? std::string() : (root_ / cache).string());
    // Success gives an empty vector, so a test compares with an empty vector and sees the messages
    // when the build fails.
    if (b.run()) return {};
    return b.status().messages();
  }

  gfx::DecodedImage picture(const std::string& relative) const {
    const Bytes bytes = read(relative);
    auto decoded = gfx::JpegLoader::decode(bytes);
    // A picture that does not decode fails the test but yields an empty image, so the test goes on
    // to its other checks.
    EXPECT_TRUE(decoded.ok()) << relative << ": " << (decoded.ok() ? "" : decoded.error());
    return decoded.ok() ? std::move(decoded).value() : gfx::DecodedImage{};
  }

  fs::path root_;
};

// The average difference of two pictures' channels, 0 to 255.
double difference(const gfx::DecodedImage& a, const gfx::DecodedImage& b) {
  // Only the area both pictures share counts, three channels per pixel; with none shared the
  // result is 0. All black against all white gives 255, identical pictures 0.
  double sum = 0;
  std::size_t count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const gfx::Pixel p = a.pixels.row(y)[x], q = b.pixels.row(y)[x];
      sum += std::abs(gfx::pixelRed(p) - gfx::pixelRed(q)) + std::abs(gfx::pixelGreen(p) - gfx::pixelGreen(q)) +
             std::abs(gfx::pixelBlue(p) - gfx::pixelBlue(q));
      count += 3;
    }
  return count ? sum / double(count) : 0;
}

// How much a picture's brightness varies: a flat box is near 0.
double spread(const gfx::DecodedImage& image) {
  // The standard deviation of the grey level, the mean of red, green and blue: half black, half
  // white gives sqrt(32512.5 - 127.5²) = 127.5.
  double sum = 0, squares = 0;
  const double count = double(image.width()) * image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const gfx::Pixel p = image.pixels.row(y)[x];
      const double v = (gfx::pixelRed(p) + gfx::pixelGreen(p) + gfx::pixelBlue(p)) / 3.0;
      sum += v;
      squares += v * v;
    }
  // The max with 0 keeps rounding, which can leave a flat picture's variance a hair below 0, out
  // of the square root.
  return std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)));
}

// Stream kind, layer and rate come from the reader; frames counts those decoded, damaged those
// consumed without decoding.
struct DecodedClip {
  bool opened = false;
  bool systemStream = false;
  int layer = 0, rate = 0, frames = 0, damaged = 0;
  std::vector<std::int16_t> samples;  // interleaved stereo
};

// The clip as the program's player reads and decodes it.
DecodedClip decodeClip(const std::string& path) {
  // Two stages: the reader's audio is gathered into one buffer, then the decoder walks it frame by
  // frame.
  DecodedClip clip;
  media::MpegClipReader reader;
  // A clip that does not open comes back with opened false and every count 0.
  if (!reader.open(path)) return clip;
  clip.opened = true;
  clip.systemStream = reader.streamInfo().container == media::MpegContainer::system;
  clip.layer = reader.streamInfo().layer;
  clip.rate = reader.streamInfo().sampleRate;
  Bytes stream(64 * 1024);
  std::size_t size = 0;
  for (;;) {
    // Before each read the buffer doubles when less than 16 KiB is free: after 50 KiB of a 64 KiB
    // buffer only 14 KiB remain, so it grows to 128 KiB.
    if (stream.size() - size < 16 * 1024) stream.resize(stream.size() * 2);
    const media::MpegReadResult r = reader.readAudio(stream.data() + size, stream.size() - size);
    size += r.bytes;
    // Stops at the stream's end, and also when a read brings nothing, so a reader that never
    // signals the end cannot keep the loop going.
    if (r.end || r.bytes == 0) break;
  }
  media::MpegDecoder decoder;
  decoder.configure(media::MpegDecoder::configWord(2, 1, true));
  // The output buffer holds one decoded frame of this layer.
  Bytes frame(decoder.outputBytesPerFrame(clip.layer));
  std::size_t at = 0;
  while (at < size) {
    const media::MpegDecodeResult r = decoder.decodeFrame(stream.data() + at, size - at, frame.data(), frame.size());
    // Stops when what remains is no whole frame or nothing was consumed, which would otherwise
    // repeat at the same place forever.
    if (r.needMoreInput || r.consumed == 0) break;
    if (r.decoded()) {
      ++clip.frames;
      // Each byte pair is one little-endian sample: 0x34, 0x12 give 0x1234; an odd last byte is
      // left out.
      for (std::size_t i = 0; i + 1 < r.produced; i += 2)
        clip.samples.push_back(std::int16_t(frame[i] | (frame[i + 1] << 8)));
    } else {
      // A frame consumed but not decoded counts as damaged, and decoding goes on after it.
      ++clip.damaged;
    }
    at += r.consumed;
  }
  return clip;
}

// Root mean square, 0 for no samples: {3, -4} gives sqrt(25 / 2), about 3.54.
double rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST_F(MediaBuild, CoversAndPhotographsArriveWhereTheProgramLooks) {
  ASSERT_EQ(build(), std::vector<std::string>{});
  const gfx::DecodedImage first = picture("disc/cover-1.jpg");
  const gfx::DecodedImage second = picture("disc/cover-2.jpg");
  const gfx::DecodedImage photo = picture("disc/photo-10.jpg");
  // Generated covers and photographs come out at the layout's sizes whatever their drawing's size.
  EXPECT_EQ(first.width(), medialayout::kCoverSize);
  EXPECT_EQ(first.height(), medialayout::kCoverSize);
  EXPECT_EQ(second.width(), medialayout::kCoverSize);
  EXPECT_EQ(photo.width(), medialayout::kPhotoWidth);
  EXPECT_EQ(photo.height(), medialayout::kPhotoHeight);
  // Designs, not boxes, and a different one for each record.
  EXPECT_GT(spread(first), 8.0);
  EXPECT_GT(spread(second), 8.0);
  EXPECT_GT(spread(photo), 8.0);
  // Covers 1 and 2, of a rock and a jazz album, must differ by more than 4 per channel on average.
  EXPECT_GT(difference(first, second), 4.0);
}

TEST_F(MediaBuild, DrawingInTheArtIsUsedInsteadOfGeneratedArt) {
  ASSERT_EQ(build(), std::vector<std::string>{});
  const gfx::DecodedImage drawn = picture("disc/cover-3.jpg");
  // The drawing keeps its own 100 pixels rather than the layout's cover size.
  ASSERT_EQ(drawn.width(), 100);
  // The centre pixel must match the drawing's fill, #20c040, within 4 per channel, room for the
  // JPEG's loss.
  const gfx::Pixel p = drawn.pixels.row(50)[50];
  EXPECT_NEAR(gfx::pixelRed(p), 0x20, 4);
  EXPECT_NEAR(gfx::pixelGreen(p), 0xc0, 4);
  EXPECT_NEAR(gfx::pixelBlue(p), 0x40, 4);
}

TEST_F(MediaBuild, ExcerptPlaysInTheProgramsDecoder) {
  ASSERT_EQ(build(), std::vector<std::string>{});
  // The excerpt is looked for under the layout's audio directory, not beside the covers.
  const DecodedClip clip = decodeClip((root_ / "disc" / medialayout::kAudioDirectory / "excerpt-2.mpg").string());
  ASSERT_TRUE(clip.opened);
  EXPECT_TRUE(clip.systemStream);
  EXPECT_EQ(clip.layer, 2);
  EXPECT_EQ(clip.rate, 44100);
  EXPECT_EQ(clip.damaged, 0);
  // Samples are interleaved stereo, so one second at 44100 Hz is 88200 of them: 1323000 samples
  // make 15 s.
  const double seconds = double(clip.samples.size()) / 2 / 44100;
  EXPECT_GE(seconds, excerptsynth::kShortest - 0.1);
  EXPECT_LE(seconds, excerptsynth::kLongest + 0.1);
  // An RMS above 1000 tells music from silence.
  EXPECT_GT(rms(clip.samples), 1000.0);
  // Nothing of the build's scratch files is left on the disc.
  EXPECT_FALSE(fs::exists(root_ / "disc/.excerpt-parts"));
}

TEST_F(MediaBuild, SameCatalogueGivesSameBytes) {
  // Two builds into separate discs, compared file by file.
  ASSERT_EQ(build("one"), std::vector<std::string>{});
  ASSERT_EQ(build("two"), std::vector<std::string>{});
  for (const char* file : {"cover-1.jpg", "cover-2.jpg", "cover-3.jpg", "photo-10.jpg", "media/audio/excerpt-2.mpg"}) {
    const Bytes one = read(std::string("one/") + file);
    // A missing file reads as empty on both sides and would compare equal, so each must have
    // bytes.
    EXPECT_FALSE(one.empty()) << file;
    EXPECT_TRUE(one == read(std::string("two/") + file)) << file << " differs between two builds";
  }
}

TEST_F(MediaBuild, ExcerptCacheServesTheSamePieceAndForgetsOldOnes) {
  // The first build leaves exactly one entry in the cache, and the disc's excerpt is that entry's
  // bytes.
  ASSERT_EQ(build("disc", "cache"), std::vector<std::string>{});
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(root_ / "cache")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(read("disc/media/audio/excerpt-2.mpg") == read(fs::relative(kept[0], root_).string()));
  // What the cache holds is what the next build puts on the disc.
  write(fs::relative(kept[0], root_).string(), "kept");
  // Four bytes in place of the entry show whether the next build takes the excerpt from the cache
  // rather than making it again; notes.txt is a file the cache did not make.
  write("cache/notes.txt", "not the cache's own");
  ASSERT_EQ(build("disc", "cache"), std::vector<std::string>{});
  EXPECT_TRUE(read("disc/media/audio/excerpt-2.mpg") == Bytes({'k', 'e', 'p', 't'}));
  // Another genre is another piece: made afresh, and the old one leaves the cache.
  write("src/catalogue/artists.lst", std::string(kArtists).replace(std::string(kArtists).find("jazz"), 4, "regg"));
  // Artist 11's genre is now regg, a reggae piece instead of jazz, so album 2's excerpt must be
  // made afresh.
  ASSERT_EQ(build("disc", "cache"), std::vector<std::string>{});
  // More than 100000 bytes means a real piece, not the four cached bytes.
  EXPECT_GT(read("disc/media/audio/excerpt-2.mpg").size(), 100000u);
  // The old piece's entry is gone, while the file the cache did not make stays.
  EXPECT_FALSE(fs::exists(kept[0]));
  EXPECT_TRUE(fs::exists(root_ / "cache/notes.txt"));
}

TEST_F(MediaBuild, NamesTheBuildCannotMakeAreReportedWithTheirPlace) {
  struct Case {
    const char* albums;
    const char* media;
    const char* expected;
  };
  const Case cases[] = {
      {"(list\n(table (\"A_ID\" 1) (\"P_ID\" 10) (\"TITLE\" \"x\"))\n"
       "(table (\"A_ID\" 4) (\"P_ID\" 10) (\"TITLE\" \"y\") (\"COVER\" \"cover-4.gif\")))",
       "(list)", "albums.lst:3: the cover of album 4 \"cover-4.gif\" must be"},
      {"(list (table (\"A_ID\" 1) (\"P_ID\" 10) (\"TITLE\" \"x\") (\"COVER\" \"../up.jpg\")))", "(list)",
       "albums.lst:1: the cover of album 1 \"../up.jpg\" must be"},
      {kAlbums, "(list\n(table (\"KIND\" \"audio\") (\"A_ID\" 1) (\"FILENAME\" \"excerpt-1.ogg\")))",
       "media.lst:2: the excerpt \"excerpt-1.ogg\" must be"},
  };
  for (const Case& c : cases) {
    write("src/catalogue/albums.lst", c.albums);
    write("src/catalogue/media.lst", c.media);
    const std::vector<std::string> messages = build();
    // Exactly one message, and no disc left after the failed build.
    ASSERT_EQ(messages.size(), 1u) << c.albums << c.media;
    EXPECT_NE(messages[0].find(c.expected), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(root_ / "disc"));
  }
}

TEST(GeneratedArt, CatalogueTextIsEscapedAndDrawn) {
  // Windows-1252 text with the characters XML reserves, in every family of cover.
  for (std::uint64_t key = 1; key <= 24; ++key) {
    // E9 is é in Windows-1252 and must come out as UTF-8, C3 A9; no "& " may remain, so every
    // ampersand was escaped; and each cover must rasterise.
    const std::string svg = generatedart::coverSvg("Rock & <Roll> \"Caf\xE9\"", "\xC9lise & Co", "rock", key);
    EXPECT_EQ(svg.find("& "), std::string::npos);
    EXPECT_NE(svg.find("Caf\xC3\xA9"), std::string::npos);
    auto drawn = svgpicture::rasterise(svg, "generated.svg");
    ASSERT_TRUE(drawn.ok()) << drawn.error() << "\n" << svg;
  }
  // A generated photograph rasterises at 320 pixels wide.
  auto photo = svgpicture::rasterise(generatedart::photoSvg("A <B>", "blues", 7), "generated.svg");
  ASSERT_TRUE(photo.ok()) << photo.error();
  EXPECT_EQ(photo->width(), 320);
}

TEST(ExcerptSynth, EveryStyleMakesMusicOfTheRightLength) {
  using excerptsynth::Style;
  // Each style at seed 42 must last between the shortest and longest, start at 0, end near 0 and
  // be loud in 88200 samples from the middle.
  for (Style style : {Style::rock, Style::jazz, Style::folk, Style::country, Style::reggae, Style::hiphop, Style::soul,
                      Style::electronic}) {
    SCOPED_TRACE(excerptsynth::styleName(style));
    const excerptsynth::Excerpt a = excerptsynth::synthesise(style, 42);
    EXPECT_GE(a.seconds(), excerptsynth::kShortest);
    EXPECT_LE(a.seconds(), excerptsynth::kLongest);
    // Fades at both ends, sound between them.
    EXPECT_EQ(a.samples.front(), 0);
    EXPECT_LT(std::abs(a.samples[a.samples.size() - 2]), 64);
    const std::size_t middle = a.samples.size() / 2;
    EXPECT_GT(rms({a.samples.begin() + std::ptrdiff_t(middle), a.samples.begin() + std::ptrdiff_t(middle + 88200)}), 1500.0);
    // The same seed, the same piece; another seed, another piece.
    EXPECT_TRUE(a.samples == excerptsynth::synthesise(style, 42).samples);
    EXPECT_FALSE(a.samples == excerptsynth::synthesise(style, 43).samples);
  }
}

TEST(ExcerptSynth, GenresChooseTheirStyles) {
  using excerptsynth::Style;
  // Genre codes with a style of their own; blues goes to soul, rap to hip-hop, nuage to
  // electronic.
  const std::pair<const char*, Style> cases[] = {{"rock", Style::rock},     {"jazz", Style::jazz},
                                                 {"ctry", Style::country},  {"regg", Style::reggae},
                                                 {"rap", Style::hiphop},    {"blues", Style::soul},
                                                 {"nuage", Style::electronic}, {"folk", Style::folk}};
  for (const auto& [code, style] : cases) EXPECT_EQ(excerptsynth::styleForGenre(code, 1), style) << code;
  // A genre without a style of its own still gets one, the same for the same seed.
  EXPECT_EQ(excerptsynth::styleForGenre("zonk", 9), excerptsynth::styleForGenre("zonk", 9));
}

}  // namespace
