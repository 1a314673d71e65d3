#include <gtest/gtest.h>

#include "framework/forms/FormNavigation.h"
#include "framework/forms/History.h"
#include "framework/object/List.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

// Forms "A" to "D" are named resources; all but "D" are kept in the history. Each one's history
// state is its "State" property. Every form has the two history buttons.
class Navigation : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    for (const char* name : {"A", "B", "C", "D"}) {
      const bool recorded = std::string_view(name) != "D";
      resource(name, read(std::string(R"((form ("Class" "RecordingForm") ("Name" ")") + name + R"(")
          ("Include In History" )" + (recorded ? "true" : "false") + R"() ("State" ")" + name + R"(1")
          ("Resource Table" (table
            ("Go Back Button" (control ("Class" "Recorder") ("Identifier" "Back") ("Hot Spot" (rect 0 0 10 10))))
            ("Go Forward Button" (control ("Class" "Recorder") ("Identifier" "Forward") ("Hot Spot" (rect 20 0 10 10))))
            ("Next" (control ("Class" "Recorder") ("Identifier" "Next") ("Hot Spot" (rect 40 0 10 10))
              ("Target Form" "B") ("Track Result" true)))
            ("Control List" (list (reference "Go Back Button") (reference "Go Forward Button") (reference "Next")))))))"));
    }
  }
  // The history as "name:state" words, the current entry in brackets.
  std::string history() {
    std::string text;
    for (KIVINT i = 0; i < historyLength(); ++i) {
      const kivList* entry = asList(historyEntry(i));
      std::string word = std::string(stringView(entry->get(0))) + ":" + std::string(stringView(entry->get(1)));
      if (i == historyIndex()) word = "[" + word + "]";
      text += (text.empty() ? "" : " ") + word;
    }
    return text;
  }
  std::string current() {
    kivFormObject* f = currentFormObject();
    return f ? std::string(stringView(f->name())) : "";
  }
  void setState(const std::string& state) { kivPut(app_.currentForm, makeString("State"), makeString(state)); }
  bool buttonEnabled(const char* identifier) { return !isTrue(kivGet(control(app_.currentForm, identifier), makeString("Disabled"))); }
};

TEST_F(Navigation, RecordsBackForwardAndTheButtonsFollow) {
  goToForm(makeString("A"));
  goToForm(makeString("B"));
  goToForm(makeString("C"));
  EXPECT_EQ(history(), "A:A1 B:B1 [C:C1]");
  EXPECT_TRUE(buttonEnabled("Back"));
  EXPECT_FALSE(buttonEnabled("Forward"));

  setState("C2");  // what the form shows now goes into its own entry when it is left
  goBack();
  EXPECT_EQ(current(), "B");
  EXPECT_EQ(history(), "A:A1 [B:B1] C:C2");
  EXPECT_TRUE(buttonEnabled("Back"));
  EXPECT_TRUE(buttonEnabled("Forward"));
  goForward();
  EXPECT_EQ(current(), "C");
  EXPECT_EQ(history(), "A:A1 B:B1 [C:C2]");
  goForward();  // nothing ahead
  EXPECT_EQ(current(), "C");

  // The entry is opened with its state as the data.
  auto log = takeCalls();
  EXPECT_NE(std::find(log.begin(), log.end(), "open B B1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "open C C2"), log.end());

  jumpTo(0);
  EXPECT_EQ(history(), "[A:A1] B:B1 C:C2");
  EXPECT_FALSE(buttonEnabled("Back"));
  goBack();  // nothing behind
  EXPECT_EQ(current(), "A");
  jumpTo(7);
  EXPECT_EQ(current(), "A");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(Navigation, NavigatingAfterGoingBackDropsTheEntriesAhead) {
  for (const char* name : {"A", "B", "C", "A", "B"}) goToForm(makeString(name));
  goBack();
  goBack();
  goBack();
  EXPECT_EQ(history(), "A:A1 [B:B1] C:C1 A:A1 B:B1");
  goToForm(makeString("C"));
  EXPECT_EQ(history(), "A:A1 B:B1 [C:C1]");
  EXPECT_FALSE(buttonEnabled("Forward"));
  // Back with truncation drops what lay ahead at once.
  goBack(true);
  EXPECT_EQ(history(), "A:A1 [B:B1]");
  EXPECT_FALSE(buttonEnabled("Forward"));
}

TEST_F(Navigation, TheSameFormIsReopenedAndRecordedAgain) {
  goToForm(makeString("A"));
  takeCalls();
  goToForm(makeString("A"), makeString("again"));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"reopen A again", "Back draw", "Forward draw"}));
  EXPECT_EQ(history(), "A:A1 [A:A1]");
}

TEST_F(Navigation, FormsOutsideTheHistoryAreNeverRecorded) {
  goToForm(makeString("A"));
  goToForm(makeString("D"));
  EXPECT_EQ(current(), "D");
  EXPECT_EQ(history(), "[A:A1]");
  setState("D2");
  goToForm(makeString("B"));
  EXPECT_EQ(history(), "A:A1 [B:B1]");
  recordContentChange(false);  // "D" is gone; "B" is current and recorded
  EXPECT_EQ(history(), "A:A1 B:B1 [B:B1]");
}

TEST_F(Navigation, PagingThroughContentCorrectsOrAddsEntries) {
  goToForm(makeString("A"));
  for (bool correct : {true, false}) {
    for (const char* page : {"p1", "p2"}) {
      setState(page);
      recordContentChange(correct);
    }
  }
  EXPECT_EQ(history(), "A:p2 A:p1 [A:p2]");
}

TEST_F(Navigation, TheHistoryKeepsTheNewest200Entries) {
  historyTable();
  for (int i = 0; i <= kHistoryLimit; ++i) pushHistory(makeString("F"), makeInt(i));
  EXPECT_EQ(historyLength(), kHistoryLimit);
  EXPECT_EQ(historyIndex(), kHistoryLimit - 1);
  EXPECT_EQ(kivIntValue(asList(historyEntry(0))->get(1)), 1);
  EXPECT_EQ(kivIntValue(asList(historyEntry(kHistoryLimit - 1))->get(1)), kHistoryLimit);
  EXPECT_TRUE(canGoBack());
  EXPECT_FALSE(canGoForward());
}

TEST_F(Navigation, NamesThatNameNamesAndNamesThatNameNothing) {
  resource("Alias", makeString("B"));
  goToForm(makeString("Alias"));
  EXPECT_EQ(current(), "B");
  goToForm(makeString("Nowhere"));
  EXPECT_EQ(errors_.take(), "Cannot find form named 'Nowhere'");
  EXPECT_EQ(current(), "");
  EXPECT_EQ(history(), "[B:B1]");
  // The runtime's opener goes through the same navigation.
  openFormByName(makeString("C"), kivNil);
  EXPECT_EQ(history(), "B:B1 [C:C1]");
}

TEST_F(Navigation, ChoosingControlsOfAPlainForm) {
  goToForm(makeString("A"));
  kivFormObject* a = currentFormObject();
  Value keep = a->self();
  a->mouseDown(45, 5, KIV_FLAG_BUTTON, 1);  // "Next" leads to "B"
  EXPECT_EQ(current(), "B");
  EXPECT_EQ(history(), "A:A1 [B:B1]");
  // The history buttons of a plain form step through the history.
  kivPut(control(app_.currentForm, "Back"), makeString("Track Result"), makeBool(true));
  currentFormObject()->mouseDown(5, 5, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(current(), "A");
  kivPut(control(app_.currentForm, "Forward"), makeString("Track Result"), makeBool(true));
  currentFormObject()->mouseDown(25, 5, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(current(), "B");
  // The form that was left was closed and let go of its controls.
  EXPECT_TRUE(a->controlList().isNil());
}

}  // namespace
}  // namespace formtest
