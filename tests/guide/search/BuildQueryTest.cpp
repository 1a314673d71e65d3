// The query the search builds from its criteria, the checks on what is typed, and the small
// computations of the results rows and the description panel.
#include "guide/search/BuildQuery.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/ResultsListViewer.h"
#include "guide/search/CriteriaDlg.h"
#include "guide/search/SearchDescription.h"

namespace {

// A table from pairs; values are made by the helpers below.
Value table(std::initializer_list<std::pair<const char*, Value>> entries) {
  // Entries go in through put in list order; an empty list gives the empty table that the
  // "nothing" case expects.
  Value t = makeTable();
  for (const auto& [key, value] : entries) asTable(t)->put(key, value);
  return t;
}
Value text(const char* s) { return makeString(s); }
// Items are appended in the order given, and the built query keeps that order, as with
// cntry_NewCaledonia before cntry_Irish.
Value strings(std::initializer_list<const char*> items) {
  Value l = makeList();
  for (const char* s : items) asList(l)->append(makeString(s));
  return l;
}
// Genre and style groups take their ids as integers, so these lists hold KIVINT values rather than
// strings.
Value ints(std::initializer_list<KIVINT> items) {
  Value l = makeList();
  for (KIVINT i : items) asList(l)->append(makeInt(i));
  return l;
}
// Check boxes in the criteria tables are booleans; a false box is expected to add nothing to the
// query.
Value yes() { return makeBool(true); }
Value no() { return makeBool(false); }

// The vocabulary is made with no database, and only style id 7 has a keyword; every other id gets
// an empty string. So style 99 adds nothing, and a style group holding only 99 disappears,
// brackets included.
QueryVocabulary vocabulary() {
  QueryVocabulary v = QueryVocabulary::of(nullptr);
  v.descKeyword = [](KIVINT id) { return id == 7 ? std::string("stl_HardRock") : std::string(); };
  return v;
}

// Each case gives a criteria table and the exact query text expected. Every prefixed word is
// followed by one blank, and a bracketed group is followed by " ) ". The "keywords alone" case
// shows that typed keywords pass through as written, followed by two blanks.
TEST(BuildQuery, EveryGroupAddsItsPrefixedWordsInOrder) {
  struct Case {
    const char* name;
    Value criteria;
    std::string query;
  } cases[] = {
      {"nothing", table({}), ""},
      {"keywords alone", table({{"KEYWORD", text("night songs")}}), "night songs  "},
      {"album title and label", table({{"ALBUM VALUES", table({{"Album Title", text("Night, Songs")}, {"Record Label", text("Harbour")}})}}),
       "at_Night at_Songs lbl_Harbour "},
      {"album info, picks and decade",
       table({{"ALBUM VALUES", table({{"Additional Info Query", text(" ( flag_live crdt_producer  ) ")},
                                      {"Global Pick", yes()}, {"Local Pick", yes()},
                                      {"Year Index", makeInt(3)}, {"Year String", text("1970s")}})}}),
       " ( flag_live crdt_producer  ) qemglobal qemlocal reldate_1970s "},
      // The first decade stands for any date.
      {"decade 0", table({{"ALBUM VALUES", table({{"Year Index", makeInt(0)}, {"Year String", text("Any")}})}}), ""},
      {"an empty album dialog", table({{"ALBUM VALUES", table({{"Album Title", text("")}, {"Additional Info Query", text("")},
                                                              {"Global Pick", no()}, {"Year Index", makeInt(0)}})}}), ""},
      {"artist words",
       table({{"BAND VALUES", table({{"Band Name", text("Mira")}, {"Related Artists", text("Lamp")}, {"Influential Artists", text("Ada Vell")}})}}),
       "bn_Mira connect_Lamp influence_Ada influence_Vell "},
      // A name of several words is run together into one keyword; one word stays as it is.
      {"nationalities and instruments",
       table({{"BAND VALUES", table({{"Nationality Query Strings", strings({"New Caledonia", "Irish"})},
                                     {"Instrument Query Strings", strings({"Guitar (Electric)"})}})}}),
       "(cntry_NewCaledonia cntry_Irish  ) (instr_GuitarElectric  ) "},
      {"genres and styles", table({{"CATEGORY VALUES", table({{"Genre ID List", ints({1048576, 16384})}, {"Style ID List", ints({7, 99})}})}}),
       "(genre_rock genre_jazz ) (stl_HardRock ) "},
      {"unknown styles only", table({{"CATEGORY VALUES", table({{"Style ID List", ints({99})}})}}), ""},
      {"song", table({{"SONG VALUES", table({{"Song Name", text("Low Tide")}})}}), "sn_Low sn_Tide "},
      {"media", table({{"MEDIA VALUES", table({{"Audio Clip", yes()}, {"Video Clip", no()}, {"Album Cover", yes()}, {"Artist Photo", yes()}})}}),
       "media_audio media_cover media_photo "},
      {"reviews", table({{"REVIEWS VALUES", table({{"QEM Review", yes()}, {"Tallyrank Review", yes()}, {"QEM Article", no()},
                                                   {"Tallyrank Article", yes()}, {"Musician Article", yes()}, {"KIV Article", yes()}})}}),
       "review_qem review_tallyrank article_tallyrank article_musician article_kiv "},
      // The shopping list narrows the results afterwards; it is no keyword.
      {"shopping list", table({{"LISTS VALUES", table({{"Shopping List", yes()}})}}), ""},
      {"keywords then groups",
       table({{"KEYWORD", text("lamp")}, {"SONG VALUES", table({{"Song Name", text("tide")}})},
              {"ALBUM VALUES", table({{"Album Title", text("night")}})}}),
       "lamp  at_night sn_tide "},
  };
  // The case name streamed after the check labels a failure, so the loop can go on through the
  // remaining cases.
  for (const Case& c : cases) EXPECT_EQ(BuildQuery(c.criteria, vocabulary()), c.query) << c.name;
}

// PrefixWords splits at blanks, ';', '-' and '.'. It appends the prefix, the word and a blank for
// each piece. The text already in the string is kept in front.
TEST(BuildQuery, PrefixWordsSkipsDelimitersAndNonText) {
  std::string q = "x ";
  PrefixWords(&q, text(" a;b--c. "), "sn_");
  EXPECT_EQ(q, "x sn_a sn_b sn_c ");
  // A value that is not a string leaves the query as it was, with no error.
  PrefixWords(&q, makeInt(5), "sn_");
  EXPECT_EQ(q, "x sn_a sn_b sn_c ");
}

// QueryProblem gives an empty string for a usable query and a message otherwise. Only a fragment
// of the message is matched, so its wording around that fragment may change.
TEST(BuildQuery, TypedQueriesTheParserCannotUseAreNamed) {
  struct Case {
    const char* query;
    const char* problem;  // a part of the message; "" when the query is fine
  } cases[] = {
      {"rock roll", ""},
      {"(rock roll) jazz", ""},
      {"(rock)", ""},
      {"() rock", ""},
      {"*", ""},
      {"?", ""},
      {"lamp*", ""},
      {"(lamp* jazz)", ""},
      {"", ""},
      {"(rock roll", "not closed with )"},
      {"rock roll)", ") closes no group"},
      {"(rock (roll) jazz)", "group cannot hold another group"},
      {"ro(ck", "parenthesis inside a word"},
      {"*lamp", "* goes at the end of a word"},
      {"la*mp", "* goes at the end of a word"},
      {"**", "* goes at the end of a word"},
  };
  for (const Case& c : cases) {
    const std::string problem = QueryProblem(c.query);
    // An empty expected problem requires an exactly empty result, not merely one that contains "".
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.query;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.query << ": " << problem;
    }
  }
}

// "lam" gains a star while "la" does not, so the last word must be at least three characters long.
// A trailing blank, a closing bracket, or a star already present leaves the text as typed.
TEST(BuildQuery, TheWordBeingTypedBecomesABeginning) {
  struct Case {
    const char* typed;
    const char* query;
  } cases[] = {
      {"lamp", "lamp*"},     {"night son", "night son*"}, {"night ", "night "}, {"l", "l"}, {"la", "la"},
      {"lam", "lam*"}, {"(rock jazz)", "(rock jazz)"}, {"(roc", "(roc*"},  {"lamp*", "lamp*"}, {"", ""}, {"?", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithLastWordAsPrefix(c.typed), c.query) << c.typed;
}

// The selection's keys are positions in the list of keywords, and its values are unused. They are
// inserted out of order as 2, 0, 9 to show that the output follows position order: flag_live, then
// crdt_producer.
TEST(BuildQuery, AdditionalInformationIsOneGroupInPositionOrder) {
  Value selection = makeTable();
  asTable(selection)->put(makeInt(2), kivNil);
  asTable(selection)->put(makeInt(0), kivNil);
  asTable(selection)->put(makeInt(9), kivNil);  // outside the list: skipped
  EXPECT_EQ(CriteriaDlg::AdditionalInfoQuery(selection, strings({"flag_live", "flag_inst", "crdt_producer"})),
            " ( flag_live crdt_producer  ) ");
  // An empty selection gives an empty string rather than an empty bracket group.
  EXPECT_EQ(CriteriaDlg::AdditionalInfoQuery(makeTable(), strings({"flag_live"})), "");
}

// A summary splits at '='. albumFirst decides which part becomes the first line, and the other
// goes on a second line indented seven blanks when the album comes first, six otherwise. Trailing
// blanks are trimmed, so "The Lamplighters  " loses its two. With no '=' the call returns false.
TEST(ResultsRows, SummariesSplitIntoTwoLines) {
  struct Case {
    const char* summary;
    bool albumFirst;
    bool split;
    const char* first;
    const char* second;
  } cases[] = {
      {"The Lamplighters  = Night Songs", true, true, "Night Songs", "       The Lamplighters"},
      {"Mira Okafor=Jazz", false, true, "Mira Okafor", "      Jazz"},
      // An empty middle part: the third part is shown instead.
      {"Mira Okafor==Jazz", false, true, "Mira Okafor", "      Jazz"},
      {"A==xB", true, true, "B", "       "},
      {"No parts", true, false, "", ""},
      {"x=", true, true, "", "       "},
  };
  for (const Case& c : cases) {
    std::string first, second;
    EXPECT_EQ(kivResultsListViewer::SplitSummary(c.summary, c.albumFirst, &first, &second), c.split) << c.summary;
    // When there is no split, the two output strings are not checked.
    if (!c.split) continue;
    EXPECT_EQ(first, c.first) << c.summary;
    EXPECT_EQ(second, c.second) << c.summary;
  }
}

// The arguments are the content height, the view height and the line step. The overhang over the
// step is rounded to the nearest whole line, so 45/10 gives 5 and 4/10 gives 0. Content that fits,
// or a zero step, gives 0 rather than a division by zero.
TEST(SearchDescriptionPanel, ScrollMaximumRoundsTheOverhangInLines) {
  EXPECT_EQ(ScrollMaximum(100 + 45, 100, 10), 5);  // 4.5 line steps over
  EXPECT_EQ(ScrollMaximum(100 + 4, 100, 10), 0);   // 0.4
  EXPECT_EQ(ScrollMaximum(50, 100, 10), 0);        // fits
  EXPECT_EQ(ScrollMaximum(500, 100, 0), 0);
}

TEST(SearchDescriptionPanel, TypedTextCannotBecomeFormatting) {
  // A backslash and both braces become RTF hex escapes (\'5c, \'7b, \'7d), so typed text cannot
  // start a control word or a group.
  EXPECT_EQ(SearchDescription::escapeRichText("a\\par {b}"), "a\\'5cpar \\'7bb\\'7d");
  // Every criterion in force gets its line, in the fixed order, with its label in bold.
  SearchDescription description([](std::string_view t) { return std::string(t); },
                                [](std::string_view key) { return "<" + std::string(key) + ">"; }, nullptr);
  Value builder = description.build(table({{"KEYWORD", text("x{y")},
                                           {"MEDIA VALUES", table({{"Audio Clip", yes()}, {"Video Clip", no()}})},
                                           {"BAND VALUES", table({{"Nationality Query Strings", strings({"Irish", "French"})}})}}));
  // The build result is a table, and the RTF text is read from its "rtfData" entry.
  const std::string rtf(stringView(asTable(builder)->get("rtfData")));
  const std::size_t keyword = rtf.find("<Keyword Text>");
  // List values are joined with ", " and the line ends with \par.
  const std::size_t nations = rtf.find("Irish, French\\par ");
  const std::size_t audio = rtf.find("<Audio Clip Text>");
  ASSERT_NE(keyword, std::string::npos) << rtf;
  EXPECT_NE(rtf.find("x\\'7by"), std::string::npos) << rtf;
  // Together with the next check, this fixes the order of the lines: keyword, then the band group,
  // then media.
  EXPECT_LT(keyword, nations) << rtf;
  EXPECT_LT(nations, audio) << rtf;
  // An unticked box produces no line at all, not even its label.
  EXPECT_EQ(rtf.find("Video Clip"), std::string::npos) << rtf;
}

}  // namespace
