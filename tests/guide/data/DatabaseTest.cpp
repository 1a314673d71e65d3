// The database opened on the compiled small catalogue fixture, queried as the screens query it.
#include "discformat/Database.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "discformat/Vocabulary.h"
#include "framework/object/Archive.h"
#include "framework/object/Builtins.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/guide/data/CatalogueFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Album hits carry this bit over their record number, while artist hits are bare record numbers.
// Album record 3 comes back as 16777219, and masking with 0xFFFFFF recovers 3.
constexpr KIVINT kAlbum = 1 << 24;

// The disc is built once for the whole suite, since building it is the costly part. Each test then
// opens its own Database on that disc.
class DatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Allocated here and deleted in TearDownTestSuite, so the directory lives through every test
    // of the suite.
    scratch_ = new ScratchDirectory("database");
    copySmallCatalogue(*scratch_ / "src");
    // Copies the fixture into src and compiles it into disc. A failed build is shown with all its
    // messages.
    BuildResult built = buildDisc(*scratch_ / "src", *scratch_ / "disc");
    ASSERT_TRUE(built.ok) << built.all();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    // Opens the database freshly for each test, with presenter_ catching any messages it shows.
    value_ = openDiscDatabase(*scratch_ / "disc", &presenter_);
    db_ = asDatabase(value_);
    ASSERT_NE(db_, nullptr);
  }

  // Record numbers as search results give them: artists plain, albums with the kAlbum bit.
  struct Hits {
    std::vector<KIVINT> artists;
    std::vector<KIVINT> albums;
  };
  // SearchKeywords fills both out-values, and each must be an integer list even when nothing
  // matches. The result lists artists first, then albums.
  Hits search(const char* query) {
    Value albums, artists;
    db_->SearchKeywords(query, &albums, &artists);
    EXPECT_NE(asIntList(albums), nullptr) << query;
    EXPECT_NE(asIntList(artists), nullptr) << query;
    return {ints(artists), ints(albums)};
  }
  // Reads a text field of a record table as a std::string, for comparisons.
  static std::string field(const Value& record, const char* name) {
    return std::string(stringView(asTable(record)->get(name)));
  }

  static ScratchDirectory* scratch_;
  RecordingPresenter presenter_;
  ErrorRecorder errors_;
  Value value_;
  Database* db_ = nullptr;
};

// Set in SetUpTestSuite and reset in TearDownTestSuite.
ScratchDirectory* DatabaseTest::scratch_ = nullptr;

// The database value answers no methods through callMethod: "get" gives nil and reports nothing.
TEST_F(DatabaseTest, IsAnExternalObjectThatAnswersNoMethods) {
  EXPECT_TRUE(IsDatabase(value_));
  EXPECT_FALSE(IsDatabase(makeString("Database")));
  EXPECT_TRUE(callMethod(value_, makeString("get"), makeInt(0)).isNil());
  EXPECT_EQ(stringView(valueToText(value_, false)), "<Database object>");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(DatabaseTest, RecordsComeBackByNumberAndByKey) {
  // CountOf counts the records of a data table. Index names give -1, and so does "ALBUM RESULTS",
  // even though GetRecord reads it below.
  EXPECT_EQ(db_->CountOf("NAME"), 4);
  EXPECT_EQ(db_->CountOf("ALBUM"), 6);
  EXPECT_EQ(db_->CountOf("NAME P_ID"), -1);
  EXPECT_EQ(db_->CountOf("ALBUM RESULTS"), -1);

  // Record 0 of the NAME table is The Lamplighters. Its fields include groups: TAG_INFO, CREDIT
  // and BIO.
  Value artist = db_->GetRecord("NAME", 0);
  EXPECT_EQ(field(artist, "NAME"), "The Lamplighters");
  EXPECT_EQ(field(artist, "PHOTO"), "photos/p10.bmp");
  EXPECT_EQ(field(artist, "PHOTO CREDITS"), "Photo: J. Doe");
  // DECADE comes back as text, not as a number.
  EXPECT_EQ(field(artist, "DECADE"), "67");
  kivList* tags = asList(asTable(artist)->get("TAG_INFO"));
  ASSERT_EQ(tags->count(), 2);
  EXPECT_EQ(asTable(tags->get(0))->getInt(makeString("TAG")), 1);
  EXPECT_EQ(field(tags->get(0), "TEXT"), "Lamps");
  EXPECT_EQ(field(tags->get(1), "TEXT"), "Harbour Town");
  kivList* credits = asList(asTable(artist)->get("CREDIT"));
  ASSERT_EQ(credits->count(), 1);
  EXPECT_EQ(asTable(credits->get(0))->getInt(makeString("A_ID")), 102);
  EXPECT_EQ(asTable(credits->get(0))->getInt(makeString("D_ID")), 50);
  kivList* bio = asList(asTable(artist)->get("BIO"));
  ASSERT_EQ(bio->count(), 1);
  // The BIO source is compared with the constant from Vocabulary.h, and its date with the text
  // dateToText gives.
  EXPECT_EQ(asTable(bio->get(0))->getInt(makeString("SOURCE")), kPublisherTallyrank);
  EXPECT_EQ(stringView(dateToText(asTable(bio->get(0))->get("DATE"))), "1/1/1990");
  // An artist without a photograph holds nil there.
  EXPECT_TRUE(asTable(db_->GetRecord("NAME", 1))->get("PHOTO").isNil());

  // FetchByKey looks the key up in the index "ALBUM A_ID" and returns the matching record of the
  // table "ALBUM".
  Value album = db_->FetchByKey("ALBUM", "ALBUM A_ID", makeInt(101));
  EXPECT_EQ(field(album, "TITLE"), "Wall");
  EXPECT_EQ(field(album, "T_ARTICLE"), "The");
  EXPECT_EQ(field(album, "NAME"), "The Lamplighters");
  EXPECT_EQ(asTable(album)->getInt(makeString("P_ID")), 10);
  EXPECT_EQ(stringView(dateToText(asTable(album)->get("DATE"))), "1979");

  Value first = db_->GetRecord("ALBUM", 0);
  // The flags are kept combined: 0x100 | 0x10000 is 65792.
  EXPECT_EQ(asTable(first)->getInt(makeString("FLAGS")), 0x100 | 0x10000);
  EXPECT_EQ(asTable(first)->get("PICK_L").asInt(), 1);
  EXPECT_EQ(stringView(dateToText(asTable(first)->get("DATE"))), "3/5/1971");
  // Without a credit text of its own an album's credits are made from credits.lst.
  // Names and roles are text in that rich text: the markup characters in a role come out escaped.
  EXPECT_EQ(field(first, "CREDIT"), "Drums: Mira Okafor\\par Keys \\'7b\\'5cb\\'7d \\'3dA101\\'3d \\'7c: Quiet Ones\\par ");
  // Album 5 has a credit text of its own, which comes back ending in "\par ".
  EXPECT_EQ(field(db_->GetRecord("ALBUM", 5), "CREDIT"), "Recorded live.\\par ");
  // TRACKS is a group: a list of tables. TRACKNUM, TRACK and COMPOSER are text fields.
  kivList* tracks = asList(asTable(first)->get("TRACKS"));
  ASSERT_EQ(tracks->count(), 2);
  EXPECT_EQ(field(tracks->get(0), "TRACKNUM"), "1");
  EXPECT_EQ(field(tracks->get(1), "TRACK"), "Low Tide");
  EXPECT_EQ(field(tracks->get(1), "COMPOSER"), "M. Okafor");

  // The results tables hand out their summary strings.
  EXPECT_EQ(stringView(db_->GetRecord("ALBUM RESULTS", 1)), "The Lamplighters  = The Wall");
  // A results table gives a plain text for each record, not a table.
  EXPECT_EQ(stringView(db_->GetRecord("NAME RESULTS", 1)), "Mira Okafor=Jazz");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

// RecordNumberFor gives the record number stored under a key in an index, or -1. Integer and text
// keys find the same record, as the two "NAME P_ID" 12 cases show.
TEST_F(DatabaseTest, KeyIndexesMapKeysToRecordNumbers) {
  struct Case {
    const char* index;
    Value key;
    KIVINT record;
  } cases[] = {
      {"NAME P_ID", makeInt(12), 2},        {"NAME P_ID", makeString("12"), 2},  // keys are texts
      {"NAME P_ID", makeInt(99), -1},       {"PHOTO P_ID", makeInt(10), 0},
      {"PHOTO P_ID", makeInt(11), -1},      {"ALBUM A_ID", makeInt(105), 5},
      {"ALBUM P_ID", makeInt(12), 3},       {"ALBUM P_ID", makeInt(13), 5},
      {"DESC D_ID", makeInt(30), 4},        {"CATEGORY GENRE", makeInt(0x100000), 0},
      {"CATEGORY GENRE", makeInt(0x400), 2}, {"AUDIO A_ID", makeInt(100), 0},
      {"AUDIO P_ID", makeInt(10), 0},       {"MOVIES P_ID", makeInt(11), 0},
      {"QK CHART DATE", makeString("000075"), 0}, {"QK CHART DATE", makeString("030790"), 1},
      {"QK CHART DATE", makeString("031490"), 2},
      // A table's name is not an index.
      {"NAME", makeInt(10), -1},
  };
  // The key is printed in its quoted form, so integer keys and text keys can be told apart in a
  // failure.
  for (const Case& c : cases) {
    EXPECT_EQ(db_->RecordNumberFor(c.index, c.key), c.record) << c.index << " " << stringView(valueToText(c.key, true));
  }
  // IndexLookup gives the stored value itself. Under "0390" it is the list of days in March 1990
  // that have charts, "07" and "14", matching the chart keys "030790" and "031490".
  Value days = db_->IndexLookup("QK CHART DAYS", makeString("0390"));
  ASSERT_NE(asList(days), nullptr);
  ASSERT_EQ(asList(days)->count(), 2);
  EXPECT_EQ(stringView(asList(days)->get(0)), "07");
  EXPECT_EQ(stringView(asList(days)->get(1)), "14");
  // "ALBUM" names a table, not an index, so the lookup gives nil.
  EXPECT_TRUE(db_->IndexLookup("ALBUM", makeInt(100)).isNil());
  // An unknown key gives nil without any report, as the final check shows.
  EXPECT_TRUE(db_->FetchByKey("ALBUM", "ALBUM A_ID", makeInt(999)).isNil());
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(DatabaseTest, ChartsAreHeldByDateWithLinkedEntries) {
  // Chart record 1 is the one the key "030790" maps to, and its DATE reads "1990-03-07".
  Value chart = db_->GetRecord("QKCHART", 1);
  EXPECT_EQ(field(chart, "DATE"), "1990-03-07");
  kivList* hits = asList(asTable(chart)->get("CHART"));
  ASSERT_EQ(hits->count(), 3);
  // An entry linked to an artist or album holds "=shown text=code", as in P10 or A100. An unlinked
  // entry is plain text, like "Live Somewhere" or "Unknown Band".
  EXPECT_EQ(field(hits->get(0), "ARTIST"), "=The Lamplighters=P10");
  EXPECT_EQ(field(hits->get(0), "ALBUM"), "=Night Songs=A100");
  EXPECT_EQ(asTable(hits->get(0))->getInt(makeString("LASTWEEK")), 4);
  EXPECT_EQ(field(hits->get(1), "ARTIST"), "=Quiet Ones=P13");
  EXPECT_EQ(field(hits->get(1), "ALBUM"), "Live Somewhere");
  EXPECT_EQ(field(hits->get(2), "ARTIST"), "Unknown Band");
  // Record 0, under the key "000075", carries the year alone.
  EXPECT_EQ(field(db_->GetRecord("QKCHART", 0), "DATE"), "1975");
}

TEST_F(DatabaseTest, AnUnknownTableShowsItsMessage) {
  EXPECT_TRUE(db_->GetRecord("SONGS", 0).isNil());
  // GetRecord on a table the disc lacks shows exactly one message through the presenter.
  ASSERT_EQ(presenter_.messages.size(), 1u);
  EXPECT_EQ(presenter_.messages[0], "Error getting data table");
  // A record number past the end: the archive's own error, and no record.
  EXPECT_TRUE(db_->GetRecord("NAME", 4).isNil());
  // NAME has records 0 to 3. Record 4 is archive item 5, which is the number in the error.
  EXPECT_EQ(errors_.take(), "Index out of range: 5");
}

TEST_F(DatabaseTest, KeywordSearchFindsTheGuidesKeys) {
  const KIVINT a = kAlbum;
  // Both lists are compared exactly, order included, and results come in ascending record order. A
  // plain list of words must all match, so "rock unheard" finds nothing. A parenthesised list
  // matches any of its words, even without its closing parenthesis. "*" finds every record, and
  // punctuation alone finds nothing.
  struct Case {
    const char* query;
    std::vector<KIVINT> artists;
    std::vector<KIVINT> albums;
  } cases[] = {
      // The Lamplighters and Night Songs are rock by genre and style only.
      {"rock", {0, 2}, {a | 0, a | 1, a | 3, a | 4}},
      {"Rock and Roll", {}, {a | 1}},
      {"(rock roll)", {0, 2}, {a | 0, a | 1, a | 2, a | 3, a | 4}},
      {"(rock roll night", {0, 2}, {a | 0, a | 1, a | 2, a | 3, a | 4}},
      {"*", {0, 1, 2, 3}, {a | 0, a | 1, a | 2, a | 3, a | 4, a | 5}},
      {"; ., !", {}, {}},
      {"unheard", {}, {}},
      {"rock unheard", {}, {}},
      {"pid_10", {}, {a | 0, a | 1}},
      {"genre_rock", {0, 2}, {a | 0, a | 1, a | 3}},
      {"genre_zonk", {}, {a | 4}},
      {"media_audio", {}, {a | 0}},
      {"media_photo", {0}, {a | 0, a | 1}},
      {"media_movie", {1}, {a | 2}},
      {"media_cover", {}, {a | 0}},
      {"at_wall", {}, {a | 1}},
      {"sn_lantern", {}, {a | 0}},
      {"lbl_harbour", {}, {a | 0}},
      {"bn_okafor", {1}, {a | 2}},
      {"lamps", {0}, {a | 0, a | 1}},
      {"connect_lamplighters", {1}, {a | 2}},
      {"connect_okafor", {0}, {a | 0, a | 1}},
      {"influence_lamplighters", {1}, {a | 2}},
      {"stl_HardRock", {0}, {a | 0}},
      {"cntry_newcaledonia", {0}, {a | 0, a | 1}},
      {"qemlocal", {}, {a | 0}},
      {"reldate_1970s", {}, {a | 0, a | 1}},
      {"flag_live", {}, {a | 0}},
      // Credit roles, for the credited artist and album.
      {"crdt_producer", {0}, {a | 2}},
      {"crdt_drums", {1}, {a | 0}},
      {"review_qem", {}, {a | 0}},
      {"article_tallyrank", {0}, {}},
      // A link's label is text of the page, its code is not; control words are not text.
      {"blue", {}, {a | 0, a | 2}},
      {"a102", {}, {}},
      {"par", {}, {}},
      {"lamp*", {0}, {a | 0, a | 1}},
      {"(r* harbour)", {0, 2}, {a | 0, a | 1, a | 2, a | 3, a | 4, a | 5}},
  };
  // Each query is checked on artists and albums separately, so a failure names the query.
  for (const Case& c : cases) {
    Hits hits = search(c.query);
    EXPECT_EQ(hits.artists, c.artists) << c.query;
    EXPECT_EQ(hits.albums, c.albums) << c.query;
  }
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(DatabaseTest, DescriptionKeywordsAndGenres) {
  EXPECT_EQ(stringView(db_->DescKeyword(1)), "stl_HardRock");
  EXPECT_EQ(stringView(db_->DescKeyword(30)), "cntry_NewCaledonia");
  EXPECT_EQ(stringView(db_->DescKeyword(50)), "crdt_Producer");
  // An unknown description id gives the empty text.
  EXPECT_EQ(stringView(db_->DescKeyword(999)), "");
  // What DescKeyword gives is what the index holds, once the query lower-cases it.
  Hits hits = search(std::string(stringView(db_->DescKeyword(20))).c_str());
  // The mixed-case keyword from DescKeyword(20) still finds artist 0, because the query is
  // lower-cased first.
  EXPECT_EQ(hits.artists, std::vector<KIVINT>{0});

  EXPECT_EQ(stringView(Database::GenreCodeFor(0x100000)), "rock");
  // A combination of two genre bits is not a single genre code, and gives "unknown".
  EXPECT_EQ(stringView(Database::GenreCodeFor(0x100000 | 0x4000)), "unknown");
  EXPECT_EQ(stringView(db_->GenreNameFor(makeString("jazz"))), "Jazz");
  // A genre code the catalogue does not name gives nil.
  EXPECT_TRUE(db_->GenreNameFor(makeString("blues")).isNil());
}

TEST_F(DatabaseTest, TheAnniversariesAreWrittenBesideTheTables) {
  // thisday.dat sits in media/data beside the tables. Its item 0 is a table keyed by month and
  // day, as in "0704" for July 4.
  Value archive = openArchive(makeString(*scratch_ / "disc/media/data/thisday.dat"), false);
  ASSERT_NE(asArchive(archive), nullptr);
  Value days = asArchive(archive)->getItem(0);
  // Each entry is a list holding the year and then the text.
  kivList* entry = asList(asTable(days)->get("0704"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(stringView(entry->get(0)), "1969");
  EXPECT_EQ(stringView(entry->get(1)), "The Lamplighters played their first show.");
  EXPECT_NE(asTable(days)->find("0101"), nullptr);
}

TEST_F(DatabaseTest, SearchesADiscOnReadOnlyMedia) {
  ScratchDirectory scratch("database-readonly");
  // The test works on a copy, so the suite's disc stays writable for the other tests.
  fs::copy(*scratch_ / "disc", scratch / "disc", fs::copy_options::recursive);
  // Write permission is removed from every file and directory under disc. The iterator does not
  // visit disc itself, which the next line handles.
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "disc")) {
    fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::permissions(scratch / "disc", fs::perms::owner_write, fs::perm_options::remove);
  // The child drops to another user, who must be able to pass through the scratch directory to
  // reach disc.
  fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
  // Root ignores permissions, so the guide's part runs as an ordinary user in a child process.
  pid_t child = ::fork();
  // Exit codes tell the parent what happened: 10 if setuid failed, 11 if the data directory is
  // still writable, 12 if the search or the count was wrong, and 0 on success.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The change of user is needed only when running as root, because root would pass the
    // permission checks anyway.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
    // If the directory can still be written, the test would prove nothing, so the child stops.
    if (::access((scratch / "disc/media/data").c_str(), W_OK) == 0) ::_exit(11);
    // A handler that returns 0 for every error is installed for the child's scope.
    ScopedErrorHandler quiet([](const char*) { return 0; });
    Value value = openDiscDatabase(scratch / "disc");
    Value albums, artists;
    asDatabase(value)->SearchKeywords("pid_10", &albums, &artists);
    ::_exit(kivCount(albums) == 2 && asDatabase(value)->CountOf("NAME") == 4 ? 0 : 12);
  }
  int status = 0;
  // The parent waits for that child alone, and requires it to have exited normally with status 0.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DatabaseFiles, InstallValuesSayWhereEachFileLies) {
  struct Case {
    bool debug;
    Value databasePath;
    bool fullInstall;
    const char* install;
    std::string directory;
  } cases[] = {
      {false, kivNil, false, "no", "/disc/media/data"},
      {false, kivNil, false, "min", "/opt/orvell/media/data"},
      {false, kivNil, false, "max", "/disc/media/data"},
      {false, kivNil, true, "max", "/opt/orvell/media/data"},
      {false, kivNil, true, "other", ""},
      // "DatabasePath" counts only with the flag "Debug", and only when it is a string.
      {false, makeString("/work/data"), false, "no", "/disc/media/data"},
      {true, makeString("/work/data"), false, "min", "/work/data"},
      {true, kivNil, false, "no", "/disc/media/data"},
      {true, makeInt(7), true, "max", "/opt/orvell/media/data"},
  };
  for (const Case& c : cases) {
    DatabaseSettings settings;
    settings.debug = c.debug;
    settings.databasePath = c.databasePath;
    settings.fullInstall = c.fullInstall;
    settings.sourceDisk = "/disc";
    settings.programDirectory = "/opt/orvell";
    Value db = Database::Open(settings);
    // "no" maps to the source disk, and "min" to the program directory. "max" maps to the program
    // directory only when fullInstall is set, otherwise to the disc. Any other value gives empty.
    // A string DatabasePath with Debug overrides the "min" case, while an integer path is ignored.
    EXPECT_EQ(asDatabase(db)->DirectoryFor(makeString(c.install)), c.directory) << c.install;
  }
  // Backslashes become slashes. A name starting with a separator replaces the base. A
  // drive-prefixed name is kept as it is, and an empty base gives the name alone.
  EXPECT_EQ(Database::JoinDataPath("/disc/media/data", "name.dat"), "/disc/media/data/name.dat");
  EXPECT_EQ(Database::JoinDataPath("/disc/media/data", "sub\\name.dat"), "/disc/media/data/sub/name.dat");
  EXPECT_EQ(Database::JoinDataPath("/disc/media/data", "\\elsewhere\\name.dat"), "/elsewhere/name.dat");
  EXPECT_EQ(Database::JoinDataPath("/disc/media/data", "/elsewhere/name.dat"), "/elsewhere/name.dat");
  EXPECT_EQ(Database::JoinDataPath("/disc/media/data", "C:name.dat"), "C:name.dat");
  EXPECT_EQ(Database::JoinDataPath("", "name.dat"), "name.dat");
}

TEST(DatabaseFiles, ACatalogueWithoutFilesAnswersNeutrally) {
  ErrorRecorder errors;
  RecordingPresenter presenter;
  // Default settings name no files, yet every query must answer with an empty or -1 result and
  // report nothing.
  Value db = Database::Open(DatabaseSettings{}, &presenter);
  Database* d = asDatabase(db);
  Value albums, artists;
  d->SearchKeywords("rock", &albums, &artists);
  EXPECT_EQ(kivCount(albums), 0);
  EXPECT_EQ(kivCount(artists), 0);
  EXPECT_EQ(d->CountOf("NAME"), -1);
  EXPECT_EQ(d->RecordNumberFor("NAME P_ID", makeInt(1)), -1);
  // Even parsing a query gives nil when there is no index to search.
  EXPECT_TRUE(d->ParseQuery(makeString("rock")).isNil());
  EXPECT_TRUE(errors.empty()) << errors.last();
}

}  // namespace
