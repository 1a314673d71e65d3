/*
 * Compares a rendered surface with a PNG kept in the source tree, or rewrites that PNG when the
 * update variable is set. When the sizes differ or the picture cannot be read, the actual picture
 * is saved under the build directory and its path is put in the failure message. A pixel counts as
 * an outlier when its largest red, green or blue difference exceeds tolerance.channel. The check
 * fails only when the outlier share is strictly greater than tolerance.outlierShare.
 */
#include "tests/graphics/Golden.h"

#include <cstdlib>
#include <filesystem>

#include "framework/graphics/images/PngFile.h"

namespace gfx::test {

namespace {

bool updating() {
  const char* v = std::getenv("ORVELL_UPDATE_GOLDEN");
  // Only the exact value "1" switches to update mode; any other value, or none, compares as usual.
  return v && std::string(v) == "1";
}

}  // namespace

::testing::AssertionResult matchesGolden(const Surface& actual, const std::string& name,
                                         GoldenTolerance tolerance) {
  const std::string path = std::string(ORVELL_SOURCE_DIR) + "/tests/graphics/golden/" + name + ".png";
  // In update mode nothing is compared, so the call succeeds whenever the write does.
  if (updating()) {
    const Status written = PngFile::write(path, actual);
    if (!written) return ::testing::AssertionFailure() << written.error();
    return ::testing::AssertionSuccess();
  }
  // Write errors are ignored here, since the path is only a hint placed in a failure message that
  // is already being reported.
  const auto failedCopy = [&] {
    const std::string out = std::string(ORVELL_BINARY_DIR) + "/golden-actual";
    std::filesystem::create_directories(out);
    (void)PngFile::write(out + "/" + name + ".png", actual);
    return out + "/" + name + ".png";
  };
  auto expected = PngFile::read(path);
  if (!expected)
    return ::testing::AssertionFailure() << expected.error() << " (actual picture: "
                                         << failedCopy() << ")";
  const Surface& e = expected.value().pixels;
  if (e.width() != actual.width() || e.height() != actual.height())
    return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x"
                                         << actual.height() << ", golden " << e.width() << "x"
                                         << e.height() << " (actual: " << failedCopy() << ")";
  long outliers = 0;
  int worst = 0;
  for (int y = 0; y < e.height(); ++y) {
    for (int x = 0; x < e.width(); ++x) {
      const Pixel a = actual.pixel(x, y), g = e.pixel(x, y);
      // The difference is taken per channel, ignoring any bits other than red, green and blue. For
      // a = (10,20,30) and g = (12,20,25), d = max(2,0,5) = 5.
      const int d = std::max({std::abs(pixelRed(a) - pixelRed(g)),
                              std::abs(pixelGreen(a) - pixelGreen(g)),
                              std::abs(pixelBlue(a) - pixelBlue(g))});
      worst = std::max(worst, d);
      if (d > tolerance.channel) ++outliers;
    }
  }
  const double share = double(outliers) / (double(e.width()) * e.height());
  // With the default tolerance of zero, a single differing pixel gives a share above 0 and fails.
  // For a 100x100 picture with outlierShare 0.01, 100 outliers pass and 101 fail.
  if (share > tolerance.outlierShare)
    return ::testing::AssertionFailure()
           << name << ": " << outliers << " pixels differ (worst by " << worst
           << "); actual picture: " << failedCopy();
  return ::testing::AssertionSuccess();
}

}  // namespace gfx::test
