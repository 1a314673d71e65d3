// The SDL backend on SDL's dummy video and audio drivers: no display or sound card
// is needed, so this runs in CI.
#include "platform/core/input/VirtualKey.h"
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

class SdlPlatformTest : public ::testing::Test {
 protected:
  // The driver variables must be set before the platform is created, because SDL reads them when
  // it starts. A machine where even the dummy drivers cannot start skips the test instead of
  // failing it.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto created = createSdlPlatform();
    if (!created) GTEST_SKIP() << created.error();
    platform = std::move(*created);
    // A 640 by 480 window at scale 1 makes window pixels equal picture pixels, which the pointer
    // test relies on.
    ASSERT_TRUE(platform->openWindow({"Orvella \xE9", 640, 480, 1}));
    platform->window()->show();
  }
  // Drains every queued event but drops expose and focus-gained, which showing the window may
  // produce at any time, so that tests see only the events they caused.
  std::vector<RawInput> take() {
    std::vector<RawInput> got;
    while (auto input = platform->events().pollEvent()) {
      if (input->kind != InputKind::expose && input->kind != InputKind::focusGained) got.push_back(*input);
    }
    return got;
  }
  std::unique_ptr<Platform> platform;
};

TEST_F(SdlPlatformTest, KeysBecomeVirtualKeysAndCharacters) {
  // Draining first discards the start-up events so that the counts below see only the pushed
  // events.
  take();
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  SDL_PushEvent(&event);
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_s;
  event.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&event);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xC3\xA9");
  SDL_PushEvent(&text);  // with Control held Windows types nothing: dropped
  SDL_Event f5{};
  f5.type = SDL_KEYDOWN;
  f5.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&f5);
  SDL_PushEvent(&text);

  const auto got = take();
  // Seven results come from five key events and two text events. Return gives a key-down and
  // character 13, then a key-up. Control-S gives a key-down and character 19. The first text event
  // is dropped. F5 gives only a key-down, and the second text event, with no modifier held, gives
  // its Windows-1252 byte.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].kind, InputKind::keyDown);
  EXPECT_EQ(got[0].virtualKey, vk::Return);
  EXPECT_EQ(got[1].kind, InputKind::character);
  EXPECT_EQ(got[1].character, 13);
  EXPECT_EQ(got[2].kind, InputKind::keyUp);
  EXPECT_EQ(got[3].virtualKey, 'S');
  EXPECT_EQ(got[3].state & kControlHeld, static_cast<std::uint32_t>(kControlHeld));
  EXPECT_EQ(got[4].character, 19);
  EXPECT_EQ(got[5].virtualKey, vk::function(5));
  EXPECT_EQ(got[6].kind, InputKind::character);
  EXPECT_EQ(got[6].character, 0xE9);
}

TEST_F(SdlPlatformTest, PresentsAndMapsThePointer) {
  std::vector<std::uint32_t> picture(640 * 480, 0x00336699);
  // The pitch is 640 pixels times 4 bytes. Pixel 1000 lies well inside the picture and shows that
  // the frame was copied to what the window shows.
  platform->window()->present(picture.data(), 640 * 4, {});
  EXPECT_EQ(platform->window()->shownPicture()[1000], 0x00336699u);
  take();

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  SDL_PushEvent(&motion);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 101;
  press.button.y = 51;
  SDL_PushEvent(&press);

  const auto got = take();
  // With scale 1 the SDL coordinates pass through unchanged. The press also sets the left-button
  // bit in the state it reports.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, InputKind::pointerMove);
  EXPECT_EQ(got[0].x, 100);
  EXPECT_EQ(got[0].y, 50);
  EXPECT_EQ(got[1].kind, InputKind::pointerDown);
  EXPECT_EQ(got[1].button, PointerButton::left);
  EXPECT_EQ(got[1].state & kLeftButtonHeld, static_cast<std::uint32_t>(kLeftButtonHeld));
}

TEST_F(SdlPlatformTest, WakesAndRaisesFromOtherThreadsAndPlaysSounds) {
  take();
  platform->requestRaise();
  // The raise request must surface as a wake event, and the 1000 bound keeps a missing wake from
  // hanging the test.
  const auto woken = platform->events().waitEvent(1000);
  ASSERT_TRUE(woken);
  EXPECT_EQ(woken->kind, InputKind::wake);

  // The dummy driver pulls samples, so positions move in real time.
  std::atomic<int> finished{0};
  auto stream = platform->audio().openStream({22050, 1, 16}, [&](void*) { ++finished; });
  ASSERT_TRUE(stream);
  // 2205 frames of 16-bit mono, 2 bytes each, make a tenth of a second at 22050 Hz. The loop waits
  // up to 500 rounds of 10 ms for the single finish callback.
  const std::vector<std::uint8_t> data(2205 * 2, 0);
  stream->write(data.data(), data.size(), nullptr);
  for (int i = 0; i < 500 && finished == 0; ++i) SDL_Delay(10);
  EXPECT_EQ(finished.load(), 1);
}

}  // namespace
}  // namespace platform
