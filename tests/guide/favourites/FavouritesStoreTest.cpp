// The favourites as the globals keep them: keys, order, what a damaged or foreign entry leaves,
// and the way through the globals file, a damaged one included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/favourites/Favourites.h"
#include "guide/shell/GlobalsFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> keysOf(const std::vector<Favourite>& favourites) {
  std::vector<std::string> keys;
  for (const Favourite& f : favourites) keys.push_back(f.key);
  return keys;
}

Value entry(std::string_view key, std::string_view name, std::string_view added) {
  Value t = makeTable();
  asTable(t)->put("Key", makeString(key));
  asTable(t)->put("Name", makeString(name));
  asTable(t)->put("Added", makeString(added));
  return t;
}

}  // namespace

TEST(FavouriteKeys, NameAKindAndANumberOrNothing) {
  using Kind = Favourites::Kind;
  struct Case {
    const char* key;
    std::optional<Kind> kind;
    std::optional<KIVINT> number;
  } cases[] = {
      {"A217", Kind::album, 217},        {"P0", Kind::artist, 0},        {"C131072", Kind::genre, 131072},
      {"A2147483647", Kind::album, 2147483647},
      {"", {}, {}},      {"A", {}, {}},     {"X12", {}, {}},   {"a12", {}, {}},   {"A012", {}, {}},
      {"A-1", {}, {}},   {"A+1", {}, {}},   {"A12x", {}, {}},  {"A 12", {}, {}},  {"A2147483648", {}, {}},
      {"A99999999999", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Favourites::kindOf(c.key), c.kind) << c.key;
    EXPECT_EQ(Favourites::numberOf(c.key), c.number) << c.key;
  }
  EXPECT_EQ(Favourites::keyFor(Kind::genre, 4), "C4");
  EXPECT_EQ(Favourites::keyFor(Kind::artist, 39), "P39");
}

TEST(FavouritesStore, AddsAtTheNewestEndOnceAndRemovesByKey) {
  Value globals = makeTable();
  Favourites favourites(globals);
  EXPECT_TRUE(favourites.all().empty());
  EXPECT_TRUE(favourites.add({"P39", "Meridian Null", "1996-02-27"}));
  EXPECT_TRUE(favourites.add({"A217", "Escape Codes", "1996-02-28"}));
  EXPECT_FALSE(favourites.add({"P39", "Meridian Null again", "1996-02-29"}));
  EXPECT_FALSE(favourites.add({"not a key", "x", "1996-02-28"}));
  EXPECT_EQ(keysOf(favourites.all()), (std::vector<std::string>{"P39", "A217"}));
  EXPECT_EQ(favourites.all()[0].name, "Meridian Null");
  EXPECT_TRUE(favourites.contains("A217"));
  EXPECT_TRUE(favourites.remove("P39"));
  EXPECT_FALSE(favourites.remove("P39"));
  EXPECT_EQ(keysOf(favourites.all()), (std::vector<std::string>{"A217"}));
  // A store made afresh over the same globals sees the same list: the globals are the store.
  EXPECT_TRUE(Favourites(globals).contains("A217"));
}

TEST(FavouritesStore, ReadsPastWhatIsNoFavourite) {
  Value globals = makeTable();
  Value saved = makeList();
  asList(saved)->append(entry("A1", "One", "1996-01-01"));
  asList(saved)->append(makeString("A2"));                      // not a table
  asList(saved)->append(entry("Q3", "Three", "1996-01-03"));    // no kind
  asList(saved)->append(makeTable());                           // no key
  asList(saved)->append(entry("A1", "One again", "1996-01-05"));  // a repeat
  asList(saved)->append(entry("C4", "Four", "1996-01-04"));
  asTable(globals)->put(Favourites::kGlobalsKey, saved);
  EXPECT_EQ(keysOf(Favourites(globals).all()), (std::vector<std::string>{"A1", "C4"}));
  EXPECT_EQ(Favourites(globals).all()[0].name, "One");

  // Something else under the name, or globals that are no table, is an empty list; adding
  // then starts one.
  for (Value odd : {makeString("favourites"), makeInt(7)}) {
    Value g = makeTable();
    asTable(g)->put(Favourites::kGlobalsKey, odd);
    Favourites f(g);
    EXPECT_TRUE(f.all().empty());
    EXPECT_TRUE(f.add({"P1", "One", "1996-01-01"}));
    EXPECT_EQ(keysOf(f.all()), (std::vector<std::string>{"P1"}));
  }
  Value nil;
  Favourites fromNothing(nil);
  EXPECT_TRUE(fromNothing.add({"P1", "One", "1996-01-01"}));
  EXPECT_TRUE(asTable(nil));
}

TEST(FavouritesOrder, NewestFirstByDayThenArrivalOrByNameWhateverTheCaseAndAccents) {
  // Oldest first, as saved; two added the same day, and one whose day is later than its place
  // (a clock put right between two runs).
  const std::vector<Favourite> saved = {
      {"P1", "zebra", "1996-02-01"},   {"P2", "\xC9tienne", "1996-02-03"}, {"P3", "Apple", "1996-02-03"},
      {"P4", "eagle", "1996-02-02"},   {"P5", "Delta", "1996-02-04"},
  };
  EXPECT_EQ(keysOf(Favourites::ordered(saved, Favourites::Order::newestFirst)),
            (std::vector<std::string>{"P5", "P3", "P2", "P4", "P1"}));
  // "Étienne" sorts among the e's, after "eagle": neither the accent nor the capital takes it
  // elsewhere.
  EXPECT_EQ(keysOf(Favourites::ordered(saved, Favourites::Order::byName)),
            (std::vector<std::string>{"P3", "P5", "P4", "P2", "P1"}));
}

class FavouritesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvell-favourites-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  fs::path dir_;
};

TEST_F(FavouritesFile, SurviveTheGlobalsFileAndADamagedFileIsSetAsideOnce) {
  const std::string path = (dir_ / "globals.kiv").string();
  GlobalsFile file(path);
  Value globals = makeTable();
  Favourites(globals).add({"A217", "Escape Codes {\\b not bold} \\par", "1996-02-28"});
  Favourites(globals).add({"P39", "Meridian Null", "1996-02-28"});
  ASSERT_TRUE(file.save(globals));
  GlobalsFile::Loaded loaded = file.load();
  EXPECT_TRUE(loaded.notice.empty());
  EXPECT_EQ(Favourites(loaded.globals).all(), Favourites(globals).all());

  // The file cut short: the run starts with no favourites, says so once, and keeps the file.
  const auto size = fs::file_size(path);
  fs::resize_file(path, size / 2);
  loaded = file.load();
  EXPECT_NE(loaded.notice.find(path + ".damaged-1"), std::string::npos) << loaded.notice;
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
  EXPECT_TRUE(Favourites(loaded.globals).all().empty());
  // The next start finds no file and says nothing.
  EXPECT_TRUE(file.load().notice.empty());
}
