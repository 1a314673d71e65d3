#include <gtest/gtest.h>

#include <random>
#include <string>

#include "framework/object/Collate.h"

namespace {

int sign(KIVINT x) { return (x > 0) - (x < 0); }

TEST(Collate, DictionaryOrder) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"abc", "abd", -1},
      {"abc", "ABD", 1},
      {"A", "a", -1},
      {"a", "B", -1},
      {"ab", "abc", 1},   // a string sorts after longer strings that begin with it
      {"abc", "ab", -1},
      {"rock-n-roll", "rock n roll", 0},
      {"The Band", "the band", -1},
      {"Beyonc\xe9", "Beyonce", 1},     // e acute right after e
      {"\xe9t\xe9", "ete", 1},
      {"\xc9t\xe9", "\xe9t\xe9", -1},   // capital E acute before small
      {"Zoe", "\xdd" "a", 1},          // Y acute comes before Z
      {"\xff", "y", 1},
      {"\xff", "\xdd", -1},
      {"9", "A", -1},
      {"2", "10", 1},                    // digits one at a time
      {"", "", 0},
      {"", "a", 1},
      {"...", "", 0},                    // ignored characters only
      {"\x10", "a", 1},                  // control character 16 weighs 125
      {"stra\xdf" "e", "strasse", 1},    // sharp s after s caron, before t
  };
  for (const Case& c : cases) EXPECT_EQ(sign(collateText(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(Collate, WeightsOfTheLetterTable) {
  EXPECT_EQ(collationWeight('0'), 0);
  EXPECT_EQ(collationWeight('9'), 9);
  EXPECT_EQ(collationWeight('A'), 10);
  EXPECT_EQ(collationWeight('a'), 11);
  EXPECT_EQ(collationWeight('y'), 118);
  EXPECT_EQ(collationWeight(0xFF), 120);
  EXPECT_EQ(collationWeight('z'), 124);
  EXPECT_EQ(collationWeight(16), 125);
  EXPECT_GT(collationWeight(' '), 125);
  EXPECT_GT(collationWeight('-'), 125);
}

TEST(Collate, AStringEndsAtItsFirstZeroByte) {
  using namespace std::string_view_literals;
  EXPECT_EQ(collateText("ab\0zz"sv, "ab"sv), 0);
}

// The packed prefix must never contradict the full comparison, whatever the texts hold:
// ignored bytes, zero bytes, equal weights of different letters, ends inside the prefix.
TEST(Collate, PrefixAgreesWithTheFullComparison) {
  const std::string alphabet = std::string("aAbB9 -.\xe9\xc9zZ\x10", 13) + std::string(1, '\0');
  std::mt19937 random(5);
  auto text = [&] {
    std::string t(random() % 12, ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = text(), b = text();
    const std::uint64_t pa = collationPrefix(a), pb = collationPrefix(b);
    if (pa == pb) continue;
    EXPECT_EQ(pa < pb ? -1 : 1, sign(collateText(a, b))) << a << " vs " << b;
  }
}

}  // namespace
