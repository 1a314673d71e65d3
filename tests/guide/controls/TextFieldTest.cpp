/*
 * Tests the single-line text field: whole-text selection on focus, key editing at the ends of the
 * text, undo and redo, clipboard cut, copy and paste, length and width limits, visible refusal,
 * mouse selection and password mode. The fixture opens a form with one field "F", gives it the
 * focus unless told not to, and returns it. Keys go in through key() with modifier flags and
 * strings through type(). Results are read back from the text, the caret, the anchor and otherEnd
 * ends of the selection and the pixel offsets of the characters.
 */
#include <gtest/gtest.h>

#include "framework/forms/Perform.h"
#include "framework/runtime/DesktopServices.h"
#include "guide/controls/TextField.h"
#include "tests/guide/controls/ControlsFixture.h"

namespace formtest {
namespace {

constexpr KIVINT kControl = KIV_FLAG_CONTROL;

class TextFields : public ControlsFixture {
 protected:
  // A field "F" at (100, 100), 200 by 20, with `extra` properties, given the focus.
  kivTextField* field(const std::string& text, const std::string& extra = "", bool focus = true) {
    // `text` goes inside the quoted String Value, so it must not hold a double quote; `extra`
    // follows as further key/value pairs.
    openForm(R"((control ("Class" "kivTextField") ("Identifier" "F") ("Hot Spot" (rect 100 100 200 20))
        ("String Value" ")" + text + "\") " + extra + "))");
    if (focus) form()->setControlActive(control(form_, "F"), true);
    return kivTextFieldPointer(control(form_, "F"));
  }
  std::string clip() {
    Value c = clipboardText();
    // "(none)" tells a clipboard without text apart from one holding an empty string.
    return isString(c) ? std::string(stringView(c)) : "(none)";
  }
};

TEST_F(TextFields, FocusSelectsEverythingSoTypingReplacesIt) {
  kivTextField* f = field("old words");
  // Focus puts the anchor at the end (9) and the other end at 0, so all of "old words" is
  // selected.
  EXPECT_EQ(f->anchor(), 9);
  EXPECT_EQ(f->otherEnd(), 0);
  type("new");
  EXPECT_EQ(f->text(), "new");
  EXPECT_EQ(f->caret(), 3);
}

TEST_F(TextFields, EditingAtTheEdges) {
  // Each case starts from a fresh focused field whose whole text is selected, which is why most
  // cases press Home or End first and why one backspace empties "abc def".
  struct Case {
    const char* name;
    std::string start;
    std::vector<std::pair<KIVINT, KIVINT>> keys;  // code, flags
    std::string text;
    KIVINT caret;
  } cases[] = {
      {"backspace at the start", "abc", {{KIV_KEY_HOME, 0}, {8, 0}}, "abc", 0},
      {"delete at the end", "abc", {{KIV_KEY_END, 0}, {KIV_KEY_DELETE, 0}}, "abc", 3},
      {"backspace on empty", "", {{8, 0}, {KIV_KEY_DELETE, 0}}, "", 0},
      {"control+delete to the end", "abc def", {{KIV_KEY_HOME, 0}, {KIV_KEY_RIGHT, 0}, {KIV_KEY_DELETE, kControl}}, "a", 1},
      {"backspace over a selection", "abc def", {{8, 0}}, "", 0},
      {"left past the start", "ab", {{KIV_KEY_HOME, 0}, {KIV_KEY_LEFT, 0}, {'x', 0}}, "xab", 1},
      {"word right", "one two", {{KIV_KEY_HOME, 0}, {KIV_KEY_RIGHT, kControl}, {'!', 0}}, "one !two", 5},
      {"control with a letter types nothing", "ab", {{KIV_KEY_END, 0}, {'q', kControl}}, "ab", 2},
      {"shift extends", "abcd", {{KIV_KEY_HOME, 0}, {KIV_KEY_RIGHT, KIV_FLAG_SHIFT}, {KIV_KEY_RIGHT, KIV_FLAG_SHIFT}, {'X', KIV_FLAG_SHIFT}}, "Xcd", 1},
  };
  // Worked cases: "word right" goes from 0 to 4, the start of "two", and inserting "!" gives "one
  // !two" with the caret at 5; "shift extends" selects "ab" with two shifted rights and typing "X"
  // replaces it, giving "Xcd" with the caret at 1.
  for (const Case& c : cases) {
    kivTextField* f = field(c.start);
    for (auto [code, flags] : c.keys) key(code, flags);
    EXPECT_EQ(f->text(), c.text) << c.name;
    EXPECT_EQ(f->caret(), c.caret) << c.name;
  }
}

TEST_F(TextFields, UndoTakesBackTheLastEditAndASecondUndoRedoesIt) {
  kivTextField* f = field("abc");
  key(KIV_KEY_END);
  type("de");
  // Key 26 with control undoes: only "e" is taken back, so each typed character is its own step;
  // the second press redoes it.
  key(26, kControl);
  EXPECT_EQ(f->text(), "abcd");
  key(26, kControl);
  EXPECT_EQ(f->text(), "abcde");
  // Undo after a paste over a selection gives back the text and the selection.
  copyTextToClipboard(makeString("XYZ"));
  kivPerform(control(form_, "F"), "SelectAll");
  // Key 22 with control pastes "XYZ" over the whole selection; the undo that follows restores the
  // text and its 5-character selection.
  key(22, kControl);
  EXPECT_EQ(f->text(), "XYZ");
  key(26, kControl);
  EXPECT_EQ(f->text(), "abcde");
  EXPECT_EQ(std::abs(f->anchor() - f->otherEnd()), 5);
}

TEST_F(TextFields, CutCopyAndPasteGoThroughTheClipboard) {
  kivTextField* f = field("hello world");
  key(KIV_KEY_HOME);
  for (int i = 0; i < 5; ++i) key(KIV_KEY_RIGHT, KIV_FLAG_SHIFT);
  // Five shifted rights select "hello"; key 3 with control copies it and key 24 with control then
  // cuts it.
  key(3, kControl);
  EXPECT_EQ(clip(), "hello");
  key(24, kControl);
  EXPECT_EQ(f->text(), " world");
  key(KIV_KEY_END);
  copyTextToClipboard(makeString("a\tb\nc"));
  key(22, kControl);
  EXPECT_EQ(f->text(), " worlda b c");  // control characters become blanks
  // A password never reaches the clipboard.
  kivTextField* p = field("secret", R"(("Password Mode" true))");
  copyTextToClipboard(makeString("before"));
  key(3, kControl);
  key(24, kControl);
  EXPECT_EQ(clip(), "before");
  EXPECT_EQ(p->text(), "secret");
}

TEST_F(TextFields, LimitsKeepWhatFitsAndShowTheRefusal) {
  kivTextField* f = field("", R"(("Max Length" 5))");
  copyTextToClipboard(makeString("abcdefgh"));
  // Eight characters pasted into a 5-character field keep the first five and set refused, which
  // draws a red frame just outside the field (x 98 is left of its edge at 100).
  key(22, kControl);
  EXPECT_EQ(f->text(), "abcde");
  EXPECT_TRUE(f->refused());
  EXPECT_EQ(drawn(98, 110), 0xE03B3Bu);  // the red frame
  // Any later key clears the refusal; typing into the full field still adds nothing.
  key(KIV_KEY_HOME);
  EXPECT_FALSE(f->refused());
  type("z");
  EXPECT_EQ(f->text(), "abcde");  // full
  key(26, kControl);
  EXPECT_EQ(f->text(), "");  // undo takes back the whole paste

  // A field that does not scroll takes what fits its width and keeps the text after the caret.
  kivTextField* narrow = field("", R"(("Scrollable" false))");
  type(std::string(200, 'm'));
  const std::size_t fits = narrow->text().size();
  EXPECT_GT(fits, 5u);
  EXPECT_LT(fits, 200u);
  EXPECT_LT(narrow->offsets().back(), 200);
  // Deleting one "m" at the start frees room; "ii" goes in at the front as far as it fits while
  // the text after the caret is kept.
  key(KIV_KEY_HOME);
  key(KIV_KEY_DELETE);
  type("ii");
  EXPECT_EQ(narrow->text().substr(0, 1), "i");
  EXPECT_EQ(narrow->text().back(), 'm');  // the end of the text was not cut away
  EXPECT_LT(narrow->offsets().back(), 200);
}

TEST_F(TextFields, ACharacterTheCodePageCannotHoldIsRefusedVisibly) {
  kivTextField* f = field("ab");
  key(KIV_KEY_END);
  key(KIV_KEY_UNTYPABLE);
  EXPECT_EQ(f->text(), "ab");
  EXPECT_TRUE(f->refused());
}

TEST_F(TextFields, MouseSelectsWordsAndEverything) {
  kivTextField* f = field("one two three");
  form()->setControlActive(control(form_, "F"), true);
  // offsets()[5] is the pixel position of character 5, the "t" of "two", so the click puts the
  // caret at 5.
  const int twoX = 100 + f->offsets()[5];
  click(twoX, 110);
  EXPECT_EQ(f->caret(), 5);
  // A double click selects the word "two" (4 to 7) and a triple click all 13 characters.
  click(twoX, 110, 0, 2);
  EXPECT_EQ(std::min(f->anchor(), f->otherEnd()), 4);
  EXPECT_EQ(std::max(f->anchor(), f->otherEnd()), 7);
  click(twoX, 110, 0, 3);
  EXPECT_EQ(std::abs(f->anchor() - f->otherEnd()), 13);
  // A drag from "one" to "three" selects what lies between.
  click(101, 110, 0, 1, 100 + f->offsets()[10], 110);
  EXPECT_EQ(std::min(f->anchor(), f->otherEnd()), 0);
}

TEST_F(TextFields, StringValueLeavesTheCaretAtTheEndOnlyWithTheFocus) {
  kivTextField* f = field("", "", false);
  // Without the focus the caret stays at 0; with it, a new String Value puts the caret at the end
  // with nothing selected.
  f->putProperty(makeString("String Value"), makeString("abc"));
  EXPECT_EQ(f->caret(), 0);
  form()->setControlActive(control(form_, "F"), true);
  f->putProperty(makeString("String Value"), makeString("abcdef"));
  EXPECT_EQ(f->caret(), 6);
  EXPECT_EQ(f->anchor(), f->otherEnd());
}

TEST_F(TextFields, PasswordModeStoresTheTextAndShowsStars) {
  kivTextField* f = field("", R"(("Password Mode" true) ("Text Color" 65280))");
  type("pw");
  EXPECT_EQ(f->text(), "pw");
  // Measured as stars: both characters as wide as "*".
  EXPECT_EQ(f->offsets()[1] * 2, f->offsets()[2]);
}

}  // namespace
}  // namespace formtest
