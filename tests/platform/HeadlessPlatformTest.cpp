// The headless platform as the framework will use it: window, events, desktop services.
#include "platform/core/input/VirtualKey.h"
#include "platform/null/HeadlessPlatform.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>
#include <png.h>

#include <thread>

namespace platform {
namespace {

// The manual clock moves only when the test advances it or a wait moves it, so times below come
// out exact.
std::unique_ptr<HeadlessPlatform> manualPlatform() {
  HeadlessOptions options;
  options.manualClock = true;
  options.messages = nullptr;
  return createHeadlessPlatform(options);
}

// Only the kind, key, modifier state and character are set; every other field, repeat included,
// keeps its default.
RawInput key(InputKind kind, std::uint32_t virtualKey, std::uint32_t state, std::uint8_t character = 0) {
  RawInput input;
  input.kind = kind;
  input.virtualKey = virtualKey;
  input.state = state;
  input.character = character;
  return input;
}

// Returns an empty vector, leaving width and height untouched, when the file cannot be opened.
std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Read as BGRA, each pixel loads on a little-endian machine as 0xAARRGGBB, the same layout as
  // the presented frame.
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
  // A row stride of 0 asks for tightly packed rows.
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // Alpha is masked off so the comparison looks only at colour.
  for (auto& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

TEST(HeadlessWindow, KeepsThePresentedPictureForScreenshots) {
  auto platform = manualPlatform();
  // There is no window until openWindow is called, and a second open is refused.
  EXPECT_EQ(platform->window(), nullptr);
  ASSERT_TRUE(platform->openWindow({"Orvella", 4, 3}));
  EXPECT_FALSE(platform->openWindow({"again", 4, 3}));
  Window& window = *platform->window();

  // The frame is 6 pixels wide (a pitch of 24 bytes) but the area is 4 by 3, so the last 2 pixels
  // of each row are never shown.
  std::vector<std::uint32_t> frame(6 * 3, 0x00FF0000);  // a pitch wider than the area
  window.present(frame.data(), 6 * 4, {});
  frame[1 * 6 + 1] = 0x0000FF00;
  frame[2 * 6 + 3] = 0x000000FF;
  // The rect starting at (3,2) is clipped to the area, and the one at (-10,-10) lies outside it.
  const Rect dirty[] = {{1, 1, 1, 1}, {3, 2, 5, 5}, {-10, -10, 2, 2}};
  window.present(frame.data(), 6 * 4, dirty);
  // The empty dirty list of the first present took the whole area. After that, only the listed
  // pixels changed: frame[2*6+3] shows at index 2*4+3 = 11.
  const std::vector<std::uint32_t> expected = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,
                                               0xFF0000, 0x00FF00, 0xFF0000, 0xFF0000,
                                               0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF};
  EXPECT_EQ(window.shownPicture(), expected);

  testing::TempDirectory dir;
  ASSERT_TRUE(window.saveScreenshot(dir / "shot.png"));
  int width = 0;
  int height = 0;
  EXPECT_EQ(readPng(dir / "shot.png", width, height), expected);
  // The screenshot is 4 by 3: the area, not the pitch.
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
}

TEST(HeadlessWindow, RemembersWhatARealWindowWouldShow) {
  auto platform = manualPlatform();
  ASSERT_TRUE(platform->openWindow({"Orvella"}));
  HeadlessWindow& window = *platform->headlessWindow();
  // Given only a title, the window opens at 640 by 480 and stays hidden until show().
  EXPECT_EQ(window.mediaSize(), (Size{640, 480}));
  EXPECT_EQ(window.title(), "Orvella");
  EXPECT_FALSE(window.isShown());
  window.show();
  EXPECT_TRUE(window.isShown());

  CursorImage hand;
  hand.width = 32;
  hand.height = 32;
  hand.hotX = 7;
  hand.hotY = 16;
  // The mask has one bit per pixel: 4 bytes for each of the 32 rows. The colour has one value per
  // pixel.
  hand.andMask.assign(4 * 32, 0xFF);
  hand.colour.assign(32 * 32, 0);
  const auto id = window.createCursor(hand);
  ASSERT_TRUE(id) << id.error();
  window.setCursor(*id);
  EXPECT_EQ(window.currentCursor(), *id);
  EXPECT_EQ(window.cursorImage(*id)->hotY, 16);
  window.destroyCursor(*id);
  // Destroying the current cursor falls back to the system arrow.
  EXPECT_EQ(window.currentCursor(), window.systemCursor(SystemCursor::arrow));
  // A hot spot at 40 lies outside a 32-pixel-wide image, so this cursor is refused.
  hand.hotX = 40;
  EXPECT_FALSE(window.createCursor(hand));

  window.showCaret({10, 20, 2, 14});
  EXPECT_EQ(window.caret(), (Rect{10, 20, 2, 14}));
  window.hideCaret();
  EXPECT_FALSE(window.caret());
}

TEST(HeadlessEvents, AltEnterTogglesFullScreen) {
  auto platform = manualPlatform();
  ASSERT_TRUE(platform->openWindow({"Orvella"}));
  HeadlessEventSource& events = platform->headlessEvents();
  events.push(key(InputKind::keyDown, vk::Menu, kAltHeld));
  events.push(key(InputKind::keyDown, vk::Return, kAltHeld));
  events.push(key(InputKind::character, 0, kAltHeld, 13));
  // The auto-repeat of Return must not toggle the mode a second time.
  RawInput repeat = key(InputKind::keyDown, vk::Return, kAltHeld);
  repeat.repeat = true;
  events.push(repeat);
  events.push(key(InputKind::keyUp, vk::Return, kAltHeld));
  events.push(key(InputKind::keyUp, vk::Menu, 0));
  // Enter held with Control and Alt does not count as Alt+Enter.
  events.push(key(InputKind::keyDown, vk::Return, kControlHeld | kAltHeld));

  // The records still reach the program, which sees Enter, not Alt alone, as the last key.
  std::vector<RawInput> got;
  while (auto input = events.pollEvent()) got.push_back(*input);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[1].virtualKey, vk::Return);
  // Had either later key toggled the mode, it would be off again here.
  EXPECT_TRUE(platform->window()->isFullScreen());  // once: not again on the repeat or with Control
  // The state tracks the last record polled.
  EXPECT_EQ(events.currentState(), static_cast<std::uint32_t>(kControlHeld | kAltHeld));
}

// With a 640 by 480 picture, a 2560 by 1400 desktop allows scale 2, because 3 times 480 is 1440,
// more than 1400.
TEST(HeadlessWindow, TheScaleStaysBetweenOneAndTheLargestThatFits) {
  struct Case {
    Size desktop;
    int asked;  // 0: the window chooses
    int opened;
    int largest;
  };
  const Case cases[] = {
      {{1024, 768}, 0, 1, 1}, {{2560, 1400}, 0, 2, 2}, {{3840, 2120}, 0, 4, 4},
      {{3840, 2120}, 2, 2, 4}, {{2560, 1400}, 5, 2, 2},  // remembered from a larger screen
  };
  for (const auto& c : cases) {
    HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    options.desktop = c.desktop;
    auto platform = createHeadlessPlatform(options);
    WindowOptions window;
    window.title = "Orvella";
    window.scale = c.asked;
    // Asking for scale 0 takes the largest scale. Asking for 5 on a desktop that allows 2 opens at
    // 2.
    ASSERT_TRUE(platform->openWindow(window));
    Window& w = *platform->window();
    EXPECT_EQ(w.scale(), c.opened) << c.desktop.width;
    EXPECT_EQ(w.largestScale(), c.largest) << c.desktop.width;
    // setScale is clamped from above, and stepScale is clamped at 1 from below.
    w.setScale(c.largest + 1);
    EXPECT_EQ(w.scale(), c.largest);
    w.stepScale(-1000);
    EXPECT_EQ(w.scale(), 1);
  }
}

TEST(HeadlessEvents, CtrlPlusAndCtrlMinusStepTheScale) {
  HeadlessOptions options;
  options.manualClock = true;
  options.messages = nullptr;
  options.desktop = {3840, 2120};
  auto platform = createHeadlessPlatform(options);
  WindowOptions opened;
  opened.scale = 2;
  ASSERT_TRUE(platform->openWindow(opened));
  HeadlessEventSource& events = platform->headlessEvents();
  struct Case {
    std::uint32_t virtualKey;
    std::uint32_t state;
    bool repeat;
    int scaleAfter;
  };
  // The walk starts at scale 2, with 4 the largest. Keys step the scale up, hold at 4, step down,
  // skip a repeat, plain minus and Control+Alt, and stop at 1.
  const Case cases[] = {
      {vk::OemPlus, kControlHeld, false, 3},                // Ctrl+=
      {vk::OemPlus, kControlHeld | kShiftHeld, false, 4},   // Ctrl+Plus
      {vk::Add, kControlHeld, false, 4},                    // the largest already
      {vk::OemMinus, kControlHeld, false, 3},
      {vk::Subtract, kControlHeld, true, 3},                // a held key steps once
      {vk::Subtract, kControlHeld, false, 2},
      {vk::OemMinus, 0, false, 2},                          // plain minus is typing
      {vk::OemMinus, kControlHeld | kAltHeld, false, 2},
      {vk::OemMinus, kControlHeld, false, 1},
      {vk::OemMinus, kControlHeld, false, 1},
  };
  for (const auto& c : cases) {
    RawInput input = key(InputKind::keyDown, c.virtualKey, c.state);
    input.repeat = c.repeat;
    events.push(input);
    // The scale changes as the record is polled, so the queue is drained before the check.
    while (events.pollEvent()) {
    }
    // The key is printed in hex when a case fails.
    EXPECT_EQ(platform->window()->scale(), c.scaleAfter) << std::hex << c.virtualKey << " " << c.state;
  }
}

TEST(HeadlessEvents, WaitingMovesTheManualClockAndTimersFire) {
  auto platform = manualPlatform();
  EventSource& events = platform->events();
  const std::uint32_t start = platform->clock().nowMs();
  // With nothing queued, the wait moves the manual clock forward by the whole 2000 ms and returns
  // nothing.
  EXPECT_FALSE(events.waitEvent(2000));  // a wait for a key that never comes
  EXPECT_EQ(platform->clock().nowMs() - start, 2000u);

  events.startTimer(50);
  // A limit of -1 means no limit. The clock jumps to the timer, 50 ms later, giving 2050 in all.
  auto tick = events.waitEvent(-1);
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->kind, InputKind::timer);
  EXPECT_EQ(tick->timeMs - start, 2050u);
  EXPECT_TRUE(events.stopTimer());
  // A second stop returns false because no timer is running any more.
  EXPECT_FALSE(events.stopTimer());
}

TEST(HeadlessEvents, OtherThreadsWakeTheWaitingLoop) {
  auto platform = manualPlatform();
  EventSource& events = platform->events();
  std::thread waker([&] { events.wake(); });
  // The wake can come before or after the wait begins; either way the wait returns it.
  auto woken = events.waitEvent(-1);
  waker.join();
  ASSERT_TRUE(woken);
  EXPECT_EQ(woken->kind, InputKind::wake);

  // Several wakes before the loop looks give one record.
  events.wake();
  events.wake();
  EXPECT_EQ(events.pollEvent()->kind, InputKind::wake);
  EXPECT_FALSE(events.pollEvent());
}

// requestRaise on another thread only wakes the loop. The raise count is 1 once waitEvent has
// returned there.
TEST(HeadlessEvents, ARaiseRequestIsCarriedOutByTheWaitingThread) {
  auto platform = manualPlatform();
  ASSERT_TRUE(platform->openWindow({"Orvella"}));
  std::thread secondCopy([&] { platform->requestRaise(); });
  secondCopy.join();
  EXPECT_EQ(platform->events().waitEvent(-1)->kind, InputKind::wake);
  EXPECT_EQ(platform->headlessWindow()->raiseCount(), 1);
}

TEST(HeadlessEvents, RealClockWaitsTimeOut) {
  auto platform = createHeadlessPlatform({.manualClock = false, .messages = nullptr});
  const std::uint32_t start = platform->clock().nowMs();
  EXPECT_FALSE(platform->events().waitEvent(30));
  // Only a lower bound is checked, since a real wait can run past its limit.
  EXPECT_GE(platform->clock().nowMs() - start, 30u);
}

TEST(HeadlessDesktop, AnswersWithTheDefaultButtonAndKeepsTheClipboard) {
  std::FILE* log = std::tmpfile();
  HeadlessDesktop desktop(log);
  desktop.showAlert("Orvella", "Printer not ready");
  // Every dialog is answered with its default button, so OK/Cancel returns true.
  EXPECT_TRUE(desktop.askOkCancel("Orvella", "Exit Orvella?"));
  desktop.showFatalError("Cannot load resource: start.frm");
  std::rewind(log);
  char text[512] = {};
  // At most 511 bytes are read, and the buffer starts zeroed.
  const std::size_t length = std::fread(text, 1, sizeof text - 1, log);
  EXPECT_EQ(std::string(text, length),
            "[Orvella] Printer not ready -> OK\n"
            "[Orvella] Exit Orvella? -> OK\n"
            "[ERROR] Cannot load resource: start.frm -> OK\n");

  // The clipboard starts empty and keeps its bytes unchanged.
  EXPECT_FALSE(desktop.clipboardText());
  desktop.setClipboardText("Caf\xE9");
  EXPECT_EQ(desktop.clipboardText(), "Caf\xE9");

  EXPECT_TRUE(desktop.openUrl("http://example.com/shop?id=1"));
  // Links are recorded in the order they were opened.
  EXPECT_EQ(desktop.openedUrls(), std::vector<std::string>{"http://example.com/shop?id=1"});
  // The desktop prints to the log until it goes, so the log closes last.
  std::fclose(log);
}

TEST(HeadlessDesktop, HelpOpensTheHtmlCounterpartAtItsTopic) {
  testing::TempDirectory dir;
  dir.write("Help Files/ORVELL.HTML", "<html></html>");
  HeadlessDesktop desktop(nullptr);
  // The .hlp name is looked up ignoring case and separators, and its .HTML file opens. The space
  // in the folder name becomes %20.
  ASSERT_TRUE(desktop.openHelp(dir / "help files\\orvell.hlp", 42));
  ASSERT_TRUE(desktop.openHelp(dir / "help files\\orvell.hlp", -1));
  const std::string base = "file://" + dir.path() + "/Help%20Files/ORVELL.HTML";
  // Topic 42 adds #context-42; topic -1 opens the page with no anchor.
  EXPECT_EQ(desktop.openedUrls(), (std::vector<std::string>{base + "#context-42", base}));

  const auto missing = desktop.openHelp(dir / "other.hlp", 1);
  ASSERT_FALSE(missing);
  // When no counterpart exists, the error names the .html file that was looked for.
  EXPECT_NE(missing.error().find("other.html"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace platform
