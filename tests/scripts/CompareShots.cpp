// compare_shots GOLDEN_DIR ACTUAL_DIR NAME...: each NAME.png of a script run against its golden
// picture, allowing a small difference per colour channel and a small share of pixels beyond it
// (font rasterisers differ slightly between library versions). With ORVELL_UPDATE_GOLDEN=1 the
// actual pictures replace the golden ones. Exit status 0 when all match.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/graphics/images/PngFile.h"

namespace {

constexpr int kChannel = 24;
constexpr double kOutlierShare = 0.001;

bool compare(const std::string& golden, const std::string& actual) {
  auto g = gfx::PngFile::read(golden);
  auto a = gfx::PngFile::read(actual);
  if (!a.ok()) {
    std::fprintf(stderr, "%s: %s\n", actual.c_str(), a.error().c_str());
    return false;
  }
  if (!g.ok()) {
    std::fprintf(stderr, "%s: %s (run with ORVELL_UPDATE_GOLDEN=1 to make it)\n", golden.c_str(), g.error().c_str());
    return false;
  }
  const gfx::Surface& e = g.value().pixels;
  const gfx::Surface& s = a.value().pixels;
  if (e.width() != s.width() || e.height() != s.height()) {
    std::fprintf(stderr, "%s: %dx%d, golden %dx%d\n", actual.c_str(), s.width(), s.height(), e.width(), e.height());
    return false;
  }
  long outliers = 0;
  int worst = 0;
  for (int y = 0; y < e.height(); ++y)
    for (int x = 0; x < e.width(); ++x) {
      const gfx::Pixel p = s.pixel(x, y), q = e.pixel(x, y);
      const int d = std::max({std::abs(gfx::pixelRed(p) - gfx::pixelRed(q)), std::abs(gfx::pixelGreen(p) - gfx::pixelGreen(q)),
                              std::abs(gfx::pixelBlue(p) - gfx::pixelBlue(q))});
      worst = std::max(worst, d);
      outliers += d > kChannel;
    }
  if (double(outliers) / (double(e.width()) * e.height()) > kOutlierShare) {
    std::fprintf(stderr, "%s: %ld pixels differ from %s (worst by %d)\n", actual.c_str(), outliers, golden.c_str(), worst);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: compare_shots GOLDEN_DIR ACTUAL_DIR NAME...\n");
    return 2;
  }
  const char* update = std::getenv("ORVELL_UPDATE_GOLDEN");
  const bool updating = update && std::string(update) == "1";
  bool ok = true;
  for (int i = 3; i < argc; ++i) {
    const std::string name = std::string(argv[i]) + ".png";
    const std::string golden = std::string(argv[1]) + "/" + name;
    const std::string actual = std::string(argv[2]) + "/" + name;
    if (updating) {
      std::error_code ec;
      std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) {
        std::fprintf(stderr, "%s: %s\n", golden.c_str(), ec.message().c_str());
        ok = false;
      }
      continue;
    }
    ok = compare(golden, actual) && ok;
  }
  return ok ? 0 : 1;
}
