// The keyword search over a small hand-made keyword archive and index.
#include "discformat/KeywordSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "framework/object/Archive.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "tests/guide/data/CatalogueFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

constexpr KIVINT kAlbum = 1 << 24;

Value intList(const std::vector<KIVINT>& values) {
  Value l = makeList(4, 100, KIV_INT_ELEMENTS);
  for (KIVINT v : values) asIntList(l)->appendInt(v);
  return l;
}

class KeywordSearchTest : public ::testing::Test {
 protected:
  KeywordSearchTest() : scratch_("keywords") {
    // Archive items: posting lists. Item 3 is out of order, as a foreign disc might hold it.
    std::vector<std::vector<KIVINT>> items = {
        {1, kAlbum | 1, kAlbum | 5},  // 0
        {2, kAlbum | 2, kAlbum | 6},  // 1
        {kAlbum | 1, kAlbum | 2},     // 2
        {kAlbum | 9, 3, kAlbum | 4},  // 3
        {1, 2, 3, kAlbum | 1, kAlbum | 2, kAlbum | 4, kAlbum | 5, kAlbum | 6, kAlbum | 9},  // 4: all
        {kAlbum | 7},                 // 5
    };
    // Keys: "rock" has two items whose lists interleave; "roll" one; "jazz" the unordered one.
    std::map<std::string, std::vector<KIVINT>> keys = {
        {"rock", {0, 1}}, {"roll", {2}}, {"jazz", {3}}, {"all", {4}},
        {"ete", {5}}, {"lost", {99}}, {"rocket", {5}},
    };
    Value archive = createArchive(makeString(scratch_ / "keyword.dat"), 8);
    for (const auto& item : items) asArchive(archive)->addItem(intList(item));
    archive = kivNil;
    Value index = makeIndex(scratch_ / "keyword.idx", true, true, false);
    for (const auto& [key, itemNumbers] : keys) asKeywordIndex(index)->put(makeString(key), intList(itemNumbers));
    index = kivNil;
    archive_ = openArchive(makeString(scratch_ / "keyword.dat"), false);
    index_ = makeIndex(scratch_ / "keyword.idx", false, false, false);
    mapped_ = MappedArchive::open(scratch_ / "keyword.dat");
  }

  KeywordSearch search() { return KeywordSearch(asKeywordIndex(index_), asArchive(archive_), mapped_.get()); }
  // The hits of a query, found both ways: through ParseQuery and ResolveTerms, and by Search,
  // which reads the files' bytes directly. They must agree.
  std::vector<KIVINT> results(const char* query) {
    std::vector<KIVINT> stepwise = ints(search().ResolveTerms(search().ParseQuery(query)));
    Value albums, artists;
    search().Search(query, &albums, &artists);
    std::vector<KIVINT> direct = ints(artists);
    for (KIVINT id : ints(albums)) direct.push_back(id);
    EXPECT_EQ(stepwise, direct) << query;
    return direct;
  }

  ScratchDirectory scratch_;
  ErrorRecorder errors_;
  Value archive_;
  Value index_;
  std::unique_ptr<MappedArchive> mapped_;
};

TEST_F(KeywordSearchTest, WordsAreAndedAndTheItemsOfAWordOred) {
  struct Case {
    const char* query;
    std::vector<KIVINT> expected;
  } cases[] = {
      // A word's items are merged in order, so the intersection that follows sees sorted lists.
      {"rock", {1, 2, kAlbum | 1, kAlbum | 2, kAlbum | 5, kAlbum | 6}},
      {"rock roll", {kAlbum | 1, kAlbum | 2}},
      {"ROLL, Rock!", {kAlbum | 1, kAlbum | 2}},
      {"jazz", {3, kAlbum | 4, kAlbum | 9}},
      {"jazz all", {3, kAlbum | 4, kAlbum | 9}},
      {"(jazz roll)", {3, kAlbum | 1, kAlbum | 2, kAlbum | 4, kAlbum | 9}},
      {"(jazz unknown roll) rock", {kAlbum | 1, kAlbum | 2}},
      // A group left open takes every word to the end.
      {"(jazz roll rock", {1, 2, 3, kAlbum | 1, kAlbum | 2, kAlbum | 4, kAlbum | 5, kAlbum | 6, kAlbum | 9}},
      {"(roll)", {kAlbum | 1, kAlbum | 2}},
      {"() roll", {kAlbum | 1, kAlbum | 2}},
      {"*", {1, 2, 3, kAlbum | 1, kAlbum | 2, kAlbum | 4, kAlbum | 5, kAlbum | 6, kAlbum | 9}},
      {"?", {1, 2, 3, kAlbum | 1, kAlbum | 2, kAlbum | 4, kAlbum | 5, kAlbum | 6, kAlbum | 9}},
      // Accents and case fold away: the index holds "ete".
      {"\xC9T\xC9", {kAlbum | 7}},
      {"\xE9t\xE9", {kAlbum | 7}},
      {"ETE", {kAlbum | 7}},
      {"roc*", {1, 2, kAlbum | 1, kAlbum | 2, kAlbum | 5, kAlbum | 6, kAlbum | 7}},
      {"rocket*", {kAlbum | 7}},
      {"rock jazz", {}},
      {"rock unknown", {}},
      {"(unknown other)", {}},
      {"", {}},
      {"; , . !", {}},
      {"_*", {}},  // the reserved count key holds a number, not a hit
  };
  for (const Case& c : cases) EXPECT_EQ(results(c.query), c.expected) << c.query;
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(KeywordSearchTest, ParseQueryGivesTheIndexsHits) {
  Value terms = search().ParseQuery("Rock (roll jazz)");
  kivList* list = asList(terms);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(ints(list->get(0)), (std::vector<KIVINT>{0, 1}));
  kivList* group = asList(list->get(1));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->count(), 2);
  EXPECT_EQ(ints(group->get(0)), std::vector<KIVINT>{2});
  EXPECT_EQ(ints(group->get(1)), std::vector<KIVINT>{3});
  EXPECT_TRUE(search().ParseQuery("rock nothing").isNil());
  EXPECT_TRUE(search().ResolveTerms(kivNil).isNil());
}

TEST_F(KeywordSearchTest, AnItemOutsideTheArchiveAddsNothing) {
  EXPECT_EQ(results("lost"), std::vector<KIVINT>{});
  EXPECT_EQ(errors_.messages, std::vector<std::string>(2, "Index out of range: 99"));  // once each way
  errors_.messages.clear();
  EXPECT_EQ(results("(lost roll)"), (std::vector<KIVINT>{kAlbum | 1, kAlbum | 2}));
  EXPECT_EQ(errors_.messages, std::vector<std::string>(2, "Index out of range: 99"));
  errors_.messages.clear();
}

TEST_F(KeywordSearchTest, WithoutTheMappingTheArchiveReadsThePostings) {
  mapped_.reset();
  EXPECT_EQ(results("(jazz roll) rock"), (std::vector<KIVINT>{kAlbum | 1, kAlbum | 2}));
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST(KeywordSearchSplit, ArtistsComeBeforeTheFirstOtherKind) {
  struct Case {
    std::vector<KIVINT> results;
    std::vector<KIVINT> artists;
    std::vector<KIVINT> albums;
  } cases[] = {
      {{}, {}, {}},
      {{0, 5}, {0, 5}, {}},
      {{kAlbum, kAlbum | 3}, {}, {kAlbum, kAlbum | 3}},
      {{2, 7, kAlbum | 1, (2 << 24) | 4}, {2, 7}, {kAlbum | 1, (2 << 24) | 4}},
      // A kind of 128 or more makes the hit negative, so it sorts first: all of it is albums.
      {{static_cast<KIVINT>(0x80000001u), 3, kAlbum}, {}, {static_cast<KIVINT>(0x80000001u), 3, kAlbum}},
  };
  for (const Case& c : cases) {
    Value albums, artists;
    KeywordSearch::SplitResults(c.results.empty() ? kivNil : intList(c.results), &albums, &artists);
    ASSERT_NE(asIntList(albums), nullptr);
    ASSERT_NE(asIntList(artists), nullptr);
    EXPECT_EQ(ints(artists), c.artists);
    EXPECT_EQ(ints(albums), c.albums);
  }
}

}  // namespace
