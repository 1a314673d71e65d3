// The drawing the program does most, each beside a plain memcpy of a 640x480 32-bit screen so
// the ratio shows: a full-screen background, a masked sprite, a screen of wrapped text, and
// decoding an 8-bit bitmap the size of the screen.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/images/BmpLoader.h"
#include "framework/graphics/text/FontLibrary.h"
#include "framework/graphics/drawing/MaskedDraw.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/graphics/text/TextRenderer.h"

namespace {

// Each screen-sized benchmark counts 640 * 480 * 4 = 1,228,800 bytes an iteration, four bytes for
// each 32-bit pixel.
constexpr int kWidth = 640, kHeight = 480;

// Every pixel gets different values: the three channel arguments are x, y and x XOR y, each cut to
// 8 bits, so pixel (300, 200) gets 44, 200 and 228.
gfx::Surface makePicture(int w, int h) {
  gfx::Surface s = gfx::Surface::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.row(y)[x] = gfx::makePixel(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y));
  return s;
}

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<std::uint32_t> from(kWidth * kHeight, 1), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    // DoNotOptimize and ClobberMemory make the compiler treat the copied buffer as read, so the
    // memcpy is not removed as a dead store.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_Memcpy640x480);

void BM_FullScreenBackground(benchmark::State& state) {
  const gfx::Surface background = makePicture(kWidth, kHeight);
  gfx::Surface screen = gfx::Surface::create(kWidth, kHeight);
  for (auto _ : state) {
    screen.blit(background, background.bounds(), {0, 0});
    // Takes the dirty rectangles the blit records each iteration, so they do not pile up from one
    // iteration to the next.
    screen.takeDirtyRects();
    benchmark::DoNotOptimize(screen.row(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_FullScreenBackground);

void BM_MaskedSprite64(benchmark::State& state) {
  gfx::Surface screen = makePicture(kWidth, kHeight);
  const gfx::Surface sprite = makePicture(64, 64);
  // The mask starts filled with kRgbMask, and the disc of radius 30 around (32, 32) is set to 0:
  // (32, 3) is inside (841 < 900) and (32, 2) is not (900).
  gfx::Surface mask = gfx::Surface::create(64, 64, gfx::kRgbMask);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 900) mask.setPixel(x, y, 0);
  for (auto _ : state) {
    // Draws the sprite at (300, 200), reading the mask from its own origin. No bytes are reported,
    // so only the time per draw shows.
    gfx::MaskedDraw::draw(screen, sprite, sprite.bounds(), {300, 200}, mask, {0, 0});
    screen.takeDirtyRects();
    benchmark::DoNotOptimize(screen.row(200));
  }
}
BENCHMARK(BM_MaskedSprite64);

void BM_WrappedTextScreen(benchmark::State& state) {
  auto font = gfx::FontLibrary::shared().open({"Arial", 12});
  // A machine without the font skips the benchmark with the library's error text.
  if (!font.ok()) {
    state.SkipWithError(font.error().c_str());
    return;
  }
  std::string text;
  // Whole sentences are added until the text reaches 4000 characters, so it may run a little past
  // that.
  while (text.size() < 4000)
    text += "The album was recorded in a week and mixed in two days; its songs went on to define "
            "a decade of music. ";
  gfx::Surface screen = gfx::Surface::create(kWidth, kHeight, gfx::makePixel(255, 255, 255));
  for (auto _ : state) {
    // The box is inset 8 pixels on every side, 624 by 464. The true asks for wrapping.
    const auto drawn = gfx::TextRenderer::drawInBox(screen, *font.value(), {8, 8, kWidth - 16, kHeight - 16}, text,
                                                    gfx::TextAlign::left, true, {gfx::makePixel(1, 0, 0), {}});
    benchmark::DoNotOptimize(drawn);
    screen.takeDirtyRects();
  }
  // The counters come from one more layout after the timed loop, at the same 624-pixel width, so
  // they add nothing to the time.
  state.counters["lines"] = double(gfx::TextRenderer::layout(*font.value(), text, kWidth - 16, true).size());
  state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_WrappedTextScreen)->Unit(benchmark::kMicrosecond);

// Builds a BMP with no file header: the 40-byte info header, 256 four-byte palette entries, then
// rows of w bytes, each x + y mod 256. Rows get no padding, which is exact only when w is a
// multiple of 4, as 640 is.
std::vector<std::uint8_t> makeBmp8(int w, int h) {
  std::vector<std::uint8_t> out;
  const auto le32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
  const auto le16 = [&](std::uint16_t v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); };
  le32(40); le32(std::uint32_t(w)); le32(std::uint32_t(h)); le16(1); le16(8);
  // Compression, image size, both resolutions, 256 colours used, 0 important.
  le32(0); le32(0); le32(0); le32(0); le32(256); le32(0);
  for (int i = 0; i < 256; ++i) { out.push_back(std::uint8_t(i)); out.push_back(std::uint8_t(255 - i)); out.push_back(std::uint8_t(i / 2)); out.push_back(0); }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(std::uint8_t(x + y));
  return out;
}

void BM_DecodeBmp8FullScreen(benchmark::State& state) {
  const auto bytes = makeBmp8(kWidth, kHeight);
  for (auto _ : state) {
    // Each iteration decodes the same bytes again. Only ok() is kept, which is enough to keep the
    // call from being removed.
    auto decoded = gfx::BmpLoader::decode(bytes);
    benchmark::DoNotOptimize(decoded.ok());
  }
}
BENCHMARK(BM_DecodeBmp8FullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
