// The music importer: tags read from every format it takes (files made and tagged here), the
// grouping of names a real folder spells several ways, the cache that spares a re-run the files
// it already read, hostile tag text on its way into the catalogue, and whole runs of
// discbuild --from-music on a small folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/graphics/images/JpegLoader.h"
#include "framework/media/mpeg/MpegClipReader.h"
#include "framework/media/mpeg/MpegDecoder.h"
#include "tests/tools/musicdisc/MusicTestFolder.h"
#include "tools/discbuild/CatalogueReader.h"
#include "tools/musicdisc/CatalogueWriter.h"
#include "tools/musicdisc/ExcerptCutter.h"
#include "tools/musicdisc/Library.h"
#include "tools/musicdisc/MusicDisc.h"
#include "tools/musicdisc/TagCache.h"
#include "tools/musicdisc/TrackTags.h"

namespace fs = std::filesystem;
using namespace musicdisc;
using musictest::Tags;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// failed-run test guards against by checking the first disc's album.dat is not empty.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// readTrackTags yields either the tags or a reason string; on a reason this records a failure and
// hands back default tags, so the field checks that follow fail one by one instead of std::get
// throwing.
TrackTags tagsOf(const fs::path& path) {
  auto read = readTrackTags(path.string());
  // gtest builds the streamed message only when the check fails, so std::get<std::string> runs
  // only when the variant holds the reason.
  EXPECT_TRUE(std::holds_alternative<TrackTags>(read)) << path << ": " << std::get<std::string>(read);
  return std::holds_alternative<TrackTags>(read) ? std::get<TrackTags>(read) : TrackTags{};
}

// Returns the skip reason, or the sentinel "(read)" when tags were read, so a test can demand some
// reason without knowing its wording.
std::string skipReason(const fs::path& path) {
  auto read = readTrackTags(path.string());
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : std::string("(read)");
}

// Every format, and both ID3v2 versions real MP3 folders hold, read back the same tags.
TEST(TrackTagsTest, EveryFormatReadsItsTags) {
  const fs::path dir = musictest::freshDirectory("formats");
  // Positional fields: title, artist, album artist, album, genre, date, track, disc. The reads
  // below expect the leading number of each: "1971-03-05" gives year 1971, "3/12" gives track 3,
  // "2/2" gives disc 2.
  const Tags tags{"Blue Hour", "M\xC3\xADra \xC3\x98kafor", "The Lamplighters", "Night Songs", "Jazz", "1971-03-05", "3/12", "2/2"};
  struct Case {
    const char* file;
    int id3;
  } cases[] = {{"v23.mp3", 3}, {"v24.mp3", 4}, {"a.flac", 4}, {"a.ogg", 4}, {"a.opus", 4}, {"a.m4a", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    musictest::writeTagged(dir / c.file, tags, c.id3);
    const TrackTags read = tagsOf(dir / c.file);
    EXPECT_EQ(read.title, "Blue Hour");
    EXPECT_EQ(read.artist, "M\xC3\xADra \xC3\x98kafor");
    EXPECT_EQ(read.albumArtist, "The Lamplighters");
    EXPECT_EQ(read.album, "Night Songs");
    EXPECT_EQ(read.genre, "Jazz");
    EXPECT_EQ(read.year, 1971);
    EXPECT_EQ(read.track, 3);
    EXPECT_EQ(read.disc, 2);
    // The tagged files carry sound long enough to report at least one second.
    EXPECT_GE(read.seconds, 1);
    // No picture was put in these tags, so the flag must stay off.
    EXPECT_FALSE(read.picture);
  }
}

// The picture flag from readTrackTags only says one exists; readEmbeddedPicture must return the
// very JPEG bytes that were embedded.
TEST(TrackTagsTest, PicturesAndCompilationMarksAreFound) {
  const fs::path dir = musictest::freshDirectory("pictures");
  const std::vector<unsigned char> jpeg = musictest::smallJpeg();
  for (const char* file : {"cover.flac", "cover.mp3"}) {
    SCOPED_TRACE(file);
    Tags tags{"Song", "Artist", "", "Album"};
    tags.picture = jpeg;
    musictest::writeTagged(dir / file, tags);
    EXPECT_TRUE(tagsOf(dir / file).picture);
    const auto picture = readEmbeddedPicture((dir / file).string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->bytes, jpeg);
  }
  // A compilation mark on an Ogg file, with no album artist, must come back as the compilation
  // flag.
  Tags compilation{"Song", "Artist", "", "Hits"};
  compilation.compilation = true;
  musictest::writeTagged(dir / "various.ogg", compilation);
  EXPECT_TRUE(tagsOf(dir / "various.ogg").compilation);
}

// Files that place nothing on a page are skipped with a reason, never a crash.
TEST(TrackTagsTest, UntaggedAndDamagedFilesAreSkippedWithAReason) {
  // Four unusable files: a tone with no tags at all, 4000 bytes of one repeated value posing as
  // MP3, an empty FLAC, and a real FLAC cut to its first 20 bytes.
  const fs::path dir = musictest::freshDirectory("damaged");
  fs::copy_file(musictest::tones() / "tone.ogg", dir / "untagged.ogg");
  std::ofstream(dir / "noise.mp3", std::ios::binary) << std::string(4000, '\x5a');
  std::ofstream(dir / "empty.flac", std::ios::binary);
  const std::string flac = readText(musictest::tones() / "tone.flac");
  std::ofstream(dir / "cut.flac", std::ios::binary) << flac.substr(0, 20);
  // Only the untagged file has a fixed reason; the damaged ones just need any reason rather than
  // the "(read)" sentinel.
  EXPECT_EQ(skipReason(dir / "untagged.ogg"), "no artist or album tag");
  for (const char* file : {"noise.mp3", "empty.flac", "cut.flac"}) {
    SCOPED_TRACE(file);
    EXPECT_NE(skipReason(dir / file), "(read)");
  }
}

// Pairs that must or must not share a nameKey: case, runs of spaces and a leading "The" word are
// ignored, "The The" keys like "The", while near names such as "Blue" and "Blur" stay apart.
TEST(LibraryTest, NamesDifferingInCaseAccentsOrTheAreOne) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"The Beatles", "beatles", true},
      {"  THE   Beatles ", "Beatles", true},
      {"Bj\xF6rk", "BJORK", true},
      {"Caf\xE9 Tacvba", "cafe tacvba", true},
      {"Theatre of Hate", "atre of Hate", false},  // "The" is a word, not a prefix
      {"The The", "The", true},
      {"Blue", "Blur", false},
  };
  for (const auto& c : cases) EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same) << c.a << " / " << c.b;
}

// genreCodeForTag returns one of the disc's genre codes or an empty string; "hard rock" folds into
// rock, both Hip-Hop spellings into rap, and "R&B" maps to nothing though "Rhythm and Blues" maps
// to blues.
TEST(LibraryTest, TagGenresMapOntoTheDiscsGenresAndTheRestAreStyles) {
  const struct {
    const char* tag;
    const char* code;
  } cases[] = {{"Rock", "rock"}, {"hard rock", "rock"}, {"Hip-Hop", "rap"}, {"Hip Hop", "rap"}, {"R&B", ""},
               {"Rhythm and Blues", "blues"}, {"Electronic", "nuage"}, {"Country", "ctry"}, {"Soundtrack", ""},
               {"Chiptune", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(genreCodeForTag(c.tag), c.code) << c.tag;
}

// Builds one (path, tags) pair as groupTracks takes it; the title is made from the number ("Track
// 3") and every track lasts 100 seconds.
std::pair<std::string, TrackTags> track(std::string path, std::string artist, std::string album, int number = 0,
                                        std::string albumArtist = {}, int disc = 0, bool compilation = false,
                                        std::string genre = {}) {
  TrackTags t;
  t.title = "Track " + std::to_string(number);
  t.artist = std::move(artist);
  t.album = std::move(album);
  t.track = number;
  t.albumArtist = std::move(albumArtist);
  t.disc = disc;
  t.compilation = compilation;
  t.genre = std::move(genre);
  t.seconds = 100;
  return {std::move(path), t};
}

TEST(LibraryTest, TracksGroupIntoArtistsAndAlbums) {
  std::vector<std::pair<std::string, TrackTags>> tracks = {
      // One artist spelled three ways: the spelling most tracks use is shown.
      track("/m/beatles/1.mp3", "The Beatles", "Abbey Road", 1, {}, 0, false, "Rock"),
      track("/m/beatles/2.mp3", "the beatles", "abbey road", 2),
      track("/m/beatles/3.mp3", "The Beatles", "Abbey Road", 3, {}, 0, false, "Britpop"),
      // Two discs of one album are two albums.
      track("/m/box/1.flac", "Nina", "Box", 1, {}, 1),
      track("/m/box/2.flac", "Nina", "Box", 1, {}, 2),
      // A folder of several artists without an album artist is a compilation; so is one marked.
      track("/m/mix/1.ogg", "Ann", "Summer Mix", 1),
      track("/m/mix/2.ogg", "Bob", "Summer Mix", 2),
      track("/m/hits/1.ogg", "Cy", "Hits", 1, {}, 0, true),
      // No album: the artist's singles.
      track("/m/loose.mp3", "Nina", "", 0),
  };
  const Library library = groupTracks(tracks);
  // The track count covers every input, the album-less single included.
  ASSERT_EQ(library.tracks, tracks.size());
  std::vector<std::string> artists;
  for (const auto& a : library.artists) artists.push_back(a.name);
  // Two of three Beatles tracks say "The Beatles", so that spelling wins; Ann, Bob and Cy get no
  // artist of their own because their albums go under kVariousArtists.
  EXPECT_EQ(artists, (std::vector<std::string>{"The Beatles", "Nina", kVariousArtists}));
  std::vector<std::string> albums;
  // An album names its artist by index into library.artists.
  for (const auto& a : library.albums) albums.push_back(library.artists[std::size_t(a.artist)].name + "/" + a.title);
  EXPECT_EQ(albums, (std::vector<std::string>{"The Beatles/Abbey Road", "Nina/Box (Disc 1)", "Nina/Box (Disc 2)",
                                              "Nina/Singles", "Various Artists/Hits", "Various Artists/Summer Mix"}));
  const LibraryAlbum& abbey = library.albums[0];
  ASSERT_EQ(abbey.tracks.size(), 3u);
  // Only the first track's "Rock" has a disc code; "Britpop" has none, so it is kept as a style,
  // and the untagged second track adds nothing.
  EXPECT_EQ(abbey.genre, "rock");
  EXPECT_EQ(abbey.styles, std::vector<std::string>{"Britpop"});
  // Index 5 is Summer Mix: a compilation though no track was marked, and each track keeps its own
  // artist.
  EXPECT_TRUE(library.albums[5].compilation);
  EXPECT_EQ(library.albums[5].tracks[1].artist, "Bob");

  // The order files are found in changes nothing.
  std::vector<std::pair<std::string, TrackTags>> reversed(tracks.rbegin(), tracks.rend());
  // Grouping the same tracks in reverse must give the same album titles and track counts at every
  // index.
  const Library again = groupTracks(reversed);
  ASSERT_EQ(again.albums.size(), library.albums.size());
  for (std::size_t i = 0; i < again.albums.size(); ++i) {
    EXPECT_EQ(again.albums[i].title, library.albums[i].title);
    EXPECT_EQ(again.albums[i].tracks.size(), library.albums[i].tracks.size());
  }
}

// Hostile tag text reaches the catalogue as the same bytes: the notation's reader gets back
// exactly what the tags said, markup, paths and quotes included.
TEST(CatalogueWriterTest, HostileTagTextReadsBackAsWritten) {
  // Each string is used as artist, album, genre and title at once: RTF-like markup, an HTML script
  // tag, a relative path, quotes with '=' and '|', and multibyte UTF-8.
  const std::vector<std::string> hostile = {"{\\b Bold} \\par", "<script>alert(1)</script>", "../../etc/passwd",
                                            "Say \"hi\" = =P1= |x|", "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xB5"};
  std::vector<std::pair<std::string, TrackTags>> tracks;
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    auto t = track("/m/" + std::to_string(i) + ".mp3", hostile[i], hostile[i], 1, {}, 0, false, hostile[i]);
    t.second.title = hostile[i];
    tracks.push_back(t);
  }
  const Library library = groupTracks(tracks);
  const fs::path source = musictest::freshDirectory("hostile-source");
  CatalogueChoices choices;
  // One excerpt flag per album, and the song named for each is its first track's title.
  choices.excerpts.assign(library.albums.size(), true);
  for (const auto& album : library.albums) choices.excerptSongs.push_back(album.tracks[0].title);
  // writeCatalogue reports success with an empty string and otherwise returns the error text.
  ASSERT_EQ(writeCatalogue(library, choices, (source / "catalogue").string()), "");

  Status diagnostics;
  Catalogue catalogue;
  // The written catalogue is read back by the disc builder's own reader; its problems collect in
  // diagnostics.
  CatalogueReader reader(source.string(), diagnostics, false);
  // The lambda runs only on failure; open_memstream gathers what diagnostics.print writes into a
  // malloc'd buffer, which is copied into a string and then freed.
  ASSERT_TRUE(reader.read(&catalogue)) << [&] {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    diagnostics.print(f);
    std::fclose(f);
    std::string s(text, size);
    free(text);
    return s;
  }();
  // Albums and artists are compared by index, so the reader must keep the order the writer used.
  ASSERT_EQ(catalogue.albums.size(), library.albums.size());
  for (std::size_t i = 0; i < library.albums.size(); ++i) {
    EXPECT_EQ(catalogue.albums[i].title, library.albums[i].title);
    ASSERT_EQ(catalogue.albums[i].tracks.size(), 1u);
    EXPECT_EQ(catalogue.albums[i].tracks[0].title, library.albums[i].tracks[0].title);
  }
  for (std::size_t i = 0; i < library.artists.size(); ++i) EXPECT_EQ(catalogue.artists[i].name, library.artists[i].name);
  // "=" would split the guide's summary lines: names and titles carry a hyphen instead.
  EXPECT_EQ(library.artists[3].name, "Say \"hi\" - -P1- |x|");
  // The emoji the code page lacks is one replacement character, not a broken byte sequence.
  EXPECT_EQ(catalogue.artists[2].name, "Caf\xE9 \x97 ?");
  // Cover and excerpt names never come from tags.
  for (const auto& album : library.albums) {
    // Cover and excerpt file names depend on album.id alone, so none of the hostile text can reach
    // a file name.
    EXPECT_EQ(coverName(album), "cover-" + std::to_string(album.id) + ".jpg");
    EXPECT_EQ(excerptName(album), "excerpt-" + std::to_string(album.id) + ".mpg");
  }
}

TEST(TagCacheTest, KeepsEntriesWhilePathSizeAndTimeHold) {
  const fs::path dir = musictest::freshDirectory("cache");
  // FoundFile holds path, size and time; a's path carries a tab and a newline, as the title below
  // carries a tab, a newline and a backslash, to test how the tab-separated file escapes them.
  FoundFile a{"/m/a\tb\n.mp3", 100, 5}, b{"/m/b.mp3", 200, 6};
  CachedFile readA;
  readA.ok = true;
  readA.tags.title = "Tab\there\nand a \\ backslash";
  readA.tags.artist = "A";
  readA.tags.year = 1999;
  readA.tags.compilation = true;
  CachedFile skippedB;
  skippedB.reason = "no artist or album tag";
  TagCache cache;
  cache.put(a, readA);
  cache.put(b, skippedB);
  // save takes the files present now; entries for files not in that list are dropped, as the
  // pruning check below shows.
  ASSERT_TRUE(cache.save((dir / "tags.tsv").string(), {a, b}));

  TagCache loaded;
  loaded.load((dir / "tags.tsv").string());
  // find matches only when path, size and time all equal the saved ones.
  const CachedFile* gotA = loaded.find(a);
  ASSERT_NE(gotA, nullptr);
  EXPECT_EQ(gotA->tags.title, readA.tags.title);
  EXPECT_EQ(gotA->tags.year, 1999);
  EXPECT_TRUE(gotA->tags.compilation);
  // A skipped file is cached with its reason, so a re-run skips it again without reading it.
  ASSERT_NE(loaded.find(b), nullptr);
  EXPECT_EQ(loaded.find(b)->reason, "no artist or album tag");
  // A changed size or time is a changed file.
  EXPECT_EQ(loaded.find(FoundFile{a.path, 101, 5}), nullptr);
  EXPECT_EQ(loaded.find(FoundFile{a.path, 100, 7}), nullptr);
  // A vanished file leaves the cache when it is saved without it.
  ASSERT_TRUE(loaded.save((dir / "tags.tsv").string(), {b}));
  TagCache pruned;
  pruned.load((dir / "tags.tsv").string());
  EXPECT_EQ(pruned.find(a), nullptr);
  EXPECT_NE(pruned.find(b), nullptr);

  // A damaged cache is an empty one.
  std::ofstream(dir / "bad.tsv") << "orvell music cache 1\n/x\tnot a number\tT\n";
  // The header is followed by a row whose number field is not a number; load must then keep no
  // entries at all.
  TagCache damaged;
  damaged.load((dir / "bad.tsv").string());
  EXPECT_EQ(damaged.find(FoundFile{"/x", 0, 0}), nullptr);
}

// The excerpt as the program's player reads and decodes it: an MPEG-1 system stream of Layer II
// at 44100 Hz, 30 seconds, and not silence.
struct Decoded {
  // Stream facts from the reader, plus decoded 16-bit samples; all stay at their defaults if the
  // file cannot be opened.
  bool systemStream = false;
  int layer = 0, rate = 0;
  std::vector<std::int16_t> samples;
};
// Pulls every audio byte out of the system stream into one buffer, then decodes it frame by frame,
// appending each frame's output as little-endian 16-bit values.
Decoded decode(const std::string& path) {
  Decoded d;
  media::MpegClipReader reader;
  if (!reader.open(path)) return d;
  d.systemStream = reader.streamInfo().container == media::MpegContainer::system;
  d.layer = reader.streamInfo().layer;
  d.rate = reader.streamInfo().sampleRate;
  std::vector<std::uint8_t> stream(1 << 16);
  std::size_t size = 0;
  for (;;) {
    // Keeps at least 16 KiB free before each read by doubling: a 64 KiB buffer holding 50 KiB has
    // 14 KiB free, so it grows to 128 KiB.
    if (stream.size() - size < (1u << 14)) stream.resize(stream.size() * 2);
    const media::MpegReadResult r = reader.readAudio(stream.data() + size, stream.size() - size);
    size += r.bytes;
    // A read that yields no bytes also ends the loop, so a stalled reader cannot spin forever.
    if (r.end || r.bytes == 0) break;
  }
  media::MpegDecoder decoder;
  decoder.configure(media::MpegDecoder::configWord(2, 1, true));
  // The frame buffer is sized for the layer the reader reported.
  std::vector<std::uint8_t> frame(decoder.outputBytesPerFrame(d.layer));
  for (std::size_t at = 0; at < size;) {
    const media::MpegDecodeResult r = decoder.decodeFrame(stream.data() + at, size - at, frame.data(), frame.size());
    // Stops on a truncated last frame or on a call that consumes nothing.
    if (r.needMoreInput || r.consumed == 0) break;
    // Pairs bytes low then high into one sample; an odd trailing byte is dropped by the i + 1
    // check.
    for (std::size_t i = 0; r.decoded() && i + 1 < r.produced; i += 2)
      d.samples.push_back(std::int16_t(frame[i] | (frame[i + 1] << 8)));
    at += r.consumed;
  }
  return d;
}

// RMS of up to count samples from from, cut short at the end; an empty range gives 0 instead of
// dividing by zero.
double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < samples.size() && n < count; ++i, ++n) sum += double(samples[i]) * samples[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

// cutExcerpt returns an empty string on success and writes through a ".part" file that must not be
// left behind.
TEST(ExcerptCutterTest, CutsThirtySecondsThePlayerReads) {
  const fs::path dir = musictest::freshDirectory("excerpt");
  ASSERT_EQ(cutExcerpt((musictest::tones() / "tone.mp3").string(), (dir / "x.mpg").string(), 2.0), "");
  EXPECT_FALSE(fs::exists(dir / "x.mpg.part"));
  const Decoded d = decode((dir / "x.mpg").string());
  EXPECT_TRUE(d.systemStream);
  EXPECT_EQ(d.layer, 2);
  EXPECT_EQ(d.rate, 44100);
  // Two values per instant at 44100 Hz: a 30-second excerpt holds 2,646,000 samples.
  const double seconds = double(d.samples.size()) / 2 / 44100;
  EXPECT_NEAR(seconds, 30.0, 0.1);
  // The tone in the middle; faded at the ends, so neither starts or stops with a click.
  EXPECT_GT(rms(d.samples, d.samples.size() / 2, 44100), 1000.0);
  EXPECT_LT(rms(d.samples, d.samples.size() - 400, 400), 100.0);

  // A short track gives what it has; a file FFmpeg cannot read gives a reason and no file.
  ASSERT_EQ(cutExcerpt((musictest::tones() / "tone.ogg").string(), (dir / "short.mpg").string(), 0), "");
  // The Ogg tone is about two seconds long, so the excerpt is too.
  EXPECT_NEAR(double(decode((dir / "short.mpg").string()).samples.size()) / 2 / 44100, 2.0, 0.1);
  std::ofstream(dir / "noise.ogg") << std::string(3000, 'x');
  // A non-empty reason, and neither the output nor its ".part" file may exist.
  EXPECT_NE(cutExcerpt((dir / "noise.ogg").string(), (dir / "noise.mpg").string(), 0), "");
  EXPECT_FALSE(fs::exists(dir / "noise.mpg"));
  EXPECT_FALSE(fs::exists(dir / "noise.mpg.part"));
}

// Whole runs on a small folder of what real folders hold.
class MusicDiscRun : public ::testing::Test {
 protected:
  // Each test gets its own folder named after it. Names are spelled two ways across files
  // (Lamplighters with and without "The", album case, Björk with and without the accent), and the
  // mix holds hostile text, an untagged tone, a broken MP3 and a text file.
  void SetUp() override {
    root_ = musictest::freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    music_ = root_ / "music";
    Tags first{"Opening", "The Lamplighters", "", "Night Songs", "Rock", "1971", "1"};
    first.picture = musictest::smallJpeg();
    musictest::writeTagged(music_ / "lamp" / "01.flac", first);
    // As in the format test, 3 makes this MP3 carry the older ID3v2 version.
    musictest::writeTagged(music_ / "lamp" / "02.mp3", {"Long Song", "Lamplighters", "", "night songs", "Rock", "1971", "2"}, 3);
    musictest::writeTagged(music_ / "bjork" / "a.ogg", {"Jóga", "Björk", "", "Homogenic", "Electronic", "1997", "1"});
    musictest::writeTagged(music_ / "bjork" / "b.opus", {"Bachelorette", "Bjork", "", "Homogenic", "", "1997", "2"});
    Tags various{"Hit", "Someone", "", "Summer <script>", "Soundtrack"};
    various.compilation = true;
    musictest::writeTagged(music_ / "mix" / "1.m4a", various);
    // No compilation mark here, but it shares the marked album's name, so both tracks land in one
    // album.
    musictest::writeTagged(music_ / "mix" / "2.mp3", {"{\\b Other}", "../Else", "", "Summer <script>", "", "", "2"});
    fs::copy_file(musictest::tones() / "tone.ogg", music_ / "mix" / "untagged.ogg");
    std::ofstream(music_ / "mix" / "broken.mp3", std::ios::binary) << std::string(5000, '\x01');
    std::ofstream(music_ / "notes.txt") << "not music";
    options_.music = music_.string();
    options_.output = (root_ / "disc").string();
    options_.screens = std::string(ORVELL_SOURCE_DIR) + "/disc";
    options_.progress = false;
  }
  // The generated catalogue text kept in the working folder ".disc.music" beside the output disc.
  std::string albums() const { return readText(root_ / ".disc.music" / "source" / "catalogue" / "albums.lst"); }

  fs::path root_, music_;
  MusicDiscOptions options_;
};

TEST_F(MusicDiscRun, MakesTheDiscAndSaysWhatItSkipped) {
  MusicDiscSummary summary;
  ASSERT_TRUE(buildMusicDisc(options_, summary)) << (summary.problems.empty() ? "" : summary.problems[0]);
  // Eight files count; notes.txt does not. Six tracks are the eight minus the two skipped,
  // reported in the order checked below.
  EXPECT_EQ(summary.files, 8u);
  EXPECT_EQ(summary.tracks, 6u);
  EXPECT_EQ(summary.artists, 3u);  // the Lamplighters, Björk, Various Artists
  EXPECT_EQ(summary.albums, 3u);
  ASSERT_EQ(summary.skipped.size(), 2u);
  EXPECT_NE(summary.skipped[0].path.find("broken.mp3"), std::string::npos);
  EXPECT_NE(summary.skipped[1].path.find("untagged.ogg"), std::string::npos);
  EXPECT_EQ(summary.skipped[1].reason, "no artist or album tag");

  const fs::path disc = root_ / "disc";
  // Either table-of-contents file is accepted.
  EXPECT_TRUE(fs::is_regular_file(disc / "toc.tbl") || fs::is_regular_file(disc / "toc.kiv"));
  // Every album gets a 240-pixel-wide JPEG cover, even those whose files embed no picture, and an
  // excerpt of more than 44100 values.
  for (int id = 1; id <= 3; ++id) {
    const std::string cover = readText(disc / ("cover-" + std::to_string(id) + ".jpg"));
    auto image = gfx::JpegLoader::decode(std::vector<std::uint8_t>(cover.begin(), cover.end()));
    ASSERT_TRUE(image.ok()) << id;
    EXPECT_EQ(image->width(), 240);
    const Decoded excerpt = decode((disc / "media" / "audio" / ("excerpt-" + std::to_string(id) + ".mpg")).string());
    EXPECT_GT(excerpt.samples.size(), 44100u) << id;
  }
  // The MP3 of 35 seconds is the album's excerpt, cut to 30.
  const Decoded lamp = decode((disc / "media" / "audio" / "excerpt-2.mpg").string());
  EXPECT_NEAR(double(lamp.samples.size()) / 2 / 44100, 30.0, 0.1);
  const std::string catalogue = albums();
  // Hostile text appears in albums.lst as the quoted string it was, and the marked album carries
  // the compile flag.
  EXPECT_NE(catalogue.find("\"Summer <script>\""), std::string::npos);
  EXPECT_NE(catalogue.find("(\"PERFORMER\" \"../Else\")"), std::string::npos);
  EXPECT_NE(catalogue.find("(\"FLAGS\" (list \"compile\"))"), std::string::npos);
}

TEST_F(MusicDiscRun, ARerunReadsOnlyWhatChanged) {
  MusicDiscSummary first;
  ASSERT_TRUE(buildMusicDisc(options_, first));
  // read counts files whose tags were actually read; with the cache in place a second run reads
  // none and cuts no excerpts.
  EXPECT_EQ(first.read, 8u);
  MusicDiscSummary second;
  ASSERT_TRUE(buildMusicDisc(options_, second));
  EXPECT_EQ(second.read, 0u);
  EXPECT_EQ(second.excerptsCut, 0u);
  EXPECT_EQ(second.albums, first.albums);

  // One file retagged, one removed: only the changed one is read, and the disc follows both.
  musictest::writeTagged(music_ / "bjork" / "a.ogg", {"Hunter", "Björk", "", "Homogenic", "Electronic", "1997", "1"});
  fs::remove(music_ / "mix" / "2.mp3");
  MusicDiscSummary third;
  ASSERT_TRUE(buildMusicDisc(options_, third));
  // Only the retagged file is read; the removed MP3 takes its track, and its "Other" title, out of
  // the catalogue.
  EXPECT_EQ(third.read, 1u);
  EXPECT_EQ(third.tracks, 5u);
  EXPECT_NE(albums().find("\"Hunter\""), std::string::npos);
  EXPECT_EQ(albums().find("Other"), std::string::npos);
}

TEST_F(MusicDiscRun, AFailedRunLeavesTheOldDiscWhole) {
  MusicDiscSummary first;
  ASSERT_TRUE(buildMusicDisc(options_, first));
  const std::string before = readText(root_ / "disc" / "media" / "data" / "album.dat");
  ASSERT_FALSE(before.empty());
  // A screens folder that does not exist makes the run fail, with a problem that names the path,
  // and album.dat from the first run must stay byte for byte as it was.
  options_.screens = (root_ / "nowhere").string();
  MusicDiscSummary failed;
  EXPECT_FALSE(buildMusicDisc(options_, failed));
  ASSERT_FALSE(failed.problems.empty());
  EXPECT_NE(failed.problems[0].find("nowhere"), std::string::npos);
  EXPECT_EQ(readText(root_ / "disc" / "media" / "data" / "album.dat"), before);

  options_.screens = std::string(ORVELL_SOURCE_DIR) + "/disc";
  // A music folder with no files is also a failed run that leaves the old disc untouched.
  options_.music = (root_ / "empty").string();
  fs::create_directories(options_.music);
  MusicDiscSummary empty;
  EXPECT_FALSE(buildMusicDisc(options_, empty));
  EXPECT_EQ(readText(root_ / "disc" / "media" / "data" / "album.dat"), before);
}

}  // namespace
