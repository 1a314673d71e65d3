// The vocabulary shared by the search and the compiler: genre codes, description keywords, and
// the words a text is indexed under, which must be the words a query is cut into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discformat/KeywordText.h"
#include "discformat/Vocabulary.h"
#include "tools/discbuild/IndexWords.h"

namespace {

TEST(Vocabulary, GenreBitsAndCodes) {
  struct Case {
    KIVINT bits;
    const char* code;
  } cases[] = {{0x1, "world"}, {0x100000, "rock"}, {0x8000000, "zonk"}, {0x10000000, "mst"},
               {0x100000 | 0x4000, "unknown"}, {0, "unknown"}, {0x20000000, "unknown"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(genreCodeForBits(c.bits), c.code) << c.bits;
    if (std::string(c.code) != "unknown") {
      EXPECT_EQ(genreBitsForCode(c.code), c.bits);
    }
  }
  EXPECT_EQ(genreBitsForCode("unknown"), 0);
}

TEST(Vocabulary, DescriptionKeywordsRunTheWordsTogether) {
  struct Case {
    const char* text;
    KIVINT type;
    const char* keyword;
  } cases[] = {
      {"Hard Rock", kDescStyle, "stl_HardRock"},
      {"Rock", kDescStyle, "stl_Rock"},
      {"Rhythm/Blues (Early)", kDescStyle, "stl_RhythmBluesEarly"},
      {"Côte d'Ivoire", kDescCountry, "cntry_CôtedIvoire"},
      {"Tenor Sax", kDescInstrument, "instr_TenorSax"},
      {"North", kDescNationality, "nat_North"},
      {"Bop", kDescGenre, "descgenr_Bop"},
      {"Asia", kDescContinent, "cont_Asia"},
      {"Producer", kDescCredit, "crdt_Producer"},
      {"Odd", 9, "desc_Odd"},
      {"Two  Blanks", kDescStyle, "stl_TwoBlanks"},
  };
  for (const Case& c : cases) EXPECT_EQ(descriptionKeyword(c.text, c.type), c.keyword) << c.text;
}

TEST(Vocabulary, QueriesAreCutAtTheirDelimitersOnly) {
  std::vector<std::string_view> pieces = splitAtQueryDelimiters("(rock,roll) a/b");
  std::vector<std::string_view> expected = {"(rock", "roll)", "a", "b"};
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(splitAtQueryDelimiters("").size(), 1u);
}

TEST(IndexWords, TextsAreIndexedAsQueriesWillBeCut) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"Night Songs", {"night", "songs"}},
      {"AC/DC: Live!", {"ac", "dc", "live"}},
      {"R&B Hits", {"r", "b", "r&b", "hits"}},
      {"(Live) Again", {"live", "again"}},
      {"pid_12 all QEMglobal", {"pid", "12"}},
      // Folded as the search folds what is typed: case and accents away.
      {"\xC9T\xC9", {"ete"}},
      {"Bj\xF6rk", {"bjork"}},
      {"Ni\xF1" "a \xC6" "on", {"nina", "\xE6" "on"}},
      {"Why? Not*", {"why", "why?", "not"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    appendIndexWords(c.text, &words);
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(IndexWords, RichTextLeavesOutMarkupAndLinkCodes) {
  std::vector<std::string> words;
  appendRichTextWords("{\\b Bold} start\\par see =Night Songs=A42= too|x \\\\back", &words);
  std::vector<std::string> expected = {"bold", "start", "see", "night", "songs", "too", "x", "back"};
  EXPECT_EQ(words, expected);
}

TEST(IndexWords, DescriptionKeysMatchBothWaysTheSearchBuildsThem) {
  std::vector<std::string> keys;
  appendDescriptionKeys("C\xF4te d'Ivoire", kDescCountry, &keys);
  // As DescKeyword gives it, and as the nationality list builds it (the apostrophe splits it),
  // folded as the search folds the query.
  std::vector<std::string> expected = {"cntry_cotedivoire", "cntry_coted", "ivoire"};
  EXPECT_EQ(keys, expected);
}

}  // namespace
