// The queries the search builds, run against a disc compiled from the small catalogue fixture:
// every criterion's keywords must be the ones the disc compiler indexed.
#include <gtest/gtest.h>

#include <vector>

#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/BuildQuery.h"
#include "guide/search/SearchDlg.h"
#include "tests/guide/data/CatalogueFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

constexpr KIVINT kAlbum = 1 << 24;

Value table(std::initializer_list<std::pair<const char*, Value>> entries) {
  Value t = makeTable();
  for (const auto& [key, value] : entries) asTable(t)->put(key, value);
  return t;
}
Value list(std::initializer_list<Value> items) {
  Value l = makeList();
  for (const Value& v : items) asList(l)->append(v);
  return l;
}

struct Hits {
  std::vector<KIVINT> artists;
  std::vector<KIVINT> albums;
  bool operator==(const Hits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hits& h) {
  out << "artists {";
  for (KIVINT a : h.artists) out << ' ' << a;
  out << " } albums {";
  for (KIVINT a : h.albums) out << ' ' << (a & 0xFFFFFF);
  return out << " }";
}

// Artists: 0 The Lamplighters (rock, style Hard Rock, from New Caledonia, producer of album 2),
// 1 Mira Okafor (jazz, tenor saxophone, drums on album 0), 2 Rock Roll Band (rock),
// 3 Quiet Ones (folk), and added here 4 Bj\xF6rk Sisters (rap, whose name is "Hip-Hop").
// Albums: 0 Night Songs (label Harbour, song Low Tide, cover), 1 The Wall (song Rock and Roll
// Night), 2 Blue Hour, 3 Rock Anthems, 4 Roll Call (zonk), 5 Harbour Lights.
class SearchIndexTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchDirectory("search-index");
    copySmallCatalogue(*scratch_ / "src");
    const std::string catalogue = *scratch_ / "src/catalogue/";
    appendEntry(catalogue + "genres.lst", R"((table ("GENRE" "rap") ("NAME" "Hip-Hop")))");
    appendEntry(catalogue + "artists.lst", R"((table ("P_ID" 14) ("NAME" "Bj\xF6rk Sisters") ("GENRE" "rap")))");
    BuildResult built = buildDisc(*scratch_ / "src", *scratch_ / "disc");
    ASSERT_TRUE(built.ok) << built.all();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    value_ = openDiscDatabase(*scratch_ / "disc", &presenter_);
    db_ = asDatabase(value_);
    ASSERT_NE(db_, nullptr);
  }

  Hits search(const Value& criteria) {
    const std::string query = BuildQuery(criteria, QueryVocabulary::of(db_));
    Value albums, artists;
    db_->SearchKeywords(std::string_view(query), &albums, &artists);
    return {ints(artists), ints(albums)};
  }
  Hits typed(const char* keywords) { return search(table({{"KEYWORD", makeString(keywords)}})); }

  static ScratchDirectory* scratch_;
  RecordingPresenter presenter_;
  ErrorRecorder errors_;
  Value value_;
  Database* db_ = nullptr;
};

ScratchDirectory* SearchIndexTest::scratch_ = nullptr;

TEST_F(SearchIndexTest, EveryCriteriaDialogFindsWhatTheIndexHolds) {
  const Value yes = makeBool(true);
  struct Case {
    const char* name;
    Value criteria;
    Hits hits;
  } cases[] = {
      {"album title", table({{"ALBUM VALUES", table({{"Album Title", makeString("NIGHT")}})}}), {{}, {kAlbum | 0}}},
      {"record label", table({{"ALBUM VALUES", table({{"Record Label", makeString("harbour")}})}}), {{}, {kAlbum | 0}}},
      // Credit roles are indexed for the credited album and artist.
      {"credit role", table({{"ALBUM VALUES", table({{"Additional Info Query", makeString(" ( crdt_producer  ) ")}})}}),
       {{0}, {kAlbum | 2}}},
      {"credit roles as one group", table({{"ALBUM VALUES", table({{"Additional Info Query", makeString(" ( crdt_producer crdt_drums  ) ")}})}}),
       {{0, 1}, {kAlbum | 0, kAlbum | 2}}},
      {"live flag and the artist's pick", table({{"ALBUM VALUES", table({{"Additional Info Query", makeString(" ( flag_live ) ")}, {"Local Pick", yes}})}}),
       {{}, {kAlbum | 0}}},
      {"artist name", table({{"BAND VALUES", table({{"Band Name", makeString("lamplighters")}})}}), {{0}, {kAlbum | 0, kAlbum | 1}}},
      // A country of two words is one keyword, and it describes the artist's albums too.
      {"nationality", table({{"BAND VALUES", table({{"Nationality Query Strings", list({makeString("New Caledonia")})}})}}),
       {{0}, {kAlbum | 0, kAlbum | 1}}},
      {"instrument", table({{"BAND VALUES", table({{"Instrument Query Strings", list({makeString("Tenor Saxophone")})}})}}),
       {{1}, {kAlbum | 2}}},
      {"two genres, either", table({{"CATEGORY VALUES", table({{"Genre ID List", list({makeInt(0x100000), makeInt(0x400)})}})}}),
       {{0, 2, 3}, {kAlbum | 0, kAlbum | 1, kAlbum | 3, kAlbum | 5}}},
      {"a genre and a typed word, both",
       table({{"KEYWORD", makeString("night")}, {"CATEGORY VALUES", table({{"Genre ID List", list({makeInt(0x100000), makeInt(0x400)})}})}}),
       {{}, {kAlbum | 0, kAlbum | 1}}},
      {"style", table({{"CATEGORY VALUES", table({{"Style ID List", list({makeInt(1)})}})}}), {{0}, {kAlbum | 0}}},
      {"song", table({{"SONG VALUES", table({{"Song Name", makeString("Low Tide")}})}}), {{}, {kAlbum | 0}}},
      {"cover", table({{"MEDIA VALUES", table({{"Album Cover", yes}})}}), {{}, {kAlbum | 0}}},
      {"nothing matches", table({{"KEYWORD", makeString("lamplighters")}, {"SONG VALUES", table({{"Song Name", makeString("wall")}})}}), {}},
      {"empty query", table({}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(search(c.criteria), c.hits) << c.name << ": " << BuildQuery(c.criteria, QueryVocabulary::of(db_));
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(SearchIndexTest, GenresAndStylesAreWordsToo) {
  // "rock" names The Lamplighters only as their genre and style.
  const Hits rock = typed("rock");
  EXPECT_EQ(rock.artists, (std::vector<KIVINT>{0, 2}));
  EXPECT_EQ(typed("hard").artists, (std::vector<KIVINT>{0}));
  // A genre's display name and its code both find it.
  EXPECT_EQ(typed("hip").artists, (std::vector<KIVINT>{4}));
  EXPECT_EQ(typed("hop").artists, (std::vector<KIVINT>{4}));
  EXPECT_EQ(typed("rap").artists, (std::vector<KIVINT>{4}));
}

TEST_F(SearchIndexTest, CaseAndAccentsDoNotMatter) {
  const Hits expected = typed("bjork");
  ASSERT_EQ(expected.artists, (std::vector<KIVINT>{4}));
  for (const char* spelling : {"Bj\xF6rk", "BJORK", "BJ\xD6RK", "bj\xF6rk sisters"}) EXPECT_EQ(typed(spelling), expected) << spelling;
  // The word being typed finds every word it begins.
  EXPECT_EQ(typed(WithLastWordAsPrefix("lamplig").c_str()).artists, (std::vector<KIVINT>{0}));
}

TEST_F(SearchIndexTest, TheShoppingListKeepsOnlyItsAlbums) {
  Value albums, bands;
  db_->SearchKeywords(std::string_view("all"), &albums, &bands);
  const Value all = albums, allBands = bands;
  struct Case {
    const char* name;
    Value shoppingList;
    std::vector<KIVINT> albums;
  } cases[] = {
      // "A_ID"s, one with the kind in its high byte and one the catalogue does not hold.
      {"two albums", list({makeInt(105 | kAlbum), makeInt(100), makeInt(999)}), {kAlbum | 0, kAlbum | 5}},
      {"empty", list({}), {}},
      {"missing", kivNil, {}},
      {"not a list", makeString("100"), {}},
  };
  for (const Case& c : cases) {
    albums = all;
    bands = allBands;
    SearchDlg::RestrictToShoppingList(c.shoppingList, db_, &albums, &bands);
    EXPECT_EQ(ints(albums), c.albums) << c.name;
    EXPECT_EQ(ints(bands), std::vector<KIVINT>()) << c.name;
    EXPECT_NE(asIntList(bands), nullptr) << c.name;
  }
}

}  // namespace
