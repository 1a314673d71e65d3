// A forms fixture with the guide's controls registered and helpers to press, type and count
// ink, shared by the control library's tests.
#pragma once

#include <string>

#include "guide/controls/GuideControls.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {

class ControlsFixture : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    registerGuideControls();
    solidImage("Back", 640, 480, kBack);
  }
  static constexpr gfx::Pixel kBack = 0x101060;

  // Opens a RecordingForm on "Back" whose control list is `controls`.
  kivFormObject* openForm(const std::string& controls) {
    form_ = read(R"((form ("Class" "RecordingForm") ("Background Image" "Back")
        ("Resource Table" (table ("Control List" (list )" + controls + "))))))");
    kivFormObject* f = open(form_);
    takeCalls();
    return f;
  }
  kivFormObject* form() { return asFormObject(form_); }
  // A press at (x, y) with `clicks` and `flags`, released at (releaseX, releaseY) 20 ms later,
  // handed to the form as the event loop would.
  void click(int x, int y, KIVINT flags = 0, KIVINT clicks = 1, int releaseX = -1, int releaseY = -1) {
    TimedInput& input = timedInput();
    const std::uint32_t now = kivNow();
    input.pointer(now, platform::InputKind::pointerDown, x, y);
    input.pointer(now + 20, platform::InputKind::pointerUp, releaseX < 0 ? x : releaseX, releaseY < 0 ? y : releaseY);
    nextEvent(KIV_EVENT_BUTTON_DOWN, -1);
    form()->mouseDown(x, y, flags | KIV_FLAG_BUTTON, clicks);
    // A control that does not follow the press leaves its release behind.
    while (!input.done()) nextEvent(KIV_EVENT_ANY, 50);
    discardEvents(KIV_EVENT_ANY);
  }
  void key(KIVINT code, KIVINT flags = 0) { form()->keyDown(code, flags); }
  void type(const std::string& text) {
    for (char c : text) key(static_cast<unsigned char>(c));
  }
  int inkIn(const gfx::IntRect& r, gfx::Pixel background) {
    int ink = 0;
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) ink += drawn(x, y) != background;
    return ink;
  }
  std::vector<std::string> chosen() {
    std::vector<std::string> out;
    for (const std::string& c : takeCalls())
      if (c.starts_with("chosen ")) out.push_back(c.substr(7));
    return out;
  }

  Value form_;
};

}  // namespace formtest
