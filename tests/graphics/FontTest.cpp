/*
 * These tests check the font layer: point sizes becoming pixel heights, family names resolving to
 * Liberation faces, and the consistency of face metrics. They also cover measuring text in a
 * fixed-pitch face, added font files, glyph caching and the code page 1252 to Unicode table. Every
 * face is opened through openFont, which records a test failure with the library's error text and
 * hands back null, so each test asserts on the pointer before using it.
 */
#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/text/Windows1252.h"
#include "tests/support/ScratchDirectory.h"

namespace gfx {
namespace {

// Opens a face and fails the current test on error; the null return lets callers stop with
// ASSERT_TRUE(face) instead of calling through an empty result.
std::shared_ptr<FontFace> openFont(FontLibrary& library, const FontRequest& request) {
  auto face = library.open(request);
  EXPECT_TRUE(face.ok()) << (face.ok() ? "" : face.error());
  return face.ok() ? face.value() : nullptr;
}

TEST(Fonts, PointSizesBecomeCharacterHeights) {
  // The results are negative, rounded toward zero: 12 points is 1152 / 72 = 16 exactly, and 10
  // points is 960 / 72 = 13.33, which becomes -13.
  EXPECT_EQ(FontLibrary::heightForPoints(8), -10);  // 96 * 8 / -72, truncated toward zero
  EXPECT_EQ(FontLibrary::heightForPoints(12), -16);
  EXPECT_EQ(FontLibrary::heightForPoints(10), -13);
  // The second argument takes the place of 96: 120 * 9 / 72 = 15, so -15.
  EXPECT_EQ(FontLibrary::heightForPoints(9, 120), -15);
}

TEST(Fonts, TheProgramsFamiliesResolveToMetricCompatibleOnes) {
  FontLibrary library;
  struct Case {
    const char* name;
    bool bold, italic;
    const char* family;
    const char* style;
  };
  // Family names match whatever their case, and an empty name falls back to the default, which
  // resolves like Arial.
  const Case cases[] = {
      {"Arial", false, false, "Liberation Sans", "Regular"},
      {"arial", true, false, "Liberation Sans", "Bold"},
      {"Times New Roman", false, true, "Liberation Serif", "Italic"},
      {"Courier New", true, true, "Liberation Mono", "Bold Italic"},
      {"", false, false, "Liberation Sans", "Regular"},  // the default font
  };
  for (const auto& c : cases) {
    auto face = openFont(library, {c.name, 16, c.bold, c.italic, false});
    ASSERT_TRUE(face) << c.name;
    EXPECT_EQ(face->familyName(), c.family) << c.name;
    EXPECT_EQ(face->styleName(), c.style) << c.name;
  }
}

TEST(Fonts, LongFaceNamesAreCutToThirtyOneCharacters) {
  FontLibrary library;
  // The name is 45 characters long; the request the face keeps holds only its first 31, which
  // still begin with "Arial".
  const std::string name = "Arial" + std::string(40, 'x');
  auto face = openFont(library, {name, 12});
  ASSERT_TRUE(face);
  EXPECT_EQ(face->request().name, name.substr(0, 31));
}

TEST(Fonts, MetricsHoldTogether) {
  FontLibrary library;
  for (const char* name : {"Arial", "Times New Roman", "Courier New"}) {
    for (const int em : {10, 13, 16, 24}) {
      auto face = openFont(library, {name, em});
      ASSERT_TRUE(face);
      const FontMetrics& m = face->metrics();
      // The cell height is the sum of ascent and descent, and internal leading is whatever part of
      // it exceeds the requested em size. For Arial at 16 that is 18 - 16 = 2.
      EXPECT_EQ(m.height, m.ascent + m.descent) << name << em;
      EXPECT_EQ(m.internalLeading, m.height - em) << name << em;
      EXPECT_GT(m.ascent, m.descent) << name << em;
      EXPECT_GT(m.descent, 0) << name << em;
      EXPECT_GE(m.externalLeading, 0) << name << em;
      EXPECT_GE(m.maxCharWidth, m.averageCharWidth) << name << em;
      EXPECT_EQ(m.overhang, 0);
    }
  }
  // Arial's cell at 16 pixels is 18 pixels high with its ascent of 15, as on the system.
  auto arial = openFont(library, {"Arial", 16});
  EXPECT_EQ(arial->metrics().height, 18);
  EXPECT_EQ(arial->metrics().ascent, 15);
}

TEST(Fonts, MonospacedFamilyMeasuresEveryCharacterAlike) {
  FontLibrary library;
  auto face = openFont(library, {"Courier New", 13});
  ASSERT_TRUE(face);
  // Narrow and wide letters must measure the same in the fixed-pitch family, and so must a high
  // code page 1252 byte.
  EXPECT_EQ(face->textWidth("iiii"), face->textWidth("WWWW"));
  EXPECT_EQ(face->textWidth("\xE9\xE9"), face->textWidth("ab"));  // e acute from code page 1252
  // The carriage return and line feed add no width, so the three-character string measures the
  // same as "ab".
  EXPECT_EQ(face->textWidth("a\r\nb"), face->textWidth("ab"));    // control characters take no room
}

TEST(Fonts, EachOpenMakesAFaceOfItsOwn) {
  FontLibrary library;
  auto a = openFont(library, {"Arial", 12});
  auto b = openFont(library, {"Arial", 12});
  // Two opens with the same request give distinct faces.
  EXPECT_NE(a.get(), b.get());
  a.reset();
  // Releasing one face leaves the other usable, and it still measures like a freshly opened face.
  EXPECT_EQ(b->textWidth("abc"), openFont(library, {"Arial", 12})->textWidth("abc"));
}

TEST(Fonts, AddedFilesComeFirstUntilRemoved) {
  FontLibrary library;
  // The file behind the system Liberation Mono is copied so that a second, added copy can be
  // registered under the same family.
  auto system = library.resolve("Liberation Mono", false, false);
  ASSERT_TRUE(system.ok());
  const ScratchDirectory scratch;
  const std::string copy = scratch.file("added-font.ttf");
  std::filesystem::copy_file(system.value().path, copy, std::filesystem::copy_options::overwrite_existing);

  ASSERT_TRUE(library.addFontFile(copy).ok());
  // While the added file is registered, lookups find it before the system file, whatever the case
  // of the family name.
  EXPECT_EQ(library.resolve("liberation mono", false, false).value().path, copy);
  EXPECT_EQ(library.addedFontFiles(), std::vector<std::string>{copy});
  auto face = openFont(library, {"Liberation Mono", 12});
  EXPECT_TRUE(library.removeFontFile(copy));
  // A second removal of the same path reports false because nothing is left to remove.
  EXPECT_FALSE(library.removeFontFile(copy));
  EXPECT_EQ(library.resolve("Liberation Mono", false, false).value().path, system.value().path);
  // A face opened before the removal still draws.
  EXPECT_GT(face->glyph('A').advance, 0);

  const std::string notFont = scratch.file("not-a-font.ttf");
  { std::ofstream(notFont) << "hello"; }
  // Text that is not a font is refused, and the error message names the file.
  const Status bad = library.addFontFile(notFont);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find(notFont), std::string::npos);
  EXPECT_FALSE(library.addFontFile("/nonexistent/font.ttf").ok());
}

TEST(Fonts, GlyphsAreRasterisedOnceAndKept) {
  FontLibrary library;
  auto face = openFont(library, {"Arial", 20});
  const Glyph& first = face->glyph('g');
  // Asking twice for the same character gives back the same Glyph object, so the reference points
  // into a cache.
  EXPECT_EQ(&first, &face->glyph('g'));
  EXPECT_GT(first.height, 0);
  EXPECT_GT(first.height - first.top, 0);  // the descender goes below the baseline
  // 0x80 is a code page 1252 byte, so the glyph drawn is the euro sign rather than a control
  // character.
  EXPECT_FALSE(face->glyph(0x80).coverage.empty());  // the euro sign
  // A space has no coverage pixels but still advances the pen.
  EXPECT_TRUE(face->glyph(' ').coverage.empty());
  EXPECT_GT(face->glyph(' ').advance, 0);
}

TEST(Cp1252, MapsTheHighControlsToTheirCharacters) {
  EXPECT_EQ(platform::windows1252ToUnicode('A'), U'A');
  EXPECT_EQ(platform::windows1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(platform::windows1252ToUnicode(0x92), U'\u2019');
  EXPECT_EQ(platform::windows1252ToUnicode(0x96), U'\u2013');
  EXPECT_EQ(platform::windows1252ToUnicode(0x9F), U'\u0178');
  // A byte the code page leaves unassigned maps to the Unicode code point with the same number.
  EXPECT_EQ(platform::windows1252ToUnicode(0x81), U'\u0081');
  EXPECT_EQ(platform::windows1252ToUnicode(0xE9), U'\u00E9');
}

}  // namespace
}  // namespace gfx
