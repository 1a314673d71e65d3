// Find in page: the matcher's table (accents, case, no match, many matches, word starts for the
// search's words) and the find bar over a laid-out page, stepping and counting another tab's
// matches.
#include "guide/shell/PageFind.h"

#include <gtest/gtest.h>

#include "framework/graphics/text/FontValue.h"
#include "framework/object/Region.h"
#include "framework/runtime/Event.h"
#include "guide/shell/PageTools.h"
#include "tests/guide/shell/ShellFixture.h"

namespace {

std::vector<std::string> matched(std::string_view text, std::string_view query) {
  pagefind::FoldedText folded;
  folded.use(text);
  std::vector<std::string> out;
  for (const TextSpan& s : pagefind::findAll(folded, query)) out.emplace_back(text.substr(s.begin, s.end - s.begin));
  return out;
}

TEST(PageFind, MatchesAreCaseAndAccentBlind) {
  const struct {
    const char* text;
    const char* query;
    std::vector<std::string> expected;
  } cases[] = {
      {"Bj\xF6rk and BJORK and bjork", "bjork", {"Bj\xF6rk", "BJORK", "bjork"}},
      {"Bj\xF6rk and BJORK", "BJ\xD6RK", {"Bj\xF6rk", "BJORK"}},
      {"caf\xE9 society, Cafe Tacuba", "caf\xC9", {"caf\xE9", "Cafe"}},
      {"The Lantern Years", "lantren", {}},
      {"The Lantern Years", "   ", {}},
      {"The Lantern Years", "", {}},
      {"aaaa", "aa", {"aa", "aa"}},  // matches never overlap
      {"tide, Tide Tables, riptide", "tide", {"tide", "Tide", "tide"}},
      {"the lantern years", "lantern y", {"lantern y"}},  // a blank is part of the query
  };
  for (const auto& c : cases) EXPECT_EQ(matched(c.text, c.query), c.expected) << c.text << " / " << c.query;
}

TEST(PageFind, ManyMatchesAreFoundInOrder) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "la lune ";
  pagefind::FoldedText folded;
  folded.use(text);
  const auto spans = pagefind::findAll(folded, "LUNE");
  ASSERT_EQ(spans.size(), 5000u);
  EXPECT_EQ(spans[1].begin, 11u);
  EXPECT_TRUE(std::is_sorted(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.begin < b.begin; }));
  // Stepping from a place in the text starts at the first match after it, and wraps.
  EXPECT_EQ(pagefind::firstFrom(spans, 12), 2u);
  EXPECT_EQ(pagefind::firstFrom(spans, text.size()), 0u);
  EXPECT_EQ(pagefind::countIn(text, "la l"), 5000u);
}

TEST(PageFind, SearchWordsMarkTheWordsTheyBegin) {
  EXPECT_EQ(pagefind::searchWords("Lamp AND (gull* or T\xC9"),
            (std::vector<std::string>{"lamp", "gull", "te"}));
  pagefind::FoldedText folded;
  folded.use("The Lamplighters, a lamp; clamps and Gullhaven");
  const auto spans = pagefind::findWordStarts(folded, {"lamp", "gull"});
  // "clamps" holds "lamp" but does not begin with it.
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], (TextSpan{4, 8}));
  EXPECT_EQ(spans[1], (TextSpan{20, 24}));
  EXPECT_EQ(spans[2], (TextSpan{37, 41}));
}

class FindBarTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Value params = makeTable();
    asTable(params)->put("Format Region", makeRectangle(0, 0, 300, 1000000));
    asTable(params)->put("Region", makeRectangle(0, 0, 300, 60));
    asTable(params)->put("Font", kivFont(makeString("Liberation Serif"), 12, 0));
    ASSERT_TRUE(view_.setParameters(params));
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Line " + std::to_string(i) + (i % 6 == 0 ? " holds a caf\xE9.\\par " : ".\\par ");
    view_.setText(makeString(text));
    tools_.attach(&view_, [this] { ++redraws_; });
    tools_.setOtherTabSource([] { return PageTools::OtherTab{"Musician", "Cafe, CAFE and caf\xE9 again"}; });
  }
  void type(std::string_view text) {
    for (char c : text) EXPECT_TRUE(tools_.key(static_cast<unsigned char>(c), 0));
  }

  RichTextView view_;
  PageTools tools_;
  int redraws_ = 0;
};

TEST_F(FindBarTest, TypingMarksEveryMatchAndReturnSteps) {
  EXPECT_TRUE(tools_.key('f', KIV_FLAG_CONTROL));
  EXPECT_TRUE(tools_.key(6, KIV_FLAG_CONTROL));  // the character Ctrl+F types after its key
  ASSERT_TRUE(tools_.findOpen());
  type("CAFE");
  EXPECT_EQ(tools_.status(), "1 of 6, 3 on Musician");
  EXPECT_EQ(view_.marks().spans(MarkLayer::found).size(), 6u);
  const KIVINT first = view_.scroll();
  EXPECT_TRUE(tools_.key(13, 0));
  EXPECT_EQ(tools_.status(), "2 of 6, 3 on Musician");
  // The second is on line 12, below the lines the view shows: the view follows it.
  EXPECT_GT(view_.scroll(), first);
  const TextSpan current = view_.marks().spans(MarkLayer::current).at(0);
  EXPECT_EQ(view_.marks().text().substr(current.begin, 4), "caf\xE9");
  EXPECT_TRUE(tools_.key(13, KIV_FLAG_SHIFT));
  EXPECT_TRUE(tools_.key(13, KIV_FLAG_SHIFT));
  EXPECT_EQ(tools_.status(), "6 of 6, 3 on Musician");
  // Backspace widens the query; a query nothing matches says so, and one only the other tab
  // holds says where.
  type("x");
  EXPECT_EQ(tools_.status(), "No matches");
  EXPECT_TRUE(tools_.key(8, 0));
  type(" again");
  EXPECT_EQ(tools_.status(), "None here, 1 on Musician");
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(tools_.key(8, 0));
  type("x");
  EXPECT_TRUE(view_.marks().spans(MarkLayer::found).empty());
  EXPECT_TRUE(tools_.key(8, 0));
  EXPECT_EQ(tools_.matchCount(), 6u);
  // Escape closes the bar and takes the marks away; keys go back to the screen.
  EXPECT_TRUE(tools_.key(27, 0));
  EXPECT_FALSE(tools_.findOpen());
  EXPECT_TRUE(view_.marks().empty());
  EXPECT_FALSE(tools_.key('a', 0));
  EXPECT_FALSE(tools_.key(13, 0));
  EXPECT_GT(redraws_, 0);
}

TEST_F(FindBarTest, SearchWordsAreMarkedAndSteppedUntilTheUserLeaves) {
  tools_.setSearchWords(pagefind::searchWords("lin"));
  EXPECT_EQ(view_.marks().spans(MarkLayer::found).size(), 40u);
  EXPECT_TRUE(tools_.key('g', KIV_FLAG_CONTROL));
  EXPECT_EQ(view_.marks().spans(MarkLayer::current).at(0), (TextSpan{0, 3}));
  EXPECT_TRUE(tools_.key('g', KIV_FLAG_CONTROL));
  EXPECT_EQ(view_.marks().spans(MarkLayer::current).at(0).begin, view_.marks().text().find("Line 2"));
  // A new record's text is marked anew; leaving takes every mark away.
  view_.setText(makeString("Lindisfarne and the line"));
  tools_.textChanged();
  EXPECT_EQ(view_.marks().spans(MarkLayer::found).size(), 2u);
  tools_.leave();
  EXPECT_TRUE(view_.marks().empty());
}

}  // namespace
