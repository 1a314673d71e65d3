// The script driver feeding a headless event source on a manual clock, as a scripted run does.
#include "platform/core/script/ScriptDriver.h"
#include "platform/core/input/VirtualKey.h"
#include "platform/null/HeadlessEventSource.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The host records screenshots, quit requests and failures, and answers queries from fields a test
// can edit. Saving to "fail.png" fails with "disc full", and only the identifier "Next" has a
// control point.
class FakeHost : public ScriptHost {
 public:
  Status saveScreenshot(const std::string& path) override {
    shots.push_back(path);
    if (path == "fail.png") return Error{"disc full"};
    return {};
  }
  // The host reports both the form's name and its class name, and expect-form accepts either.
  std::vector<std::string> currentFormNames() override { return {form, formClass}; }
  std::string shownText() override { return text; }
  Result<Point> controlPoint(const std::string& identifier) override {
    if (identifier == "Next") return Point{300, 240};
    // This error text is carried into the script's failure message, as
    // ChoosingAControlThatIsNotThereFails shows.
    return Error{"no control with that \"Identifier\"; there are \"Next\""};
  }
  std::vector<std::string> layoutProblems() override { return problems; }
  void requestQuit() override { ++quitRequests; }
  void scriptFailed(const std::string& message) override { failures.push_back(message); }

  std::string form = "contents.frm";
  std::string formClass = "ContentsForm";
  std::string text = "Welcome\nRock and Roll";
  std::vector<std::string> problems;
  std::vector<std::string> shots;
  std::vector<std::string> failures;
  int quitRequests = 0;
};

class ScriptRun : public ::testing::Test {
 protected:
  // A parse error fails the test through ASSERT. The driver is then set as the event source's
  // feeder, so waitEvent draws script input from it.
  void start(const char* text) {
    auto commands = parseScript(text);
    ASSERT_TRUE(commands) << commands.error();
    driver = std::make_unique<ScriptDriver>(std::move(*commands), clock, host);
    events.setFeeder(driver.get());
  }
  // Everything the program would receive, waiting `timeoutMs` for each record, until a wait
  // times out or `limit` records came.
  std::vector<RawInput> drain(int timeoutMs = 0, std::size_t limit = 1000) {
    std::vector<RawInput> got;
    while (got.size() < limit) {
      auto input = events.waitEvent(timeoutMs);
      if (!input) break;
      got.push_back(*input);
    }
    return got;
  }

  // The clock starts at 1000 ms, so times in records can be told apart from zero.
  ManualClock clock{1000};
  HeadlessEventSource events{clock};
  FakeHost host;
  std::unique_ptr<ScriptDriver> driver;
};

// No time passes within a click: the move, the down with the left-button bit and the up with no
// bit all carry the start time of 1000.
TEST_F(ScriptRun, ClickMovesPressesAndReleasesAtOneTime) {
  start("click 10 20\n");
  const auto got = drain(0, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, InputKind::pointerMove);
  EXPECT_EQ(got[1].kind, InputKind::pointerDown);
  EXPECT_EQ(got[1].button, PointerButton::left);
  EXPECT_EQ(got[1].state, static_cast<std::uint32_t>(kLeftButtonHeld));
  EXPECT_EQ(got[2].kind, InputKind::pointerUp);
  EXPECT_EQ(got[2].state, 0u);
  for (const auto& input : got) {
    EXPECT_EQ(input.x, 10);
    EXPECT_EQ(input.y, 20);
    EXPECT_EQ(input.timeMs, 1000u);
  }
}

// press at 1,1 gives a move and a down, and drag moves with the button held. release first moves
// to 9,9 with the button still held, and only the up record clears the state.
TEST_F(ScriptRun, DragHoldsTheButtonAndReleaseMovesFirst) {
  start("press 1 1\ndrag 5 5\nrelease 9 9\n");
  const auto got = drain(0, 5);
  ASSERT_EQ(got.size(), 5u);
  const InputKind kinds[] = {InputKind::pointerMove, InputKind::pointerDown, InputKind::pointerMove,
                             InputKind::pointerMove, InputKind::pointerUp};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].kind, kinds[i]) << i;
  EXPECT_EQ(got[2].state, static_cast<std::uint32_t>(kLeftButtonHeld));
  EXPECT_EQ(got[3].x, 9);
  EXPECT_EQ(got[3].state, static_cast<std::uint32_t>(kLeftButtonHeld));
  EXPECT_EQ(got[4].state, 0u);
}

// Control goes down first and comes up last, around the S key. The character record is 19, the
// Ctrl+letter code for S (its place in the alphabet).
TEST_F(ScriptRun, KeysComeWithTheirModifierKeysAndCharacters) {
  start("key ctrl+s\n");
  const auto got = drain(0, 5);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].kind, InputKind::keyDown);
  EXPECT_EQ(got[0].virtualKey, vk::Control);
  EXPECT_EQ(got[0].state, static_cast<std::uint32_t>(kControlHeld));
  EXPECT_EQ(got[1].kind, InputKind::keyDown);
  EXPECT_EQ(got[1].virtualKey, 'S');
  EXPECT_EQ(got[2].kind, InputKind::character);
  EXPECT_EQ(got[2].character, 19);
  EXPECT_EQ(got[3].kind, InputKind::keyUp);
  EXPECT_EQ(got[3].virtualKey, 'S');
  EXPECT_EQ(got[4].kind, InputKind::keyUp);
  EXPECT_EQ(got[4].virtualKey, vk::Control);
  EXPECT_EQ(got[4].state, 0u);
}

// 'a' needs no Shift and takes three records, while 'B' is wrapped in Shift down and up and takes
// five, eight in all. B's character record carries the Shift bit.
TEST_F(ScriptRun, TypeSendsOneKeyPerCharacter) {
  start("type aB\n");
  const auto got = drain(0, 8);
  // a: down, char, up; B: shift down, down, char, up, shift up.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[1].character, 'a');
  EXPECT_EQ(got[3].virtualKey, vk::Shift);
  EXPECT_EQ(got[4].virtualKey, 'B');
  EXPECT_EQ(got[5].character, 'B');
  EXPECT_EQ(got[5].state, static_cast<std::uint32_t>(kShiftHeld));
}

// While the script's wait lasts, each waitEvent(30) advances the manual clock by 30 ms, to 1030,
// 1060 and 1090. The fourth call is cut short at 1100, where the wait ends and the click's first
// record arrives stamped with that time.
TEST_F(ScriptRun, WaitLetsTheProgramRunOnItsClock) {
  start("wait 100\nclick 1 1\n");
  // The program waits 30 ms at a time: time passes in those steps and no input comes early.
  EXPECT_FALSE(events.waitEvent(30));
  EXPECT_EQ(clock.nowMs(), 1030u);
  EXPECT_FALSE(events.waitEvent(30));
  EXPECT_FALSE(events.waitEvent(30));
  EXPECT_EQ(clock.nowMs(), 1090u);
  auto input = events.waitEvent(30);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->kind, InputKind::pointerMove);
  EXPECT_EQ(input->timeMs, 1100u);
  EXPECT_EQ(clock.nowMs(), 1100u);
}

// A 40 ms timer fires three times inside the 200 ms wait. waitEvent(-1) waits without a limit and
// returns each timer record at its tick time.
TEST_F(ScriptRun, TimerRecordsFireDuringAWait) {
  start("wait 200\n");
  events.startTimer(40);
  std::vector<std::uint32_t> ticks;
  for (int i = 0; i < 3; ++i) {
    auto input = events.waitEvent(-1);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->kind, InputKind::timer);
    ticks.push_back(input->timeMs);
  }
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{1040, 1080, 1120}));
}

// pollEvent must also move the clock, or a program that only polls would never get past wait 5.
// The cap of 100 polls keeps the loop from spinning forever.
TEST_F(ScriptRun, BusyPollingStillMovesTime) {
  start("wait 5\nkey a\n");
  int polls = 0;
  std::optional<RawInput> input;
  while (!(input = events.pollEvent()) && polls < 100) ++polls;
  ASSERT_TRUE(input);
  EXPECT_EQ(input->virtualKey, 'A');
  EXPECT_EQ(clock.nowMs(), 1005u);
}

// The checks that follow the click run only when the program asks for input again, so the form can
// change in between. That call runs expect-form, shot and quit, then returns a wake record.
TEST_F(ScriptRun, ChecksRunWhenTheProgramHasTakenTheInput) {
  start("click 1 1\nexpect-form BandForm\nshot one.png\nquit\n");
  ASSERT_EQ(drain(0, 3).size(), 3u);
  EXPECT_TRUE(host.shots.empty());  // the click is not yet handled by the program
  host.form = "BandForm";
  auto wake = events.waitEvent(0);  // the program asks again: the checks run, then quit
  ASSERT_TRUE(wake);
  EXPECT_EQ(wake->kind, InputKind::wake);
  EXPECT_EQ(host.shots, std::vector<std::string>{"one.png"});
  EXPECT_EQ(host.quitRequests, 1);
  EXPECT_TRUE(host.failures.empty());
  EXPECT_TRUE(driver->finished());
  EXPECT_EQ(driver->exitStatus(), 0);
}

// A failed check sends a close request, reports the failure with its line number, stops feeding
// input, and makes exitStatus 1 with the failure text as the reason.
TEST_F(ScriptRun, AFailedExpectationStopsTheScript) {
  start("expect-form BandForm\nclick 1 1\n");
  auto close = events.waitEvent(0);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->kind, InputKind::closeRequest);  // the program is asked to end
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0], "line 1: expected the form \"BandForm\", found \"contents.frm\" (class \"ContentsForm\")");
  EXPECT_FALSE(events.waitEvent(0));  // and nothing more is fed
  std::string reason;
  EXPECT_EQ(driver->exitStatus(&reason), 1);
  EXPECT_EQ(reason, host.failures[0]);
}

TEST_F(ScriptRun, ExpectFormTakesTheNameOrTheClassName) {
  start("expect-form contents.frm\nexpect-form ContentsForm\nquit\n");
  ASSERT_TRUE(events.waitEvent(0));
  EXPECT_TRUE(host.failures.empty());
  EXPECT_EQ(host.quitRequests, 1);
}

// The failure quotes each line of the shown text and joins them with " / ".
TEST_F(ScriptRun, ExpectTextLooksForTheTextAmongWhatIsShown) {
  start("expect-text Rock and\nexpect-text Jazz\n");
  EXPECT_EQ(events.waitEvent(0)->kind, InputKind::closeRequest);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0],
            "line 2: expected the text \"Jazz\" on \"contents.frm\" (class \"ContentsForm\"), found \"Welcome\" / "
            "\"Rock and Roll\"");
}

TEST_F(ScriptRun, CheckLayoutPassesASoundScreen) {
  start("check-layout\nquit\n");
  ASSERT_TRUE(events.waitEvent(0));
  EXPECT_TRUE(host.failures.empty());
  EXPECT_EQ(host.quitRequests, 1);
}

// check-layout fails once for all the host's problems, giving their count and each problem on its
// own indented line.
TEST_F(ScriptRun, CheckLayoutNamesEveryProblem) {
  host.problems = {"the text \"by\" (10,40 12x14) is cut by its box (0,30 200x20)",
                   "the control \"Close\" (300,10 80x28) lies partly outside the dialog (100,0 260x200)"};
  start("check-layout\nquit\n");
  EXPECT_EQ(events.waitEvent(0)->kind, InputKind::closeRequest);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0],
            "line 1: expected a sound layout on \"contents.frm\" (class \"ContentsForm\"), found 2 problems:\n"
            "  the text \"by\" (10,40 12x14) is cut by its box (0,30 200x20)\n"
            "  the control \"Close\" (300,10 80x28) lies partly outside the dialog (100,0 260x200)");
}

// choose asks the host for the control's point and clicks there.
TEST_F(ScriptRun, ChooseClicksAtTheControlTheHostFinds) {
  start("choose Next\n");
  const auto got = drain(0, 3);
  ASSERT_EQ(got.size(), 3u);
  const InputKind kinds[] = {InputKind::pointerMove, InputKind::pointerDown, InputKind::pointerUp};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].kind, kinds[i]) << i;
    EXPECT_EQ(got[i].x, 300);
    EXPECT_EQ(got[i].y, 240);
  }
  EXPECT_TRUE(host.failures.empty());
}

// The failed choose stops the script before click 1 1, so the close request is the only record.
TEST_F(ScriptRun, ChoosingAControlThatIsNotThereFails) {
  start("choose Back\nclick 1 1\n");
  const auto got = drain(0, 10);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, InputKind::closeRequest);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0], "line 1: cannot choose \"Back\": no control with that \"Identifier\"; there are \"Next\"");
  EXPECT_EQ(driver->exitStatus(), 1);
}

TEST_F(ScriptRun, AShotThatCannotBeSavedFails) {
  start("shot fail.png\n");
  EXPECT_EQ(events.waitEvent(0)->kind, InputKind::closeRequest);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0], "line 1: cannot save the picture: disc full");
}

// After the last line the driver requests quit and wakes the program. If the program keeps
// waiting, the driver sends a close request kGraceMs later and fails on the last line. The clock
// then stands at 1000 plus the 10 ms wait plus the grace.
TEST_F(ScriptRun, TheEndOfTheScriptRequestsQuitAndAHangingProgramFails) {
  start("wait 10\n");
  EXPECT_FALSE(events.waitEvent(10));
  auto wake = events.waitEvent(-1);
  ASSERT_TRUE(wake);
  EXPECT_EQ(wake->kind, InputKind::wake);
  EXPECT_EQ(host.quitRequests, 1);
  EXPECT_EQ(driver->exitStatus(), 0);  // a program that ended now would end well

  // The program ignores the quit and keeps waiting: after the grace the run fails.
  auto close = events.waitEvent(-1);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->kind, InputKind::closeRequest);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0], "line 1: the program was still running 10000 ms after the script's last line");
  EXPECT_EQ(clock.nowMs(), 1000u + 10 + ScriptDriver::kGraceMs);
}

TEST_F(ScriptRun, EndingBeforeTheLastLineIsAFailure) {
  start("quit\nexpect-form ContentsForm\n");
  ASSERT_TRUE(events.waitEvent(0));
  std::string reason;
  EXPECT_EQ(driver->exitStatus(&reason), 1);
  EXPECT_EQ(reason, "line 2: the program ended before this line was reached");
}

namespace walk {

// A program in miniature for walk-keys: a screen of controls, one of which opens a dialog; Tab
// moves the focus, Return presses, Escape closes the dialog. What was pressed is logged.
class WalkHost : public FakeHost {
 public:
  struct Form {
    std::string name;
    std::vector<std::string> controls;
    // A focus of -1 means no control has the focus yet.
    int focus = -1;
  };
  // The host starts on Main, whose control "Opens" pushes the Ask dialog when pressed.
  WalkHost() { forms.push_back({"Main", {"A", "Opens"}}); }

  std::vector<std::string> currentFormNames() override { return {forms.back().name, ""}; }
  std::string focusedName() override {
    const Form& f = forms.back();
    return f.focus < 0 ? std::string() : f.controls[static_cast<std::size_t>(f.focus)];
  }
  std::vector<std::string> focusNames() override { return forms.back().controls; }
  int focusIndex() override { return forms.back().focus; }
  bool inDialog() override { return forms.size() > 1; }

  // Only key-down records act. Tab moves the focus on modulo the control count, so from -1 the
  // first Tab lands on index 0. Escape pops a dialog but never Main. Return logs "form:control",
  // then opens Ask for Opens or closes it for OK and Cancel.
  void apply(const RawInput& input) {
    if (input.kind != InputKind::keyDown) return;
    Form& f = forms.back();
    if (input.virtualKey == vk::Tab) f.focus = (f.focus + 1) % static_cast<int>(f.controls.size());
    if (input.virtualKey == vk::Escape && forms.size() > 1) forms.pop_back();
    // Return with nothing focused does nothing.
    if (input.virtualKey != vk::Return || f.focus < 0) return;
    const std::string pressed = f.controls[static_cast<std::size_t>(f.focus)];
    log.push_back(f.name + ":" + pressed);
    if (pressed == "Opens") forms.push_back({"Ask", {"OK", "Cancel"}});
    if (pressed == "OK" || pressed == "Cancel") forms.pop_back();
  }

  std::vector<Form> forms;
  std::vector<std::string> log;
};

class WalkRun : public ::testing::Test {
 protected:
  void run(const char* text) {
    auto commands = parseScript(text);
    ASSERT_TRUE(commands) << commands.error();
    driver = std::make_unique<ScriptDriver>(std::move(*commands), clock, host);
    events.setFeeder(driver.get());
    // The loop feeds the host until it asks to quit or a failure is reported, for at most 100000
    // waits of 10 ms, applying each record the host receives.
    for (int i = 0; i < 100000 && host.quitRequests == 0 && host.failures.empty(); ++i) {
      if (auto input = events.waitEvent(10)) host.apply(*input);
    }
  }
  ManualClock clock{1000};
  HeadlessEventSource events{clock};
  WalkHost host;
  std::unique_ptr<ScriptDriver> driver;
};

TEST_F(WalkRun, PressesEveryControlAndEveryControlOfTheDialogsItOpens) {
  run("walk-keys\nexpect-focus Opens\n");
  EXPECT_TRUE(host.failures.empty()) << host.failures.front();
  // Opens is pressed once on its own, then once more before each control of its dialog, and each
  // dialog press closes Ask again, so exactly one form remains.
  EXPECT_EQ(host.log, (std::vector<std::string>{"Main:A", "Main:Opens", "Main:Opens", "Ask:OK", "Main:Opens", "Ask:Cancel"}));
  EXPECT_EQ(host.forms.size(), 1u);
}

TEST_F(WalkRun, SkipsTheNamedControlsAndFailsOnAScreenWithoutControls) {
  run("walk-keys skip Cancel, A\n");
  EXPECT_TRUE(host.failures.empty());
  // Skipping A and Cancel leaves Opens, its own dialog press and OK.
  EXPECT_EQ(host.log, (std::vector<std::string>{"Main:Opens", "Main:Opens", "Ask:OK"}));

  WalkHost stuck;
  stuck.forms.back().controls = {};
  auto commands = parseScript("walk-keys\n");
  ASSERT_TRUE(commands);
  ScriptDriver driver(std::move(*commands), clock, stuck);
  events.setFeeder(&driver);
  // A single waitEvent lets walk-keys find no focusable control and fail.
  events.waitEvent(10);
  ASSERT_EQ(stuck.failures.size(), 1u);
  EXPECT_EQ(stuck.failures[0], "line 1: walk-keys found no control that takes the keyboard on \"Main\"");
}

TEST_F(WalkRun, ExpectFocusNamesWhatHasTheFocus) {
  run("key Tab\nexpect-focus Opens\n");
  ASSERT_EQ(host.failures.size(), 1u);
  // One Tab moves the focus from -1 to index 0, which is A, so expect-focus Opens fails naming A.
  EXPECT_EQ(host.failures[0], "line 2: expected the focus on \"Opens\" on \"Main\", found \"A\"");
}

}  // namespace walk

}  // namespace
}  // namespace platform
