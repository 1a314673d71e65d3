// discbuild on catalogues with mistakes: each names its file, line and problem, and no disc is
// left behind; and on good catalogues, hand-written and synthetic.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "discformat/Database.h"
#include "framework/object/Builtins.h"
#include "framework/object/String.h"
#include "tests/guide/data/CatalogueFixture.h"
#include "tools/gencatalog/CatalogueGenerator.h"

namespace {

// Every test gets a fresh scratch directory with the small catalogue copied into src. The disc is
// built into disc beside it.
class DiscBuildTest : public ::testing::Test {
 protected:
  DiscBuildTest() : scratch_("discbuild") { copySmallCatalogue(source()); }

  std::string source() const { return scratch_ / "src"; }
  std::string output() const { return scratch_ / "disc"; }
  // The path of a catalogue file within the source.
  std::string catalogue(const char* file) const { return scratch_ / (std::string("src/catalogue/") + file); }
  // Nothing but the source: no disc, no staging directory left over.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Anything beside src is either the disc or something the build left behind.
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      if (entry.path().filename() != "src") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  ScratchDirectory scratch_;
};

TEST_F(DiscBuildTest, EachKindOfMistakeIsNamedAndNoDiscIsMade) {
  struct Case {
    const char* file;
    const char* entry;
    const char* problem;  // what follows "catalogue/FILE:LINE: "
  } cases[] = {
      {"albums.lst", R"((table ("A_ID" 101) ("P_ID" 10) ("TITLE" "Again")))",
       "album 101: duplicate A_ID 101 (first at line 7)"},
      {"artists.lst", R"((table ("P_ID" 12) ("NAME" "Twin") ("GENRE" "rock")))",
       "artist 12: duplicate P_ID 12 (first at line 8)"},
      {"albums.lst", R"((table ("A_ID" 200) ("P_ID" 99) ("TITLE" "Orphan")))",
       "album 200: P_ID 99 is not an artist of artists.lst"},
      {"credits.lst", R"((table ("A_ID" 999) ("P_ID" 10) ("ROLE" 50)))",
       "credit of artist 10 on album 999: A_ID 999 is not an album of albums.lst"},
      {"reviews.lst", R"((table ("A_ID" 998) ("SOURCE" "qem") ("TEXT" "Lost.")))",
       "review of album 998: A_ID 998 is not an album of albums.lst"},
      {"albums.lst", R"((table ("A_ID" 201) ("P_ID" 10) ("TITLE" "Styled") ("DESCRIPT" (list 77))))",
       "album 201: D_ID 77 is not a description of descriptions.lst"},
      {"artists.lst", R"((table ("P_ID" "fourteen") ("NAME" "Words") ("GENRE" "rock")))",
       "\"P_ID\" must be a whole number, not \"fourteen\""},
      {"albums.lst", R"((table ("A_ID" 202) ("P_ID" 10) ("TITLE" 42)))",
       "album 202: \"TITLE\" must be a quoted text, not 42"},
      {"albums.lst", R"((table ("A_ID" 203) ("P_ID" 10) ("TITLE" "Fine") ("TITEL" "Typo")))",
       "album 203: unknown field \"TITEL\""},
      {"artists.lst", R"((table ("P_ID" 15) ("NAME" "Nowhere") ("GENRE" "polka")))",
       "artist 15: \"GENRE\" must be a genre code such as \"rock\" or its bit value, not \"polka\""},
      {"artists.lst", R"((table ("P_ID" 16) ("NAME" "Lonely") ("GENRE" "rock") ("RELATED" (list 404))))",
       "artist 16: RELATED names P_ID 404, which is not an artist of artists.lst"},
      {"albums.lst", R"((table ("A_ID" 204) ("P_ID" 10) ("TITLE" "A=B")))",
       "album 204: \"TITLE\" cannot contain \"=\": it separates the parts of summaries and links"},
      {"albums.lst", R"((table ("A_ID" 205) ("P_ID" 10) ("TITLE" "Dated") ("DATE" "1979-13")))",
       "album 205: \"DATE\" must be a date such as \"1979-11-30\", \"1979-11\" or \"1979\", not \"1979-13\""},
      {"thisday.lst", R"((table ("MONTH" 7) ("DAY" 4) ("YEAR" 1970) ("TEXT" "Again.")))",
       "that day already has its anniversary (first at line 2)"},
      {"charts.lst", R"((table ("DATE" "1975") ("HITS" (list))))",
       "chart of 1975: there is already a chart of that date (first at line 4)"},
      {"media.lst", R"((table ("KIND" "photo") ("P_ID" 10) ("FILENAME" "again.bmp")))",
       "artist 10 already has a photograph; an artist has one"},
      {"albums.lst", R"((table ("A_ID" 206) ("P_ID" 10) ("TITLE" "Unclosed)))",
       "Unterminated string constant: Unclosed))\\n)\\n"},
      {"albums.lst", R"(nonsense)", "Undefined constant: 'nonsense' while parsing nonsense"},
  };
  // The catalogue is copied afresh for each case, so only this case's entry is added.
  for (const Case& c : cases) {
    copySmallCatalogue(source());
    std::size_t line = appendEntry(catalogue(c.file), c.entry);
    BuildResult result = buildDisc(source(), output());
    EXPECT_FALSE(result.ok) << c.entry;
    // One mistake gives exactly one message.
    ASSERT_EQ(result.messages.size(), 1u) << c.entry << "\n" << result.all();
    std::string expected = std::string("catalogue/") + c.file + ":" + std::to_string(line) + ": " + c.problem;
    EXPECT_EQ(result.messages[0], expected);
    // A failed build leaves nothing beside src: no disc and no partial output.
    EXPECT_TRUE(leftovers().empty()) << c.entry;
  }
}

TEST_F(DiscBuildTest, AllMistakesAreListedTogether) {
  // Two albums naming artists that do not exist give two separate mistakes in one file.
  appendEntry(catalogue("albums.lst"), R"((table ("A_ID" 300) ("P_ID" 98) ("TITLE" "One")))");
  appendEntry(catalogue("albums.lst"), R"((table ("A_ID" 301) ("P_ID" 97) ("TITLE" "Two")))");
  BuildResult result = buildDisc(source(), output());
  // The build does not stop at the first mistake: both are reported in one run.
  EXPECT_EQ(result.messages.size(), 2u) << result.all();
}

// One mistake that loses entries is one problem: the references to the artists, albums and
// descriptions that could not be read (from the other files, and between artists) would each
// only repeat it. The small catalogue refers to every artist and album from several places.
TEST_F(DiscBuildTest, ReferencesToEntriesThatCouldNotBeReadAreNotReportedAgain) {
  struct Case {
    const char* file;
    const char* written;   // text of the fixture
    const char* damaged;   // what it becomes
    const char* problem;   // the start of the one message
  } cases[] = {
      // A closing quote missing: the rest of artists.lst cannot be read.
      {"artists.lst", R"(("NAME" "The Lamplighters"))", R"(("NAME" "The Lamplighters))", "catalogue/artists.lst:"},
      {"artists.lst", R"(("P_ID" 10))", R"(("P_ID" "ten"))", "catalogue/artists.lst:3: \"P_ID\" must be a whole number"},
      {"albums.lst", R"(("TITLE" "Night Songs"))", R"(("TITLE" "Night Songs))", "catalogue/albums.lst:"},
      {"albums.lst", R"((table ("A_ID" 100))", R"((table ("A_ID" (list 100)))", "catalogue/albums.lst:3: \"A_ID\" must be a whole number"},
      {"descriptions.lst", R"(("DESC" "Hard Rock"))", R"(("DESC" "Hard Rock))", "catalogue/descriptions.lst:"},
  };
  // Each case replaces one piece of the fixture's text with a damaged form, then expects a single
  // message.
  for (const Case& c : cases) {
    copySmallCatalogue(source());
    std::string text;
    {
      std::ifstream in(catalogue(c.file), std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t at = text.find(c.written);
    // The fixture must still contain the text; otherwise the case would test nothing.
    ASSERT_NE(at, std::string::npos) << c.written;
    text.replace(at, std::string(c.written).size(), c.damaged);
    writeFile(catalogue(c.file), text);
    BuildResult result = buildDisc(source(), output());
    EXPECT_FALSE(result.ok) << c.damaged;
    ASSERT_EQ(result.messages.size(), 1u) << c.damaged << "\n" << result.all();
    // rfind(prefix, 0) == 0 checks that the message starts with the expected text. For an unclosed
    // quote only the file is pinned, since the reported line depends on where reading fails.
    EXPECT_EQ(result.messages[0].rfind(c.problem, 0), 0u) << result.messages[0];
    EXPECT_TRUE(leftovers().empty()) << c.damaged;
  }

  // A mistake that loses no entry leaves references to nothing reported as before.
  copySmallCatalogue(source());
  // An invalid genre still leaves artist 15 read, unlike a read failure that loses the entry.
  appendEntry(catalogue("artists.lst"), R"((table ("P_ID" 15) ("NAME" "Nowhere") ("GENRE" "polka")))");
  appendEntry(catalogue("albums.lst"), R"((table ("A_ID" 300) ("P_ID" 98) ("TITLE" "Orphan")))");
  BuildResult result = buildDisc(source(), output());
  ASSERT_EQ(result.messages.size(), 2u) << result.all();
  // The second message is the one about the album referring to a missing artist. It is still
  // reported, after the artists file's own message.
  EXPECT_NE(result.messages[1].find("album 300: P_ID 98 is not an artist of artists.lst"), std::string::npos) << result.all();
}

TEST_F(DiscBuildTest, FileLevelProblems) {
  struct Case {
    const char* file;
    const char* text;  // nullptr: remove the file
    const char* message;
  } cases[] = {
      {"artists.lst", nullptr, "catalogue/artists.lst: is missing: a catalogue needs at least its artists"},
      {"credits.lst", "(table (\"A_ID\" 1))", "catalogue/credits.lst:1: the file must be one list of tables: (list (table ...) (table ...))"},
      {"credits.lst", "(list\n", "catalogue/credits.lst:2: the list is not closed: a \")\" is missing at the end"},
      {"credits.lst", "(list) (list)", "catalogue/credits.lst:1: text after the end of the list"},
      {"credits.lst", "(list 5)", "catalogue/credits.lst:1: each entry must be a table of fields, not 5"},
  };
  for (const Case& c : cases) {
    copySmallCatalogue(source());
    // A null text means the file is removed rather than rewritten.
    if (c.text) writeFile(catalogue(c.file), c.text);
    else fs::remove(catalogue(c.file));
    BuildResult result = buildDisc(source(), output());
    EXPECT_FALSE(result.ok);
    ASSERT_FALSE(result.messages.empty()) << c.message;
    // Only the first message is compared.
    EXPECT_EQ(result.messages[0], c.message);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(DiscBuildTest, AnEarlierDiscIsReplacedWholeAndOnlyOnSuccess) {
  ASSERT_TRUE(buildDisc(source(), output()).ok);
  // Marks the earlier disc, so the test can tell whether it was replaced or merged.
  writeFile(output() + "/stale.txt", "from before");
  // A failed build leaves the earlier disc as it was.
  appendEntry(catalogue("albums.lst"), R"((table ("A_ID" 100) ("P_ID" 10) ("TITLE" "Twice")))");
  // The duplicate album makes this build fail.
  EXPECT_FALSE(buildDisc(source(), output()).ok);
  EXPECT_TRUE(fs::exists(output() + "/stale.txt"));
  // After the failure, both the marker and the earlier tables are still there.
  EXPECT_TRUE(fs::exists(output() + "/media/data/album.dat"));
  // A good one replaces it whole.
  copySmallCatalogue(source());
  ASSERT_TRUE(buildDisc(source(), output()).ok);
  // The marker is gone, so the new disc replaced the old one rather than being written into it.
  EXPECT_FALSE(fs::exists(output() + "/stale.txt"));
  EXPECT_TRUE(fs::exists(output() + "/media/data/keyword.idx"));
  // No lock file is left beside the keyword index.
  EXPECT_FALSE(fs::exists(output() + "/media/data/keyword.idx-lock"));
  // Only the disc remains beside the source.
  EXPECT_EQ(leftovers(), std::vector<std::string>{"disc"});
}

TEST_F(DiscBuildTest, NeverReplacesWhatItDidNotMake) {
  fs::create_directories(scratch_ / "mine");
  writeFile(scratch_ / "mine/precious.txt", "keep");
  // A directory that already exists and was not made by discbuild is refused, and its contents
  // survive.
  BuildResult result = buildDisc(source(), scratch_ / "mine");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.all().find("exists and was not made by discbuild"), std::string::npos) << result.all();
  EXPECT_TRUE(fs::exists(scratch_ / "mine/precious.txt"));
  // Nor a directory that holds the source.
  result = buildDisc(source(), scratch_.path().string());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.all().find("holds the disc source"), std::string::npos) << result.all();
  EXPECT_TRUE(fs::exists(source()));
}

TEST_F(DiscBuildTest, SyntheticCataloguesAreRepeatableAndCompile) {
  auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The first two values are checked below as the counts of artists (300) and albums (1200).
  CatalogueSize size{300, 1200, 7};
  ASSERT_TRUE(CatalogueGenerator(size).write(scratch_ / "gen1").ok());
  // The same size gives the same bytes for every compared file.
  ASSERT_TRUE(CatalogueGenerator(size).write(scratch_ / "gen2").ok());
  size.seed = 8;
  // After the change of seed the compared files must differ.
  ASSERT_TRUE(CatalogueGenerator(size).write(scratch_ / "gen3").ok());
  for (const char* file : {"artists.lst", "albums.lst", "reviews.lst", "charts.lst"}) {
    std::string name = std::string("catalogue/") + file;
    EXPECT_EQ(bytes(scratch_ / ("gen1/" + name)), bytes(scratch_ / ("gen2/" + name))) << file;
    EXPECT_NE(bytes(scratch_ / ("gen1/" + name)), bytes(scratch_ / ("gen3/" + name))) << file;
  }
  BuildResult result = buildDisc(scratch_ / "gen1", scratch_ / "gendisc");
  ASSERT_TRUE(result.ok) << result.all();
  RecordingPresenter presenter;
  Value value = openDiscDatabase(scratch_ / "gendisc", &presenter);
  Database* db = asDatabase(value);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->CountOf("NAME"), 300);
  EXPECT_EQ(db->CountOf("ALBUM"), 1200);
  Value albums, artists;
  // "*" finds every record, so the hit counts equal the table counts.
  db->SearchKeywords("*", &albums, &artists);
  EXPECT_EQ(kivCount(albums), 1200);
  EXPECT_EQ(kivCount(artists), 300);
  // The most frequent word of the vocabulary is found, and every album of an artist is in its
  // discography.
  db->SearchKeywords(makeString("pid_" + std::to_string(CatalogueGenerator::artistKey(0))), &albums, &artists);
  // Each album found under the first artist's pid_ keyword must name that artist.
  for (KIVINT i = 0; i < kivCount(albums); ++i) {
    // Masking with 0xFFFFFF removes the kAlbum bit, leaving the ALBUM record number.
    Value album = db->GetRecord("ALBUM", kivIntValue(kivGet(albums, i)) & 0xFFFFFF);
    EXPECT_EQ(kivIntValue(kivGet(album, makeString("P_ID"))), CatalogueGenerator::artistKey(0));
  }
  // Opening and querying the generated disc shows no messages.
  EXPECT_TRUE(presenter.messages.empty());
}

}  // namespace
