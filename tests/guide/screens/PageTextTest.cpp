#include "guide/shell/PageText.h"

#include <gtest/gtest.h>

#include "framework/graphics/GraphicsValues.h"
#include "tests/graphics/RichTextTestSupport.h"

namespace {

using namespace richtext::test;
using pagetext::LinkTable;

Value serif() { return kivFont(makeString("Liberation Serif"), 12, 0); }

Value layOut(const std::string& text, KIVINT width = 400) {
  RichTextLayoutRequest request;
  request.hotMask = kRichDoubleUnderline;
  return lay(text, makeRectangle(0, 0, width, 100000), serif(), request);
}

std::string shown(const Value& layout) {
  std::string out;
  for (const RunView& r : runsOf(layout)) out += r.text;
  return out;
}

// Text from the catalogue reads as itself on the page, whatever markup it holds, and never
// becomes a link.
TEST(PageText, CatalogueTextIsShownAsWrittenWhateverItHolds) {
  const char* hostile[] = {
      "Escape Codes {\\b not bold} \\par",
      "C:\\NULL\\MERIDIAN",
      "}{",
      "{\\i not italic}",
      "=Not a Link=A101=",
      "Grid {7}\\Kessel",
      "a|b \\'41 \\u65?",
      "{\\*\\fonttbl}\\pard\\page",
  };
  for (const char* text : hostile) {
    LinkTable links;
    const std::string info = pagetext::escapeRichText(text) + "\\par ";
    // Composed as the information section in front of an article with a real link.
    const std::string page = pagetext::appendSection(info, "", "see =Live Wires=A101= here", links, nullptr);
    const Value layout = layOut(page);
    ASSERT_TRUE(asTextLayout(layout)) << text;
    const std::string words = shown(layout);
    EXPECT_EQ(words.substr(0, std::string(text).size()), text);
    // Only the article's own link is hot.
    const auto hot = hotOf(layout);
    ASSERT_EQ(links.size(), 1u) << text;
    for (const HotView& h : hot) EXPECT_EQ(h.target, "Live Wires") << text;
  }
}

TEST(PageText, ControlCharactersOfARecordDoNotBreakTheLine) {
  EXPECT_EQ(pagetext::escapeRichText("one\ntwo\tthree"), "one two three");
}

TEST(PageText, MarkLinksCutsTheBodyIntoTextLabelAndCode) {
  struct Case {
    const char* body;
    const char* marked;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"see =Night Songs=A42= too", "see {\\b\\ul\\uldb Night Songs} too", {"Night Songs"}},
      {"=A=P1= and =B=P2=", "{\\b\\ul\\uldb A} and {\\b\\ul\\uldb B}", {"A", "B"}},
      // An odd number of "=": the trailing piece stays as written.
      {"x =half=P1", "x =half=P1", {}},
      {"x =a=P1= then =b", "x {\\b\\ul\\uldb a} then =b", {"a"}},
      // A link without words has nothing to click.
      {"x ==P1= y", "x  y", {}},
      {"no links", "no links", {}},
  };
  for (const Case& c : cases) {
    LinkTable links;
    EXPECT_EQ(pagetext::markLinks(c.body, links, nullptr), c.marked) << c.body;
    std::vector<std::string> labels;
    for (const auto& l : links) labels.push_back(l.label);
    EXPECT_EQ(labels, c.labels) << c.body;
  }
}

TEST(PageText, ALinkToAMissingRecordShowsItsWordsWithoutTheLink) {
  LinkTable links;
  const auto exists = [](std::string_view code) { return code != "A999"; };
  const std::string marked = pagetext::markLinks("with =Ghost Album=A999= and =Live Wires=A101=.", links, exists);
  EXPECT_EQ(marked, "with Ghost Album and {\\b\\ul\\uldb Live Wires}.");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].code, "A101");
  const Value layout = layOut(pagetext::appendSection("", "", "with =Ghost Album=A999= and =Live Wires=A101=.", links, exists));
  pagetext::resolveLinks(layout, links);
  for (const HotView& h : hotOf(layout)) EXPECT_EQ(h.target, "A101");
}

TEST(PageText, SectionsCarryTheirHeadingAndDropMarkers) {
  LinkTable links;
  EXPECT_EQ(pagetext::appendSection("info", "Tallyrank Weekly: 5/5/1972", "a|b", links, nullptr),
            "info{\\b Tallyrank Weekly: 5/5/1972}{\\par\\pard }ab{\\par\\pard }{\\par\\pard }");
  EXPECT_EQ(pagetext::appendSection("", "", "body", links, nullptr), "body{\\par\\pard }{\\par\\pard }");
}

// Each hot span takes the code of its own link, in order: two links with the same words lead to
// different records, an accented label is matched though the layout cuts it at its escape, and
// a label broken over two lines keeps one code on both.
TEST(PageText, ResolvedLinksGoByTheirOwnCode) {
  LinkTable links;
  const std::string body =
      "=Harbour Road=A103= is a song, =Harbour Road=A219= a live album, =C\\'e9leste Marchand=P8= a singer, "
      "and =a label long enough to be broken over two lines of the page=P2= ends it.";
  const Value layout = layOut(pagetext::appendSection("", "", body, links, nullptr), 160);
  pagetext::resolveLinks(layout, links);
  std::vector<std::string> targets;
  for (const HotView& h : hotOf(layout)) {
    if (targets.empty() || targets.back() != h.target) targets.push_back(h.target);
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"A103", "A219", "P8", "P2"}));
  EXPECT_GT(hotOf(layout).size(), 4u);
}

TEST(PageText, PlainTextHasOneLineOfTextPerLineOfRuns) {
  const Value layout = layOut("{\\b Title}\\par first line\\par second {\\b\\ul\\uldb link}\\par ");
  EXPECT_EQ(pagetext::plainText(layout), "Title\nfirst line\nsecond link");
}

}  // namespace
