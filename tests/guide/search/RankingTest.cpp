// The ranked search and "did you mean" on a disc compiled from the demo disc's catalogue: the
// first album and artist of typed queries, every album's title words, misspelt words, the
// remembered searches, and the order an older disc (no ranking file) keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "discformat/Database.h"
#include "discformat/KeywordText.h"
#include "discformat/RankFile.h"
#include "discformat/WordSuggestions.h"
#include "framework/object/BTree.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/BuildQuery.h"
#include "guide/search/SearchOffers.h"
#include "tests/guide/data/CatalogueFixture.h"

namespace {

std::string textField(const Value& record, const char* field) {
  const kivTableObject* t = asTable(record);
  Value v = t ? t->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

class RankingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchDirectory("search-ranking");
    fs::create_directories(*scratch_ / "src");
    fs::copy(fs::path(ORVELL_SOURCE_DIR) / "disc/catalogue", *scratch_ / "src/catalogue", fs::copy_options::recursive);
    BuildResult built = buildDisc(*scratch_ / "src", *scratch_ / "disc");
    ASSERT_TRUE(built.ok) << built.all();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    value_ = openDiscDatabase(*scratch_ / "disc");
    db_ = asDatabase(value_);
    ASSERT_NE(db_, nullptr);
  }

  // The query as the search dialog runs it: the last word as a beginning.
  void ranked(const std::string& typed, Value* albums, Value* artists) {
    db_->SearchRanked(WithLastWordAsPrefix(typed), albums, artists);
  }
  std::string albumTitle(KIVINT id) { return textField(db_->GetRecord("ALBUM", id & 0xFFFFFF), "TITLE"); }
  std::string artistName(KIVINT id) { return textField(db_->GetRecord("NAME", id & 0xFFFFFF), "NAME"); }
  std::string firstAlbum(const std::string& typed) {
    Value albums, artists;
    ranked(typed, &albums, &artists);
    std::vector<KIVINT> a = ints(albums);
    return a.empty() ? std::string() : albumTitle(a.front());
  }
  std::string firstArtist(const std::string& typed) {
    Value albums, artists;
    ranked(typed, &albums, &artists);
    std::vector<KIVINT> a = ints(artists);
    return a.empty() ? std::string() : artistName(a.front());
  }

  static ScratchDirectory* scratch_;
  Value value_;
  Database* db_ = nullptr;
};

ScratchDirectory* RankingTest::scratch_ = nullptr;

TEST_F(RankingTest, QueriesBringTheExpectedHitsFirst) {
  struct Case {
    const char* typed;
    const char* album;   // the first album's title; nullptr when the query finds no album
    const char* artist;  // the first artist's name; nullptr when it finds no artist
  };
  const Case cases[] = {
      // A title word before the albums whose reviews or tracks mention it.
      {"lantern", "Lantern Years", "The Lamplighters"},
      {"tide", "Tide Tables", "Big Tide Moreau"},
      // A word only in a review and a biography, typed to its end (a blank after it).
      {"lamplight ", "Lantern Years", "The Lamplighters"},
      // A word that only begins a title word, as typed.
      {"lant", "Lantern Years", "The Lamplighters"},
      {"tidew", "Tidewater Electric", "Big Tide Moreau"},
      // Two words: the title with both, next to each other, first.
      {"lantern years", "Lantern Years", "The Lamplighters"},
      {"big tide", "Tidewater Electric", "Big Tide Moreau"},
      // An accented name typed without its accents.
      {"celeste", nullptr, "C\xE9leste Marchand"},
      {"celeste piano", "Piano Bleu", "C\xE9leste Marchand"},
      {"helene vasseur", nullptr, "H\xE9l\xE8ne Vasseur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.album) {
      EXPECT_EQ(firstAlbum(c.typed), c.album);
    }
    if (c.artist) {
      EXPECT_EQ(firstArtist(c.typed), c.artist);
    }
  }
}

// Every word of every album's title brings an album with that word in its title first, and that
// album among the first group that holds it there; a word no other title holds, and the whole
// title, bring the album itself first.
TEST_F(RankingTest, EveryTitleWordBringsItsAlbumFirst) {
  const KIVINT count = db_->CountOf("ALBUM");
  ASSERT_GT(count, 100);
  std::vector<std::vector<std::string>> titleWords(static_cast<std::size_t>(count));
  std::map<std::string, std::set<KIVINT>> titlesHolding;
  for (KIVINT n = 0; n < count; ++n) {
    const std::string folded = foldKeywordText(albumTitle(n));
    for (std::string_view w : splitAtQueryDelimiters(folded)) {
      // "all" is the search's key for every record, never a word of a title.
      if (w.empty() || w == "all") continue;
      titleWords[static_cast<std::size_t>(n)].emplace_back(w);
      titlesHolding[std::string(w)].insert(n);
    }
  }
  for (KIVINT n = 0; n < count; ++n) {
    const std::string title = albumTitle(n);
    SCOPED_TRACE(title);
    std::string whole;
    for (const std::string& w : titleWords[static_cast<std::size_t>(n)]) {
      whole += w + " ";
      // Typed as a finished word, as the search takes it after a blank.
      Value albums, artists;
      db_->SearchRanked(w, &albums, &artists);
      const std::vector<KIVINT> hits = ints(albums);
      const std::set<KIVINT>& holders = titlesHolding[w];
      ASSERT_GE(hits.size(), holders.size()) << w;
      std::set<KIVINT> head;
      for (std::size_t i = 0; i < holders.size(); ++i) head.insert(hits[i] & 0xFFFFFF);
      EXPECT_EQ(head, holders) << "\"" << w << "\": the albums with it in their titles come first";
      if (holders.size() == 1) {
        EXPECT_EQ(hits.front() & 0xFFFFFF, n) << w;
      }
    }
    // Another album may hold the same words in another order: the one whose title reads as
    // typed comes first.
    Value albums, artists;
    db_->SearchRanked(whole, &albums, &artists);
    const std::vector<KIVINT> hits = ints(albums);
    ASSERT_FALSE(hits.empty()) << whole;
    EXPECT_EQ(albumTitle(hits.front()), title) << whole;
  }
}

TEST_F(RankingTest, RankedAndUnrankedFindTheSameHits) {
  for (const char* query : {"lantern", "tide*", "rock", "all", "big tide", "(jazz folk)", "genre_rock lamp*"}) {
    SCOPED_TRACE(query);
    Value a1, b1, a2, b2;
    db_->SearchKeywords(std::string_view(query), &a1, &b1);
    db_->SearchRanked(query, &a2, &b2);
    std::vector<KIVINT> albums = ints(a2), artists = ints(b2);
    std::sort(albums.begin(), albums.end());
    std::sort(artists.begin(), artists.end());
    EXPECT_EQ(albums, ints(a1));
    EXPECT_EQ(artists, ints(b1));
  }
}

TEST_F(RankingTest, TiesGoByProminenceThenName) {
  // "all" matches everything alike: the most prominent first, equals by name.
  Value albums, artists;
  db_->SearchRanked("all", &albums, &artists);
  auto ranking = RankFile::open(rankFilePath(*scratch_ / "disc/media/data/keyword.dat"));
  ASSERT_TRUE(ranking);
  const std::vector<KIVINT> hits = ints(albums);
  ASSERT_EQ(static_cast<KIVINT>(hits.size()), db_->CountOf("ALBUM"));
  for (std::size_t i = 1; i < hits.size(); ++i) {
    const KIVINT a = hits[i - 1] & 0xFFFFFF, b = hits[i] & 0xFFFFFF;
    const auto pa = ranking->prominence(1, a), pb = ranking->prominence(1, b);
    ASSERT_GE(pa, pb) << albumTitle(a) << " before " << albumTitle(b);
    if (pa == pb) {
      EXPECT_LE(foldKeywordText(albumTitle(a)), foldKeywordText(albumTitle(b)));
    }
  }
  // The albums that spent longest on the charts, picked and reviewed, lead.
  EXPECT_GT(ranking->prominence(1, hits.front() & 0xFFFFFF), 0);
}

TEST_F(RankingTest, MisspeltWordsGetTheMeantWordOffered) {
  struct Case {
    const char* typed;
    const char* meant;
  };
  const Case cases[] = {
      {"lantren", "lantern"},         // two letters swapped
      {"lanterm", "lantern"},         // one wrong
      {"LAMPLIHGTERS", "lamplighters"},  // case-blind
      {"orchrds", "orchards"},        // one left out
      {"tidde", "tide"},              // one too many
      {"marchnad", "marchand"},
      {"c\xE9lest", "celeste"},       // accent-blind: the index holds the plain letters
      {"vaseur", "vasseur"},
      {"tyde", "tide"},               // a short word: one edit
  };
  WordSuggestions& suggestions = db_->suggestions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meant);
    const auto found = suggestions.closest(c.typed);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().word, c.meant);
  }
  // Nothing close enough: nothing offered; a word of the disc is not offered to itself.
  EXPECT_TRUE(suggestions.closest("zzqx").empty());
  for (const auto& s : suggestions.closest("lantern")) EXPECT_NE(s.word, "lantern");
}

// The suggestions walk the index's keys and pass over beginnings already too far off: they must
// find exactly what comparing the word with every word of the vocabulary finds, in the same order.
TEST_F(RankingTest, TheWalkOfTheIndexFindsWhatAScanOfEveryWordFinds) {
  KeywordSearch* search = db_->keywordSearch();
  ASSERT_NE(search, nullptr);
  std::vector<std::string> vocabulary;
  search->index()->tree().forEachWithPrefix(BTree::kKeyNumber, "", [&](auto key, auto) {
    const std::string_view word(key);
    if (!word.empty() && word.find('_') == std::string_view::npos && word != "all") vocabulary.emplace_back(word);
    return true;
  });
  ASSERT_GT(vocabulary.size(), 1000u);
  // Misspellings at the start, the middle and the end, swaps, short words, and words of the disc.
  const char* typed[] = {"lantren", "alntern", "lanter", "lanternss", "orchrds", "tyde", "ti", "xtide",
                         "marchnad", "vaseur", "zzqx", "the", "celeste", "qqqqqqqqqq", "a1b2"};
  WordSuggestions& suggestions = db_->suggestions();
  for (const char* t : typed) {
    SCOPED_TRACE(t);
    const std::string word = foldKeywordText(t);
    const int limit = word.size() <= 4 ? 1 : 2;
    std::vector<WordSuggestions::Suggestion> expected;
    for (const std::string& w : vocabulary) {
      if (w == word) continue;
      const int d = WordSuggestions::distance(word, w, limit);
      const KIVINT count = search->keyCount(w);
      if (d <= limit && count > 0) expected.push_back({w, d, static_cast<std::uint32_t>(count)});
    }
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      if (a.distance != b.distance) return a.distance < b.distance;
      if (a.frequency != b.frequency) return a.frequency > b.frequency;
      return a.word < b.word;
    });
    const auto found = suggestions.closest(t, 1000);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].word, expected[i].word);
      EXPECT_EQ(found[i].distance, expected[i].distance);
      EXPECT_EQ(found[i].frequency, expected[i].frequency);
    }
  }
}

TEST_F(RankingTest, TheDialogOffersCorrectionsForKeywordsAndNameFields) {
  auto criteria = [](const char* keyword) {
    Value t = makeTable();
    asTable(t)->put("KEYWORD", makeString(keyword));
    return t;
  };
  // The first misspelt word, replaced in the text as typed.
  Value c = criteria("big tyde lantren");
  std::vector<SearchOffer> offers = SpellingOffers(c, *db_);
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.front().shown, "tide");
  EXPECT_EQ(offers.front().newText, "big tide lantren");
  // A word still being typed is not misspelt while words begin with it.
  EXPECT_TRUE(SpellingOffers(criteria("lante"), *db_).empty());
  EXPECT_TRUE(SpellingOffers(criteria("lantern tide"), *db_).empty());
  EXPECT_TRUE(SpellingOffers(criteria("all"), *db_).empty());

  // A criteria dialog's name field: the word is corrected to one the field can find.
  Value album = makeTable();
  asTable(album)->put("Album Title", makeString("Lantren Years"));
  Value fields = criteria("all");
  asTable(fields)->put("ALBUM VALUES", album);
  offers = SpellingOffers(fields, *db_);
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.front().shown, "lantern");
  TakeOffer(offers.front(), fields);
  EXPECT_EQ(textField(asTable(fields)->get("ALBUM VALUES"), "Album Title"), "lantern Years");
  // The group was copied: the table the dialog started from is unchanged.
  EXPECT_EQ(textField(album, "Album Title"), "Lantren Years");
  const std::string query = BuildQuery(fields, QueryVocabulary::of(db_));
  Value albums, artists;
  db_->SearchRanked(query, &albums, &artists);
  ASSERT_FALSE(ints(albums).empty());
  EXPECT_EQ(albumTitle(ints(albums).front()), "Lantern Years");
}

TEST(RecentSearches, TheLastFirstOnceEachUpToTheLimit) {
  Value globals = makeTable();
  EXPECT_TRUE(RecentSearches(globals).empty());
  EXPECT_TRUE(RememberSearch(globals, "lantern"));
  EXPECT_TRUE(RememberSearch(globals, "  tide "));
  EXPECT_FALSE(RememberSearch(globals, "tide"));     // already the last
  EXPECT_TRUE(RememberSearch(globals, "LANTERN"));   // moves up, as typed this time
  EXPECT_FALSE(RememberSearch(globals, "all"));      // every record is no search to remember
  EXPECT_FALSE(RememberSearch(globals, "   "));
  EXPECT_EQ(RecentSearches(globals), (std::vector<std::string>{"LANTERN", "tide"}));
  for (int i = 0; i < 20; ++i) RememberSearch(globals, "word" + std::to_string(i));
  const std::vector<std::string> recent = RecentSearches(globals);
  ASSERT_EQ(recent.size(), kRememberedSearches);
  EXPECT_EQ(recent.front(), "word19");
  // Offers of whole searches.
  EXPECT_EQ(RecentOffers(globals).front().newText, "word19");
  // Anything but a table of globals is left alone.
  EXPECT_FALSE(RememberSearch(kivNil, "lantern"));
}

// A disc built before the ranking file (or with one that is damaged) keeps record order.
TEST_F(RankingTest, AnOlderDiscGivesRecordOrder) {
  ScratchDirectory copy("search-ranking-old");
  fs::copy(*scratch_ / "disc", copy / "disc", fs::copy_options::recursive);
  const std::string rank = copy / "disc/media/data/keyword.rnk";
  ASSERT_TRUE(fs::exists(rank));
  fs::remove(rank);
  auto recordOrder = [&](const std::string& disc) {
    Value opened = openDiscDatabase(disc);
    Database* db = asDatabase(opened);
    for (const char* query : {"lantern", "tide*", "all"}) {
      Value a1, b1, a2, b2;
      db->SearchKeywords(std::string_view(query), &a1, &b1);
      db->SearchRanked(query, &a2, &b2);
      EXPECT_EQ(ints(a2), ints(a1)) << query;
      EXPECT_EQ(ints(b2), ints(b1)) << query;
      std::vector<KIVINT> albums = ints(a2);
      EXPECT_TRUE(std::is_sorted(albums.begin(), albums.end())) << query;
    }
  };
  recordOrder(copy / "disc");
  // Cut short: refused as a whole, not read past its end.
  const std::uintmax_t size = fs::file_size(*scratch_ / "disc/media/data/keyword.rnk");
  fs::copy_file(*scratch_ / "disc/media/data/keyword.rnk", rank);
  fs::resize_file(rank, size / 2);
  recordOrder(copy / "disc");
}

TEST(RankFileFormat, WritesWhatItReadsAndRefusesDamage) {
  RankFileContents c;
  c.weights = {{rankweight::make(4, 0), rankweight::make(1, 15)}, {rankweight::kUniformWeight}, {}};
  c.artistProminence = {7};
  c.albumProminence = {3, 9};
  c.artistNameOrder = {0};
  c.albumNameOrder = {1, 0};
  const std::string bytes = encodeRankFile(c);
  ASSERT_FALSE(bytes.empty());
  const std::span<const unsigned char> span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  auto file = RankFile::over(span);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->itemCount(), 3u);
  ASSERT_EQ(file->weights(0).size(), 2u);
  EXPECT_EQ(file->weights(0)[0], rankweight::make(4, 0));
  EXPECT_TRUE(file->weights(1).empty());  // uniform: no bytes of its own
  EXPECT_TRUE(file->weights(7).empty());
  EXPECT_EQ(file->prominence(0, 0), 7);
  EXPECT_EQ(file->prominence(1, 1), 9);
  EXPECT_EQ(file->prominence(1, 2), 0);
  EXPECT_EQ(file->nameOrder(1, 0), 1u);
  // Every shorter prefix of the file is refused, and so is a count that points past the end.
  for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(RankFile::over(span.first(n))) << n;
  std::string grown = bytes;
  grown[8] = static_cast<char>(0xFF);
  EXPECT_FALSE(RankFile::over({reinterpret_cast<const unsigned char*>(grown.data()), grown.size()}));
  // A start between the first and the last out of order opens, and its items have no weights.
  std::string disordered = bytes;
  disordered[20 + 4] = 3;  // item 1 starts after item 0's end and item 1's own end
  auto damaged = RankFile::over({reinterpret_cast<const unsigned char*>(disordered.data()), disordered.size()});
  ASSERT_TRUE(damaged);
  EXPECT_TRUE(damaged->weights(0).empty());
  EXPECT_TRUE(damaged->weights(1).empty());
  EXPECT_TRUE(damaged->weights(2).empty());
}

}  // namespace
