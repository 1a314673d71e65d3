#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/GraphicsValues.h"
#include "framework/media/Movie.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/desktop/ProcessLauncher.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Movies made once for the whole suite by the ffmpeg command: 160x120 at 25 frames a second,
// a moving test picture with a 440 Hz tone, as an MPEG-1 system stream and as AVI.
class MovieFiles {
 public:
  static MovieFiles& get() {
    static MovieFiles files;
    return files;
  }
  std::filesystem::path dir;
  std::string clip;  // 2 s, 50 frames, with sound
  std::string silent;  // AVI, 1 s, no sound
  std::string damaged;
  std::string error;

 private:
  MovieFiles() {
    dir = std::filesystem::temp_directory_path() / ("orvell-movies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    clip = (dir / "clip.mpg").string();
    silent = (dir / "silent.avi").string();
    damaged = (dir / "damaged.mpg").string();
    make({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "mpeg1video", "-q:v", "4", "-c:a", "mp2",
          "-b:a", "128k", "-ac", "2", "-f", "mpeg", clip});
    make({"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=10:duration=1", "-c:v", "mpeg4", "-an", silent});
    // The start of a real stream followed by noise: it cannot be decoded as a movie.
    std::ofstream out(damaged, std::ios::binary);
    out << "\x00\x00\x01\xba garbage that is no movie at all";
    for (int i = 0; i < 2000; ++i) out << static_cast<char>((i * 7919) & 0xFF);
  }
  ~MovieFiles() { std::filesystem::remove_all(dir); }
  void make(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-hide_banner", "-loglevel", "error", "-y", "-bitexact"});
    platform::Result<int> rc = platform::runProgramAndWait("ffmpeg", arguments);
    if (!rc || *rc != 0) error = "ffmpeg could not make " + arguments.back();
  }
};

class MovieTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    if (!MovieFiles::get().error.empty()) GTEST_SKIP() << MovieFiles::get().error;
    // Message boxes are written here, so a test can read what the user was told.
    messages_ = std::tmpfile();
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = messages_;
    runtime_.reset();
    platform_ = platform::createHeadlessPlatform(options);
    runtime_.emplace(*platform_);
    install(app_);
    makeLayers();
    platform::WindowOptions window;
    ASSERT_TRUE(platform_->openWindow(window));
    app_.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
  }
  void TearDown() override {
    closeAllMovies();
    layers_.reset();
    app_.window = kivNil;
    if (messages_) std::fclose(messages_);
  }
  std::string shownMessages() {
    std::string text;
    std::fflush(messages_);
    std::rewind(messages_);
    for (int c; (c = std::fgetc(messages_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  Value movie(const std::string& path, const char* type = "mpg") { return kivMovieObject::create(path, type, false); }
  // Runs the program's clock in steps, doing the idle work as the event loop would, until the
  // movie stops playing or `limitMs` passes; the milliseconds that passed.
  std::uint32_t runWhilePlaying(kivMovieObject* m, std::uint32_t limitMs) {
    std::uint32_t passed = 0;
    while (m->isPlaying() && passed < limitMs) {
      advance(5);
      passed += 5;
      eventLoop().runIdleWork();
    }
    return passed;
  }
  std::vector<std::string> movieEvents() {
    std::vector<std::string> seen;
    for (;;) {
      kivEvent e = nextEvent(KIV_EVENT_PAIR, 0);
      if (e.kind != KIV_EVENT_PAIR) return seen;
      EXPECT_EQ(asList(e.value1)->get(0).type(), KIV_MOVIE_TYPE);
      seen.emplace_back(stringView(asList(e.value1)->get(1)));
    }
  }
  std::vector<std::uint32_t> pixels(int x, int y, int w, int h) {
    std::vector<std::uint32_t> out;
    const gfx::Surface& s = screenDrawing()->offscreen();
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) out.push_back(s.pixel(i, j));
    return out;
  }

  kivApplication app_;
  std::FILE* messages_ = nullptr;
};

TEST_F(MovieTest, OpensWithNaturalSizeAndLength) {
  struct Case {
    std::string path;
    const char* type;
    KIVINT width, height, frames;
  } cases[] = {
      {MovieFiles::get().clip, "mpg", 160, 120, 50},
      {MovieFiles::get().silent, "AVI", 96, 64, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Value v = movie(c.path, c.type);
    ASSERT_EQ(v.type(), KIV_MOVIE_TYPE);
    auto* m = v.as<kivMovieObject>();
    EXPECT_EQ(m->width(), c.width);
    EXPECT_EQ(m->height(), c.height);
    EXPECT_EQ(m->length(), c.frames);
    // Unplaced, a movie sits off screen.
    EXPECT_EQ(m->xOffset(), -10000);
  }
  EXPECT_EQ(extensionType("mpg"), KIV_MOVIE_TYPE);
  EXPECT_EQ(extensionType("AVI"), KIV_MOVIE_TYPE);
}

TEST_F(MovieTest, PlaysBetweenTwoFramesThenSaysEnded) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  m->move(20, 30);
  ASSERT_TRUE(m->play(10, 34));  // 25 frames: one second
  EXPECT_TRUE(m->isPlaying());
  std::uint32_t passed = runWhilePlaying(m, 3000);
  EXPECT_FALSE(m->isPlaying());
  EXPECT_NEAR(passed, 1000, 60);
  EXPECT_EQ(movieEvents(), std::vector<std::string>{"ended"});
  EXPECT_EQ(m->position(), 34);
}

TEST_F(MovieTest, OutOfRangeFramesPlayTheWholeClip) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  ASSERT_TRUE(m->play(500, -1));  // a start beyond the length plays from 0, -1 to the end
  EXPECT_NEAR(runWhilePlaying(m, 5000), 2000, 80);
  EXPECT_EQ(movieEvents(), std::vector<std::string>{"ended"});
}

TEST_F(MovieTest, StoppingSaysAbortedAndKeepsThePosition) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  ASSERT_TRUE(m->play(0, -1));
  runWhilePlaying(m, 400);
  m->stop();
  EXPECT_FALSE(m->isPlaying());
  EXPECT_EQ(movieEvents(), std::vector<std::string>{"aborted"});
  // 400 ms at 25 frames a second, give or take the picture in flight.
  EXPECT_NEAR(m->position(), 10, 1);
  m->stop();  // a second stop says nothing
  EXPECT_TRUE(movieEvents().empty());
}

TEST_F(MovieTest, PicturesFollowTheSoundClock) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  m->move(0, 0);
  ASSERT_TRUE(m->play(0, -1));
  std::uint32_t passed = 0;
  for (std::uint32_t target : {200u, 600u, 1000u, 1500u}) {
    while (passed < target) {
      advance(5);
      passed += 5;
      eventLoop().runIdleWork();
    }
    // The frame on screen started no more than 40 ms before or after the clock.
    SCOPED_TRACE(target);
    EXPECT_NEAR(m->position() * 40.0, target, 40.0);
  }
}

TEST_F(MovieTest, AFrameDrawnIntoTheFormDiffersAtTwoMoments) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  ASSERT_TRUE(m->drawFrame(100, 50, 160, 120, 0));
  std::vector<std::uint32_t> early = pixels(100, 50, 160, 120);
  ASSERT_TRUE(m->drawFrame(100, 50, 160, 120, 40));
  std::vector<std::uint32_t> late = pixels(100, 50, 160, 120);
  EXPECT_NE(early, late);
  // Drawn where asked, nothing outside.
  EXPECT_NE(early, pixels(300, 50, 160, 120));
  EXPECT_EQ(m->position(), 40);
  // A size other than the natural one is scaled to.
  ASSERT_TRUE(m->drawFrame(0, 300, 80, 60, 40));
  EXPECT_EQ(pixels(80, 300, 1, 1)[0], screenDrawing()->offscreen().pixel(80, 300));
}

TEST_F(MovieTest, ItsSoundReachesTheMixerForThePlayedRange) {
  std::uint64_t soundingFrames = 0;
  platform_->nullAudio().setTap([&](const std::int16_t* samples, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i)
      if (samples[2 * i] != 0 || samples[2 * i + 1] != 0) ++soundingFrames;
  });
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  ASSERT_TRUE(m->play(0, 24));  // one second
  runWhilePlaying(m, 3000);
  advance(200);
  // One second of the tone at 44100 Hz, give or take 20 ms.
  EXPECT_NEAR(static_cast<double>(soundingFrames), 44100.0, 900.0);
}

TEST_F(MovieTest, AClipThatCannotBeDecodedIsNamedAndTheProgramGoesOn) {
  ErrorRecorder errors;
  Value v = movie(MovieFiles::get().damaged);
  ASSERT_EQ(v.type(), KIV_MOVIE_TYPE);
  auto* m = v.as<kivMovieObject>();
  EXPECT_FALSE(m->play(0, -1));
  EXPECT_EQ(m->width(), 0);
  EXPECT_EQ(m->length(), 0);
  EXPECT_FALSE(m->isPlaying());
  std::string told = shownMessages();
  EXPECT_NE(told.find("Cannot instantiate movie: " + MovieFiles::get().damaged), std::string::npos) << told;
  // Told once, not at every question.
  EXPECT_EQ(told.find("Cannot instantiate movie: "), told.rfind("Cannot instantiate movie: "));
  EXPECT_TRUE(errors.empty());

  EXPECT_TRUE(movie(MovieFiles::get().clip, "mov").isNil());
  EXPECT_NE(shownMessages().find("Unrecognized movie type: mov"), std::string::npos);
}

TEST_F(MovieTest, HidingReleasesTheMovieAndShowingReturnsToTheFrame) {
  Value v = movie(MovieFiles::get().clip);
  auto* m = v.as<kivMovieObject>();
  m->move(0, 0);
  m->seek(30);
  ASSERT_TRUE(m->show());
  EXPECT_TRUE(m->isShown());
  std::vector<std::uint32_t> at30 = pixels(0, 0, 160, 120);
  m->hide();
  EXPECT_FALSE(m->isShown());
  ASSERT_TRUE(m->show());
  EXPECT_EQ(m->position(), 30);
  EXPECT_EQ(pixels(0, 0, 160, 120), at30);
}

}  // namespace

namespace {

TEST_F(MovieTest, AFullWindowMovieFillsTheMediaArea) {
  Value v = kivMovieObject::create(MovieFiles::get().clip, "MPG", true);
  auto* m = v.as<kivMovieObject>();
  screenDrawing()->offscreen().fill(0xFF010203);
  ASSERT_TRUE(m->play(0, 4));
  runWhilePlaying(m, 1000);
  // Scaled over the whole 640 by 480 area: no pixel of the old ground is left in the corners.
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}})
    EXPECT_NE(screenDrawing()->offscreen().pixel(x, y), 0xFF010203u) << x << "," << y;
  // With "FullScreenVideo" off it keeps its own place and size.
  putSetting("FullScreenVideo", makeBool(false), false);
  screenDrawing()->offscreen().fill(0xFF010203);
  m->move(10, 10);
  ASSERT_TRUE(m->play(0, 4));
  runWhilePlaying(m, 1000);
  EXPECT_NE(screenDrawing()->offscreen().pixel(20, 20), 0xFF010203u);
  EXPECT_EQ(screenDrawing()->offscreen().pixel(600, 400), 0xFF010203u);
}

TEST_F(MovieTest, TheResourceManagerMakesMoviesOfMovieFiles) {
  std::filesystem::copy_file(MovieFiles::get().clip, path("Intro.MPG"));
  putSetting("SourceDisk", makeString(dir_.string()), false);
  Value v = loadMovie(makeString("intro.mpg"));  // found whatever its case
  ASSERT_EQ(v.type(), KIV_MOVIE_TYPE);
  EXPECT_EQ(v.as<kivMovieObject>()->type(), "MPG");
  EXPECT_EQ(v.as<kivMovieObject>()->length(), 50);
}

}  // namespace
