/*
 * Tests the system options dialog and the exit dialog, each built from a text resource table and
 * driven without a window. The fixture turns a table into a form whose check boxes are keyed by
 * resource name and carry an option's identifier. A test opens the form with data, reads or sets
 * the boxes through performed messages, then ends or cancels the dialog and checks the result
 * table it gives back. The options test also checks that the three bandwidth boxes stand for one
 * stored quality value.
 */
#include <gtest/gtest.h>

#include "framework/forms/FormObject.h"
#include "framework/forms/Perform.h"
#include "guide/controls/GuideControls.h"
#include "guide/shell/ExitDlg.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shell/GuideShell.h"
#include "guide/shell/SystemOptionsDlg.h"
#include "tests/guide/shell/ShellFixture.h"

using namespace guidekey;

namespace {

// A dialog's place and size when it has no background picture.
const std::string kPanel = R"( ("Origin X" 100) ("Origin Y" 50) ("Width" 300) ("Height" 300) )";

class ShellDialogs : public ShellFixture {
 protected:
  // The guide's control and shell classes are registered after the fixture's own set-up and before
  // any test calls makeForm, which resolves the "Class" names in these tables.
  void SetUp() override {
    ShellFixture::SetUp();
    registerGuideControls();
    registerGuideShell();
  }
  // One resource entry: a CheckBox named by key with the given identifier and a 20 by 20 hot spot
  // at x 10. For example, box("K", "Id", 32) yields a rect of 10 32 20 20.
  static std::string box(const std::string& key, const std::string& identifier, int y) {
    return "(\"" + key + "\" (control (\"Class\" \"CheckBox\") (\"Identifier\" \"" + identifier +
           "\") (\"Hot Spot\" (rect 10 " + std::to_string(y) + " 20 20))))";
  }
  // The options dialog with every check box of the options.
  Value optionsDialog() {
    std::string controls;
    std::string list;
    // y is increased before each use, so the first box sits at 32, the next at 54, and so on, 22
    // apart.
    int y = 10;
    for (const auto& b : SystemOptionsDlg::optionBoxes()) {
      controls += box(b.checkBox, b.option, y += 22);
      list += std::string(" (reference \"") + b.checkBox + "\")";
    }
    // Three extra boxes whose keys end in " Bandwidth Checkbox"; together they stand for the MPEG
    // audio quality.
    for (const char* quality : {"Full", "Half", "Quarter"}) {
      const std::string key = std::string(quality) + " Bandwidth Checkbox";
      controls += box(key, std::string(quality) + " Bandwidth", y += 22);
      list += " (reference \"" + key + "\")";
    }
    // Every box key is also referenced in the "Control List", next to the boxes themselves.
    return makeForm(table("(table (\"Class\" \"SystemOptionsDlg\")" + kPanel + "(\"Resource Table\" (table " + controls +
                          " (\"Control List\" (list" + list + ")))))"));
  }
  // Asks the control under that key for its selected state by performing IsSelected on it.
  bool selected(const Value& dialog, const char* checkBox) {
    return isTrue(kivPerform(asFormObject(dialog)->getProperty(makeString(checkBox)), "IsSelected"));
  }
  // Accepting calls endDialog and declining calls cancelDialog; the result table is read only
  // after either one.
  Value finish(const Value& dialog, bool accept) {
    auto* d = dynamic_cast<GuideDlg*>(asFormObject(dialog));
    if (accept) {
      d->endDialog();
    } else {
      d->cancelDialog();
    }
    return d->result();
  }
};

// Each case opens the dialog on a fresh options table, checks which bandwidth box shows, accepts,
// and compares what comes back.
TEST_F(ShellDialogs, TheOptionsShowAndGiveBackEveryOptionWithOneBandwidth) {
  struct Case {
    KIVINT quality;
    const char* shown;
    KIVINT stored;
  };
  // A quality the decoder does not offer shows as half bandwidth and is stored as 2.
  const Case cases[] = {{1, "Full Bandwidth Checkbox", 1}, {2, "Half Bandwidth Checkbox", 2},
                        {4, "Quarter Bandwidth Checkbox", 4}, {3, "Half Bandwidth Checkbox", 2}};
  for (const Case& c : cases) {
    Value options = table(R"((table ("Full Window Video" true) ("Show Program Exit Dialog" false)
        ("Show This Day In Music" true) ("Play Audio Tutorial" false) ("MPEG Use Floating Point" true)))");
    // The quality is put in after the table is decoded, so each case varies only that value.
    asTable(options)->put(kMpegAudioQuality, makeInt(c.quality));
    Value dialog = optionsDialog();
    asFormObject(dialog)->open(options);
    // Exactly one bandwidth box may be selected: the one named in the case's shown field.
    for (const char* b : {"Full Bandwidth Checkbox", "Half Bandwidth Checkbox", "Quarter Bandwidth Checkbox"}) {
      EXPECT_EQ(selected(dialog, b), std::string(b) == c.shown) << c.quality << " " << b;
    }
    Value result = finish(dialog, true);
    EXPECT_TRUE(isTrue(get(result, kAccepted)));
    EXPECT_EQ(get(result, kMpegAudioQuality).asInt(), c.stored) << c.quality;
    // Each boolean option must come back exactly as it went in, true or false.
    for (const char* key : {kFullWindowVideo, kShowProgramExitDialog, kShowThisDayInMusic, kPlayAudioTutorial,
                            kMpegUseFloatingPoint}) {
      EXPECT_EQ(isTrue(get(result, key)), isTrue(get(options, key))) << key;
    }
    asFormObject(dialog)->close();
  }
  // Errors are checked once, after all four cases.
  EXPECT_EQ(errors_.take(), "(no error)");
}

TEST_F(ShellDialogs, TheBandwidthBoxesBehaveAsOneChoiceAndCancellingGivesNothingBack) {
  Value dialog = optionsDialog();
  // The app's stored quality here is 4, as the last check shows, so Quarter starts selected.
  asFormObject(dialog)->open(app_.SystemOptions());
  auto* d = asFormObject(dialog);
  // Choosing Full has to clear Quarter, as one choice among the three would.
  d->controlChosen(d->getProperty(makeString("Full Bandwidth Checkbox")));
  EXPECT_TRUE(selected(dialog, "Full Bandwidth Checkbox"));
  EXPECT_FALSE(selected(dialog, "Quarter Bandwidth Checkbox"));
  // A cancelled dialog gives back no quality at all, not the quality it showed.
  Value result = finish(dialog, false);
  EXPECT_FALSE(isTrue(get(result, kAccepted)));
  EXPECT_TRUE(get(result, kMpegAudioQuality).isNil());
  d->close();
  // The options themselves are untouched.
  EXPECT_EQ(app_.optionInt(kMpegAudioQuality), 4);
}

TEST_F(ShellDialogs, TheExitDialogsCheckBoxTurnsTheQuestionOff) {
  for (bool check : {false, true}) {
    // The exit dialog holds a single check box. It is opened with nil data, and it starts
    // unchecked.
    Value dialog = makeForm(table("(table (\"Class\" \"ExitDlg\")" + kPanel + "(\"Resource Table\" (table " +
                                  box("Don't Show This Again Checkbox", "Don't Show This Again", 10) +
                                  " (\"Control List\" (list (reference \"Don't Show This Again Checkbox\"))))))"));
    asFormObject(dialog)->open(kivNil);
    EXPECT_FALSE(selected(dialog, "Don't Show This Again Checkbox"));
    if (check) kivPerform(asFormObject(dialog)->getProperty(makeString("Don't Show This Again Checkbox")), "Select", makeBool(true));
    Value result = finish(dialog, true);
    EXPECT_TRUE(isTrue(get(result, kAccepted)));
    // Checking the box turns the exit question off, so the stored flag is the opposite of check.
    EXPECT_EQ(isTrue(get(result, kShowProgramExitDialog)), !check);
    asFormObject(dialog)->close();
  }
  EXPECT_EQ(errors_.take(), "(no error)");
}

}  // namespace
