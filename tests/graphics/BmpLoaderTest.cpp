/*
 * Tests the BMP decoder against bitmaps that makeBmp builds in memory from a BmpSpec. The pixel
 * tests cover each depth with and without the file header, top-down rows, colour-table defaults,
 * indexes past the table, run-length data at eight and four bits, and the 16 and 32 bit masks.
 * Damaged input is checked two ways: most damage must fail with a non-empty error, while damaged
 * run-length data still decodes and carries a warning. The last tests cover DibHeader::check's
 * quick sorting of headers and ImageDecoder::find choosing a decoder by the first bytes.
 */
#include "framework/graphics/images/BmpLoader.h"

#include <gtest/gtest.h>

#include <climits>

#include "framework/graphics/images/DibHeader.h"
#include "framework/graphics/images/ImageDecoder.h"
#include "tests/graphics/TestPictures.h"

namespace gfx {
namespace {

using test::BmpSpec;
using test::makeBmp;
using test::packRows;

// Shared colour table: an index i in the pixel data is expected to decode to colour(i). Specs that
// pass it with a coloursUsed of 8 declare exactly these entries.
const std::vector<Rgb> kColours = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                   {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {9, 9, 9}};

// Expected pixel for palette index i; i must be below 8, since kColours is indexed without a
// check.
Pixel colour(int i) { return makePixel(kColours[std::size_t(i)]); }

// Row y of a decoded surface, left to right. Row 0 is the top: in the run-length tests, data
// commented as the bottom row shows up in the last row.
std::vector<Pixel> rowOf(const Surface& s, int y) {
  std::vector<Pixel> out;
  for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
  return out;
}

// Each depth is decoded twice, once with the file header and once bare. Every pixel is compared:
// palette depths through colour(index), and 24 bits as the packed row value itself.
TEST(BmpLoader, DecodesEachDepthWithAndWithoutTheFileHeader) {
  const std::vector<std::vector<std::uint32_t>> indexRows = {{1, 0, 1}, {0, 1, 1}};
  struct Case {
    int bits;
    std::vector<std::vector<std::uint32_t>> rows;
    std::vector<Rgb> table;
    int colourCount;
  };
  // The 1-bit case has a two-entry table, and its expected count of 2 is the most that depth
  // allows. The 4 and 8 bit cases pass the eight-entry kColours. The 24-bit case has no table and
  // expects a count of 0.
  std::vector<Case> cases = {
      {1, indexRows, {kColours[0], kColours[1]}, 2},
      {4, {{1, 2, 7}, {3, 4, 5}}, kColours, 16},
      {8, {{1, 2, 7}, {3, 4, 5}}, kColours, 256},
      {24, {{0xFF0000, 0x00FF00, 0x090909}, {0x0000FF, 0xFFFF00, 0x00FFFF}}, {}, 0},
  };
  for (const auto& c : cases) {
    for (const bool fileHeader : {true, false}) {
      SCOPED_TRACE(std::to_string(c.bits) + (fileHeader ? " bits, file" : " bits, bare"));
      // In the order the tests use it: width 3, height 2, depth, no compression, the table,
      // coloursUsed 0, the packed pixels and the file-header flag.
      BmpSpec spec{3, 2, c.bits, 0, c.table, 0, packRows(c.rows, c.bits), fileHeader};
      // A colour table shorter than the depth allows must say so; a full one need not.
      if (c.bits == 4 || c.bits == 8) spec.coloursUsed = std::uint32_t(c.table.size());
      const auto bytes = makeBmp(spec);
      EXPECT_EQ(DibHeader::check(bytes), DibHeader::Check::ok);
      auto decoded = BmpLoader::decode(bytes);
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      const DecodedImage& image = decoded.value();
      ASSERT_EQ(image.width(), 3);
      ASSERT_EQ(image.height(), 2);
      EXPECT_EQ(image.bitsPerPixel, c.bits);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
          const std::uint32_t v = c.rows[std::size_t(y)][std::size_t(x)];
          const Pixel expected = c.bits == 24 ? Pixel(v) : colour(int(v));
          EXPECT_EQ(image.pixels.pixel(x, y), expected) << x << "," << y;
        }
      }
      // For 4 and 8 bits the count follows coloursUsed, so 8 rather than 16 or 256; the other
      // depths keep the case's count.
      EXPECT_EQ(image.colourCount, (c.bits == 4 || c.bits == 8) ? int(c.table.size()) : c.colourCount);
    }
  }
}

// With coloursUsed 0 at 8 bits, the count falls back to the depth's 256 and a full 256-entry table
// is read.
TEST(BmpLoader, ColourCountDefaultsByDepth) {
  BmpSpec spec{2, 1, 8, 0, std::vector<Rgb>(256), 0, packRows({{1, 2}}, 8)};
  auto decoded = BmpLoader::decode(makeBmp(spec));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().colourCount, 256);
  EXPECT_EQ(decoded.value().colourTable.size(), 256u);
}

TEST(BmpLoader, TopDownRowsStayInOrder) {
  // A negative height marks top-down rows; the pixels are set on the next line, after the spec is
  // built.
  BmpSpec spec{2, -2, 8, 0, kColours, 8, {}};
  spec.bits = packRows({{3, 4}, {1, 2}}, 8);  // stored top row first here
  auto decoded = BmpLoader::decode(makeBmp(spec));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // Here the first packed row, {3, 4}, ends up in row 1, the opposite of the bottom-up test above,
  // where rows[0] was compared with row 0.
  EXPECT_EQ(rowOf(decoded.value().pixels, 0), (std::vector<Pixel>{colour(1), colour(2)}));
  EXPECT_EQ(rowOf(decoded.value().pixels, 1), (std::vector<Pixel>{colour(3), colour(4)}));
}

// Index 1 picks the table's second entry, kColours[2], so colour(2). Index 200 lies past the two
// entries and comes out as pixel 0.
TEST(BmpLoader, IndexesPastTheTableShowBlack) {
  BmpSpec spec{2, 1, 8, 0, {kColours[1], kColours[2]}, 2, packRows({{1, 200}}, 8)};
  auto decoded = BmpLoader::decode(makeBmp(spec));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(rowOf(decoded.value().pixels, 0), (std::vector<Pixel>{colour(2), 0u}));
}

TEST(BmpLoader, RunLengthEightBitsWithJumpsAndLiterals) {
  const std::vector<std::uint8_t> rle = {
      0x03, 0x01, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00,  // bottom row
      0x00, 0x02, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00,              // jump two right, run
      0x06, 0x06, 0x00, 0x01,                                      // top row, end
  };
  // A 6 by 3 picture; the data for the bottom row lands in surface row 2. The two pixels skipped
  // by the jump keep colour(0).
  BmpSpec spec{6, 3, 8, DibHeader::kRle8, kColours, 8, rle};
  auto decoded = BmpLoader::decode(makeBmp(spec));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Surface& s = decoded.value().pixels;
  const Pixel c0 = colour(0), c1 = colour(1), c5 = colour(5), c6 = colour(6);
  EXPECT_EQ(rowOf(s, 0), (std::vector<Pixel>{c6, c6, c6, c6, c6, c6}));
  EXPECT_EQ(rowOf(s, 1), (std::vector<Pixel>{c0, c0, c5, c5, c5, c5}));
  EXPECT_EQ(rowOf(s, 2), (std::vector<Pixel>{c1, c1, c1, colour(2), colour(3), colour(4)}));
}

TEST(BmpLoader, RunLengthFourBitsAlternatesNibbles) {
  const std::vector<std::uint8_t> rle = {0x05, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x01};
  // One row of eight pixels. The expected row shows an encoded run alternating two indexes five
  // times, then a literal of 3, 4, 5.
  BmpSpec spec{8, 1, 4, DibHeader::kRle4, kColours, 8, rle};
  auto decoded = BmpLoader::decode(makeBmp(spec));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(rowOf(decoded.value().pixels, 0),
            (std::vector<Pixel>{colour(1), colour(2), colour(1), colour(2), colour(1), colour(3),
                                colour(4), colour(5)}));
}

TEST(BmpLoader, SixteenAndThirtyTwoBitsUseTheirMasks) {
  // 16 bits, 5-5-5 by default: full red, full green.
  BmpSpec s16{2, 1, 16, 0, {}, 0, {0x00, 0x7C, 0xE0, 0x03}};
  auto d16 = BmpLoader::decode(makeBmp(s16));
  ASSERT_TRUE(d16.ok()) << d16.error();
  EXPECT_EQ(rowOf(d16.value().pixels, 0), (std::vector<Pixel>{makePixel(255, 0, 0), makePixel(0, 255, 0)}));
  // 32 bits: blue, green, red, unused.
  BmpSpec s32{1, 1, 32, 0, {}, 0, {0x10, 0x20, 0x30, 0xFF}};
  auto d32 = BmpLoader::decode(makeBmp(s32));
  ASSERT_TRUE(d32.ok()) << d32.error();
  EXPECT_EQ(d32.value().pixels.pixel(0, 0), makePixel(0x30, 0x20, 0x10));
}

// Damaged and hostile bitmaps: each must give an error, never a crash or a read past the data.
TEST(BmpLoader, RejectsDamagedData) {
  // A 4 by 2 eight-bit bitmap that decodes. It is returned fresh on each call, so each case below
  // changes one thing and nothing leaks between cases.
  const auto valid = [] { return BmpSpec{4, 2, 8, 0, kColours, 8, packRows({{1, 2, 3, 4}, {4, 3, 2, 1}}, 8)}; };

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Thirteen bytes is under what the quick check needs; the last test shows that 13 bytes give
  // tooSmall.
  cases.push_back({"13 bytes", std::vector<std::uint8_t>(13, 'B')});
  cases.push_back({"no header", std::vector<std::uint8_t>(60, 0x0C)});
  {
    auto b = makeBmp(valid());
    // Cutting five bytes off the end leaves the last pixel row incomplete.
    b.resize(b.size() - 5);
    cases.push_back({"pixel rows cut short", b});
  }
  {
    auto spec = valid();
    spec.coloursUsed = 300;  // the table claims more than the file holds
    cases.push_back({"colour table past the end", makeBmp(spec)});
  }
  {
    auto spec = valid();
    // A count this large must be refused, not allowed to wrap a size computed from it.
    spec.coloursUsed = 0xFFFFFFFF;
    cases.push_back({"colour count overflows", makeBmp(spec)});
  }
  {
    auto spec = valid();
    // 100000 pixels wide, while the data holds only four pixels per row.
    spec.width = 100000;
    cases.push_back({"too wide", makeBmp(spec)});
  }
  {
    auto spec = valid();
    spec.width = 0x7FFFFFFF;
    // The width times the height is far past any int, so the product overflows.
    spec.height = 0x7FFFFFFF;
    cases.push_back({"size overflows", makeBmp(spec)});
  }
  {
    auto spec = valid();
    // A negative height is negated for top-down rows, and INT_MIN has no positive int counterpart.
    spec.height = INT_MIN;
    cases.push_back({"height cannot be negated", makeBmp(spec)});
  }
  {
    auto spec = valid();
    spec.width = 0;
    cases.push_back({"zero width", makeBmp(spec)});
  }
  {
    auto spec = valid();
    spec.bitsPerPixel = 7;
    cases.push_back({"odd depth", makeBmp(spec)});
  }
  {
    auto b = makeBmp(valid());
    b[14 + 12] = 2;  // planes
    cases.push_back({"two planes", b});
  }
  {
    auto spec = valid();
    spec.compression = DibHeader::kRle8;
    spec.bitsPerPixel = 24;
    // Run-length compression is declared for a depth it is not used with; the passing tests pair
    // RLE8 with 8 bits and RLE4 with 4.
    cases.push_back({"run-length at 24 bits", makeBmp(spec)});
  }
  {
    // A negative height with run-length data is refused, so run-length bitmaps decode only
    // bottom-up.
    auto b = makeBmp(BmpSpec{4, -1, 8, DibHeader::kRle8, kColours, 8, {0x00, 0x01}});
    cases.push_back({"run-length top down", b});
  }
  {
    auto b = makeBmp(valid());
    b.resize(14 + 40);  // headers only
    cases.push_back({"no colour table, no pixels", b});
  }
  // A few bytes that declare millions of pixels, in either form.
  cases.push_back({"three run-length bytes for 1024 by 13376 pixels",
                   makeBmp(BmpSpec{1024, 13376, 8, DibHeader::kRle8, kColours, 8, std::vector<std::uint8_t>(3, 0)})});
  {
    auto spec = valid();
    spec.width = 4096;
    // 4096 by 4097 is one row past 4096 by 4096, i.e. 16,781,312 against 16,777,216 pixels.
    spec.height = 4097;
    cases.push_back({"more pixels than any picture", makeBmp(spec)});
  }
  for (const auto& c : cases) {
    auto decoded = BmpLoader::decode(c.bytes);
    EXPECT_FALSE(decoded.ok()) << c.what;
    // The message is checked only when decoding failed, so a case that wrongly passes reports just
    // the expectation above.
    if (!decoded.ok()) {
      EXPECT_FALSE(decoded.error().empty()) << c.what;
    }
  }
}

// A damaged run-length bitmap draws what decodes before the damage and says what went wrong.
TEST(BmpLoader, DamagedRunLengthDataDrawsWhatDecodes) {
  // A 4-pixel-wide RLE8 bitmap over kColours, one row tall unless told otherwise.
  const auto rle = [](std::vector<std::uint8_t> bits, int height = 1) {
    return makeBmp(BmpSpec{4, height, 8, DibHeader::kRle8, kColours, 8, std::move(bits)});
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<Pixel> bottomRow;  // what the bottom row shows
  };
  const Pixel c0 = colour(0), c1 = colour(1), c2 = colour(2);
  // Each case must still decode. Its bottom row holds what decoded before the damage, and the
  // pixels never reached stay colour(0).
  const Case cases[] = {
      {"run in a row past the top", rle({0x04, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01}), {c1, c1, c1, c1}},
      {"jump past the picture", rle({0x01, 0x02, 0x00, 0x02, 0x10, 0x00, 0x00, 0x01}), {c2, c0, c0, c0}},
      {"jump cut short", rle({0x01, 0x01, 0x00, 0x02, 0x01}), {c1, c0, c0, c0}},
      {"literal cut short", rle({0x02, 0x01, 0x00, 0x04, 0x01, 0x02}), {c1, c1, c0, c0}},
      {"no end mark", rle({0x02, 0x01}), {c1, c1, c0, c0}},
      {"odd byte at the end", rle({0x03, 0x02, 0x00}), {c2, c2, c2, c0}},
  };
  for (const Case& c : cases) {
    auto decoded = BmpLoader::decode(c.bytes);
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error();
    EXPECT_NE(decoded.value().warning.find("run-length bitmap damaged"), std::string::npos) << c.what;
    EXPECT_EQ(rowOf(decoded.value().pixels, 0), c.bottomRow) << c.what;
  }
  // A whole one gives no warning.
  auto whole = BmpLoader::decode(rle({0x04, 0x01, 0x00, 0x01}));
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value().warning, "");
}

// A run longer than what is left of its row is drawn to the row's end, and the rows after it
// decode as their data says: the overhang costs neither the row nor the rest of the picture.
TEST(BmpLoader, RunsLongerThanTheirRowAreClippedAndTheRestDecodes) {
  const Pixel c0 = colour(0), c1 = colour(1), c2 = colour(2), c3 = colour(3), c4 = colour(4), c5 = colour(5);
  struct Case {
    const char* what;
    int bitsPerPixel;
    std::vector<std::uint8_t> bits;              // three rows of four, bottom row first
    std::vector<std::vector<Pixel>> rows;        // top row first, as drawn
  };
  const Case cases[] = {
      {"encoded run past the row's end",
       8,
       {0x02, 0x02, 0x05, 0x01, 0x00, 0x00,   // bottom: two of 2, then five of 1 (two fit)
        0x04, 0x03, 0x00, 0x00,               // middle: whole
        0x04, 0x04, 0x00, 0x01},              // top: whole, end of bitmap
       {{c4, c4, c4, c4}, {c3, c3, c3, c3}, {c2, c2, c1, c1}}},
      {"run far longer than the picture",
       8,
       {0xFF, 0x05, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x01},
       {{c2, c2, c0, c0}, {c1, c0, c0, c0}, {c5, c5, c5, c5}}},
      {"literal run past the row's end, padded",
       8,
       {0x01, 0x03, 0x00, 0x05, 1, 2, 3, 4, 5, 0x00, 0x00, 0x00,  // bottom: 3, then 1 2 3 of 1..5
        0x00, 0x03, 2, 2, 2, 0x00, 0x00, 0x00,                    // middle: literal of three
        0x04, 0x05, 0x00, 0x01},
       {{c5, c5, c5, c5}, {c2, c2, c2, c0}, {c3, c1, c2, c3}}},
      {"further runs after the row is full are dropped",
       8,
       {0x04, 0x01, 0x02, 0x02, 0x00, 0x03, 4, 4, 4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03, 0x00, 0x01},
       {{c3, c3, c3, c0}, {c0, c0, c0, c0}, {c1, c1, c1, c1}}},
      {"four-bit run past the row's end",
       4,
       {0x06, 0x12, 0x00, 0x00, 0x00, 0x00, 0x04, 0x34, 0x00, 0x01},
       {{c3, c4, c3, c4}, {c0, c0, c0, c0}, {c1, c2, c1, c2}}},
  };
  for (const Case& c : cases) {
    // The compression follows the depth: RLE8 at 8 bits, RLE4 otherwise.
    const auto bytes = makeBmp(BmpSpec{4, 3, c.bitsPerPixel, c.bitsPerPixel == 8 ? DibHeader::kRle8 : DibHeader::kRle4,
                                       kColours, 8, c.bits});
    auto decoded = BmpLoader::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error();
    // Unlike the damaged cases above, clipping an overlong run raises no warning.
    EXPECT_EQ(decoded.value().warning, "") << c.what;
    for (int y = 0; y < 3; ++y) EXPECT_EQ(rowOf(decoded.value().pixels, y), c.rows[std::size_t(y)]) << c.what << ", row " << y;
  }
}

// Fourteen zero bytes after "BM" pass, so the check reads only the start of the data, not whether
// a picture follows.
TEST(BmpLoader, QuickCheckTellsTooSmallFromHeaderNotFound) {
  EXPECT_EQ(DibHeader::check(std::vector<std::uint8_t>(13, 0)), DibHeader::Check::tooSmall);
  std::vector<std::uint8_t> bm(14, 0);
  bm[0] = 'B', bm[1] = 'M';
  EXPECT_EQ(DibHeader::check(bm), DibHeader::Check::ok);
  std::vector<std::uint8_t> bare(14, 0);
  bare[0] = 40;
  EXPECT_EQ(DibHeader::check(bare), DibHeader::Check::ok);
  bare[0] = 108;  // a longer header needs the file header in front
  EXPECT_EQ(DibHeader::check(bare), DibHeader::Check::headerNotFound);
}

// The decoder is chosen by the leading bytes alone: "dib" for makeBmp output and "jpg" for the
// bytes labelled jpeg. Twenty 'x' bytes match no decoder, and decoding them fails.
TEST(ImageDecoder, FindsTheDecoderByTheFirstBytes) {
  const auto bmp = makeBmp(BmpSpec{1, 1, 24, 0, {}, 0, {1, 2, 3, 0}});
  ASSERT_NE(ImageDecoder::find(bmp), nullptr);
  EXPECT_STREQ(ImageDecoder::find(bmp)->name, "dib");
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  EXPECT_STREQ(ImageDecoder::find(jpeg)->name, "jpg");
  EXPECT_EQ(ImageDecoder::find(std::vector<std::uint8_t>(20, 'x')), nullptr);
  EXPECT_FALSE(ImageDecoder::decode(std::vector<std::uint8_t>(20, 'x')).ok());
}

}  // namespace
}  // namespace gfx
