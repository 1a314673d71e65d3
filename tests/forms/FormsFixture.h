// A headless program for forms tests: a manual clock, an application with an open window (so
// forms draw into a real DrawingContext), the resource manager, the class registry and the
// forms layer installed, and an error recorder. Forms are written in the notation in the test;
// pictures are tiny solid images registered as named resources.
//
// Recorder and RecordingForm are registered classes that log what is asked of them, so a test
// can follow hit testing, rollover, activation and choosing. TimedInput hands the program input
// at given times on its clock, for presses that are held.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/forms/ControlObject.h"
#include "framework/forms/DialogObject.h"
#include "framework/forms/Forms.h"
#include "framework/forms/FormObject.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/Notation.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/input/InputFeeder.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace formtest {

// What the recording classes were asked, in order, each line "<Identifier> <what>".
inline std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// A control that logs its operations and otherwise behaves as the framework's base. Its
// "Track Result" property, when present, answers track without waiting for the release.
class Recorder : public kivControlObject {
 public:
  using kivControlObject::kivControlObject;
  Value className() const override { return makeString("Recorder"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_CONTROL_TYPE, new Recorder(data)); }

  void attach() override { log("attach"); }
  void draw() override { log("draw"); }
  void drawHighlighted() override { log("highlight"); }
  void activate() override {
    log("activate");
    kivControlObject::activate();
  }
  void deactivate() override {
    log("deactivate");
    kivControlObject::deactivate();
  }
  KIVINT key(KIVINT character, KIVINT) override {
    log("key " + std::to_string(character));
    return character == 13 ? 1 : 0;
  }
  Value rolloverEnter(KIVINT x, KIVINT y, KIVINT) override {
    log("enter " + std::to_string(x) + "," + std::to_string(y));
    return makeString(identifier() + " token");
  }
  void rolloverLeave(KIVINT, KIVINT, KIVINT, const Value& token) override {
    log("leave " + std::string(stringView(token)));
  }
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override {
    log("track " + std::to_string(x) + "," + std::to_string(y));
    Value result = property("Track Result");
    if (!result.isNil()) return isTrue(result);
    return kivControlObject::track(x, y, flags, clicks);
  }
  void receive(const Value& first, const Value&) override { log("receive " + std::string(stringView(first))); }

 private:
  std::string identifier() const { return std::string(stringView(property("Identifier"))); }
  void log(const std::string& what) { calls().push_back(identifier() + " " + what); }
};

// A form that logs the controls chosen on it, then navigates as a plain form does.
class RecordingForm : public kivFormObject {
 public:
  using kivFormObject::kivFormObject;
  Value className() const override { return makeString("RecordingForm"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new RecordingForm(data)); }
  void controlChosen(const Value& control) override {
    calls().push_back("chosen " + std::string(stringView(kivGet(control, makeString("Identifier")))));
    kivFormObject::controlChosen(control);
  }
  void open(const Value& data) override {
    calls().push_back("open " + std::string(stringView(name())) + " " + std::string(stringView(valueToText(data, false))));
    kivFormObject::open(data);
  }
  void reopen(const Value& data) override {
    calls().push_back("reopen " + std::string(stringView(name())) + " " + std::string(stringView(valueToText(data, false))));
  }
  // The history state: the form's "State" property.
  Value historyState() override { return getProperty(makeString("State")); }
};

// Hands the headless program each record once its clock reaches the record's time, moving the
// clock forward as the program waits.
class TimedInput : public platform::InputFeeder {
 public:
  explicit TimedInput(platform::ManualClock& clock) : clock_(clock) {}
  void at(std::uint32_t time, platform::RawInput input) { pending_.emplace_back(time, input); }
  void pointer(std::uint32_t time, platform::InputKind kind, int x, int y) {
    platform::RawInput r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.button = kind == platform::InputKind::pointerMove ? platform::PointerButton::none : platform::PointerButton::left;
    held_ = kind == platform::InputKind::pointerDown || (kind == platform::InputKind::pointerMove && held_);
    r.state = held_ ? std::uint32_t{platform::kLeftButtonHeld} : 0u;
    at(time, r);
  }
  Fed feed(platform::RawInputSink& sink, int maxMs) override {
    if (pending_.empty()) return Fed::nothing;
    const std::uint32_t now = clock_.nowMs();
    auto& [time, input] = pending_.front();
    if (time <= now) {
      input.timeMs = now;
      sink.push(input);
      pending_.pop_front();
      return Fed::input;
    }
    if (maxMs == 0) return Fed::nothing;
    std::uint32_t step = time - now;
    if (maxMs > 0 && static_cast<std::uint32_t>(maxMs) < step) step = static_cast<std::uint32_t>(maxMs);
    clock_.advance(step);
    return Fed::time;
  }
  bool done() const { return pending_.empty(); }

 private:
  platform::ManualClock& clock_;
  std::deque<std::pair<std::uint32_t, platform::RawInput>> pending_;
  bool held_ = false;
};

// A RIFF WAVE of `frames` frames of 16-bit mono silence at 22050 Hz.
inline std::string silentWave(int frames) {
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string fmt;
  le(fmt, 1, 2);
  le(fmt, 1, 2);
  le(fmt, 22050, 4);
  le(fmt, 44100, 4);
  le(fmt, 2, 2);
  le(fmt, 16, 2);
  std::string body = "WAVEfmt ";
  le(body, static_cast<std::uint32_t>(fmt.size()), 4);
  body += fmt + "data";
  le(body, static_cast<std::uint32_t>(frames * 2), 4);
  body += std::string(static_cast<std::size_t>(frames) * 2, '\0');
  std::string image = "RIFF";
  le(image, static_cast<std::uint32_t>(body.size()), 4);
  return image + body;
}

class FormsFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    calls().clear();
    install(app_);
    makeLayers();
    platform::WindowOptions options;
    options.mediaWidth = 640;
    options.mediaHeight = 480;
    ASSERT_TRUE(platform_->openWindow(options));
    app_.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    registerClass(new Recorder(makeTable()));
    registerClass(new RecordingForm(makeTable()));
  }
  void TearDown() override {
    if (feeder_) platform_->headlessEvents().setFeeder(nullptr);
    app_.currentForm = kivNil;
    app_.history = kivNil;
    app_.resources = kivNil;
    app_.window = kivNil;
    layers_.reset();
  }

  // A value read from the notation.
  Value read(const std::string& text) {
    Value v = decodeText(text);
    EXPECT_FALSE(v.isNil()) << "cannot read: " << text << " (" << errors_.take() << ")";
    return v;
  }
  // A named resource of the application.
  void resource(const std::string& name, const Value& value) { asTable(app_.resources)->put(name, value); }
  // A w by h image of one colour (0xRRGGBB), as a named resource.
  Value solidImage(const std::string& name, int w, int h, gfx::Pixel colour) {
    Value image = makeContextImage(gfx::Surface::create(w, h, colour), kivNil);
    resource(name, image);
    return image;
  }
  // Makes the form current and opens it, as navigation does.
  kivFormObject* open(const Value& form, const Value& data = kivNil) {
    app_.currentForm = form;
    kivFormObject* f = asFormObject(form);
    EXPECT_NE(f, nullptr);
    if (f) f->open(data);
    return f;
  }
  Value control(const Value& form, const std::string& identifier) {
    kivFormObject* f = asFormObject(form);
    return f ? f->findControl(makeString("Identifier"), makeString(identifier)) : kivNil;
  }
  std::string identifierOf(const Value& control) { return std::string(stringView(kivGet(control, makeString("Identifier")))); }

  DrawingContext& dc() { return *screenDrawing(); }
  // The off-screen buffer and what the window shows, at a pixel.
  gfx::Pixel drawn(int x, int y) { return dc().offscreen().pixel(x, y) & gfx::kRgbMask; }
  gfx::Pixel shown(int x, int y) { return dc().screen().pixel(x, y) & gfx::kRgbMask; }

  void post(KIVINT kind, int x = 0, int y = 0, KIVINT data = 0, KIVINT flags = 0) {
    kivEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.data = data;
    e.flags = flags;
    e.time = kivNow();
    postEvent(e);
  }
  TimedInput& timedInput() {
    if (!feeder_) {
      feeder_ = std::make_unique<TimedInput>(*platform_->manualClock());
      platform_->headlessEvents().setFeeder(feeder_.get());
    }
    return *feeder_;
  }
  std::vector<std::string> takeCalls() { return std::exchange(calls(), {}); }

  ErrorRecorder errors_;
  kivApplication app_;
  std::unique_ptr<TimedInput> feeder_;
};

}  // namespace formtest
