/*
 * Tests for the article screen, driven through a fixture that loads one article form with a paired
 * scroller and navigates to it. Key presses, wheel turns and clicks go straight to the
 * ArticleForm, and the tests check that the text view's scroll and the scroller's value move
 * together. Clicks land on the hot rectangles the layout reports, so a link works only while its
 * line is in view. The history tests go away and back and expect the same scroll position. The
 * screen registries must be filled before the form is read, and every resource a link or the
 * history names is registered before navigation starts.
 */
#include "guide/screens/ArticleForm.h"

#include <gtest/gtest.h>

#include "framework/forms/FormNavigation.h"
#include "framework/forms/Perform.h"
#include "guide/controls/GuideControls.h"
#include "guide/screens/GuideScreens.h"
#include "tests/forms/FormsFixture.h"
#include "tests/graphics/RichTextTestSupport.h"

namespace formtest {
namespace {

// An article of 30 numbered lines with two links, in a view of 5 lines, paired with a scroller.
class Articles : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    registerGuideControls();
    registerGuideScreens();
    solidImage("Back", 640, 480, 0x101010);
    std::string text = "{\\ul\\uldb Next} and {\\ul\\uldb Nowhere}\\par ";
    for (int i = 2; i <= 30; ++i) text += "line " + std::to_string(i) + "\\par ";
    // In the notation a backslash is written twice.
    std::string quoted;
    // Each backslash is doubled so that the quoted notation string reads back as the
    // single-backslash rich text built above.
    for (char c : text) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Only "Next" gets an entry in the form's Links, so "Nowhere" has no form to open.
    resource("next.frm", read(R"((form ("Name" "next.frm") ("Include In History" true)))"));
    form_ = read(R"((form ("Class" "ArticleForm") ("Name" "article") ("Include In History" true)
        ("History Text" "An article") ("Background Image" "Back")
        ("Article Text" ")" + quoted + R"(")
        ("Resource Table" (table
          ("Text Layout Parameters" (table ("Format Region" (rect 20 20 300 100000)) ("Region" (rect 20 20 300 100))
            ("Font" (font "Courier New" 10 0)) ("Line Spacing" 4) ("Foreground Color" white) ("Hot Color" yellow)))
          ("Scroller" (control ("Class" "Scroller") ("Identifier" "Scroller") ("Hot Spot" (rect 330 20 16 100))
            ("ButtonHeight" 16) ("KnobHeight" 12)))
          ("Text Scroller" (reference "Scroller"))
          ("Links" (table ("Next" "next.frm")))
          ("Control List" (list (reference "Scroller")))))))");
    // The history finds a form again by its name.
    resource("article", form_);
    // Starting from no current form makes the article the first form in this run's history.
    app_.currentForm = kivNil;
    goToForm(form_);
    article_ = dynamic_cast<ArticleForm*>(asFormObject(form_));
    ASSERT_NE(article_, nullptr);
    // The scroller is found on the form under its Resource Table name, "Scroller".
    scroller_ = kivGet(form_, makeString("Scroller"));
  }
  KIVINT scrollerValue() { return kivGet(scroller_, makeString("Value")).asInt(); }

  Value form_;
  Value scroller_;
  ArticleForm* article_ = nullptr;
};

TEST_F(Articles, TheScrollerTakesTheTextsRangeAndKeysScroll) {
  const RichTextView& view = article_->view();
  EXPECT_EQ(view.lines().size(), 30u);
  EXPECT_EQ(kivGet(scroller_, makeString("Max")).asInt(), view.maxScroll());
  // The region is 100 pixels high, so the range is the line count less the lines that fit; a
  // 20-pixel line, for example, gives 30 - 5 = 25.
  EXPECT_EQ(view.maxScroll(), 30 - 100 / view.lineHeight());
  struct Case {
    KIVINT key;
    KIVINT scroll;
  };
  const KIVINT page = view.pageLines();
  // The cases run in order, each from the scroll the one before left. Paging down at the end and
  // paging up at the top stay clamped at the range's ends.
  const Case cases[] = {{KIV_KEY_DOWN, 1}, {KIV_KEY_PAGE_DOWN, 1 + page}, {KIV_KEY_UP, page},
                        {KIV_KEY_END, view.maxScroll()}, {KIV_KEY_PAGE_DOWN, view.maxScroll()}, {KIV_KEY_HOME, 0},
                        {KIV_KEY_PAGE_UP, 0}};
  for (const Case& c : cases) {
    article_->keyDown(c.key, 0);
    EXPECT_EQ(view.scroll(), c.scroll) << std::hex << c.key;
    EXPECT_EQ(scrollerValue(), c.scroll) << std::hex << c.key;
  }
  // The scroller moved by the user moves the text when it is chosen.
  kivPerform(scroller_, "SetValue", makeInt(7));
  // Setting the scroller's value and then reporting the scroller as chosen moves the text to 7.
  article_->controlChosen(scroller_);
  EXPECT_EQ(view.scroll(), 7);
}

TEST_F(Articles, TheWheelScrollsTheTextWhereverThePointerIs) {
  const RichTextView& view = article_->view();
  article_->mouseWheel(100, 50, 2, 0);  // over the text: three lines a step
  EXPECT_EQ(view.scroll(), 6);
  EXPECT_EQ(scrollerValue(), 6);
  // From 6, one step back over the scroller moves three lines, to 3.
  article_->mouseWheel(338, 60, -1, 0);  // over the scroller
  EXPECT_EQ(view.scroll(), 3);
  // This point is over neither the text nor the scroller. Ten steps back clamp at 0 rather than
  // going negative.
  article_->mouseWheel(600, 400, -10, 0);
  EXPECT_EQ(view.scroll(), 0);
  article_->mouseWheel(100, 50, 100, 0);
  EXPECT_EQ(view.scroll(), view.maxScroll());
}

TEST_F(Articles, AHotLinkOpensItsFormAndTheHistoryComesBackToTheSamePlace) {
  // The hot rectangles are taken at scroll 0, and every later click uses these positions.
  const auto hot = richtext::test::hotOf(article_->view().layout());
  ASSERT_EQ(hot.size(), 2u);
  // A link the screen has no form for does nothing.
  article_->mouseDown(hot[1].left + 2, hot[1].top + 2, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(app_.currentForm.object(), form_.object());
  // Scrolled out of view, the link is no longer where it was.
  article_->keyDown(KIV_KEY_DOWN, 0);
  article_->mouseDown(hot[0].left + 2, hot[0].top + 2, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(app_.currentForm.object(), form_.object());
  // Back at scroll 0, the link's line is where it was when the rectangles were taken.
  article_->keyDown(KIV_KEY_UP, 0);
  article_->mouseDown(hot[0].left + 2, hot[0].top + 2, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(stringView(asFormObject(app_.currentForm)->name()), "next.frm");

  // Back, scroll, away and back again: the article opens where it was left.
  goBack();
  ASSERT_EQ(app_.currentForm.object(), form_.object());
  for (int i = 0; i < 3; ++i) article_->keyDown(KIV_KEY_DOWN, 0);
  // The state the history keeps records the scroll reached by the three key presses.
  const Value state = article_->historyState();
  EXPECT_EQ(stringView(kivGet(state, makeString("History Text"))), "An article");
  EXPECT_EQ(kivGet(state, makeString("ScrollValue")).asInt(), 3);
  goToForm(makeString("next.frm"));
  goBack();
  ASSERT_EQ(app_.currentForm.object(), form_.object());
  EXPECT_EQ(article_->view().scroll(), 3);
  EXPECT_EQ(scrollerValue(), 3);
}

TEST_F(Articles, ALinkGivenAsATableOpensItsFormWithThatData) {
  // As the reading screens link a genre's name to that genre's screen.
  registerClass(new RecordingForm(makeTable()));
  resource("genre", read(R"((form ("Class" "RecordingForm") ("Name" "genre") ("Include In History" true)))"));
  kivTableObject* links = asTable(kivGet(form_, makeString("Links")));
  ASSERT_NE(links, nullptr);
  // The Links entry is changed after the layout is built, and the click still opens the genre form
  // with the table's data.
  links->put("Next", read(R"((table ("Form" "genre") ("Genre" "rock")))"));
  // Clearing the recorded calls makes the first call the genre form's opening.
  calls().clear();
  const auto hot = richtext::test::hotOf(article_->view().layout());
  article_->mouseDown(hot[0].left + 2, hot[0].top + 2, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(stringView(asFormObject(app_.currentForm)->name()), "genre");
  ASSERT_FALSE(calls().empty());
  EXPECT_NE(calls().front().find("open genre"), std::string::npos) << calls().front();
  EXPECT_NE(calls().front().find("rock"), std::string::npos) << calls().front();
}

TEST_F(Articles, AnArticleThatCannotBeFoundIsReported) {
  errors_.messages.clear();
  // With no current form, the lost article is the first thing opened.
  app_.currentForm = kivNil;
  goToForm(read(R"((form ("Class" "ArticleForm") ("Name" "lost") ("Article" "articles/lost.rtf")
      ("Resource Table" (table ("Text Layout Parameters" (table ("Format Region" (rect 0 0 100 100))
        ("Region" (rect 0 0 100 100)) ("Font" (font "Courier New" 10 0)))))))))"));
  // The reported message names the path given under "Article".
  EXPECT_EQ(errors_.take(), "Cannot load article: articles/lost.rtf");
}

}  // namespace
}  // namespace formtest
