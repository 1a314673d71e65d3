// Image, font and palette values: how files become images, the checks and messages of masks
// and kivDrawImage, and the text form of fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/drawing/ContextHolder.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/images/DibImage.h"
#include "framework/graphics/images/DibWriter.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/graphics/drawing/PaletteValue.h"
#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "tests/graphics/TestPictures.h"

namespace {

using gfx::makePixel;

// Records every error and lets the operation go on, so neutral results can be checked.
struct ErrorLog {
  std::vector<std::string> messages;
  // Any handled error only adds its message and returns 0. The messages field is declared first,
  // so it exists before the handler and is destroyed after it.
  ScopedErrorHandler handler{[this](const char* m) {
    messages.emplace_back(m);
    return 0;
  }};
};

Value bufferOf(const std::vector<std::uint8_t>& bytes) { return bufferFromBytes(bytes.data(), bytes.size()); }

// Builds a w by h 24-bit bitmap filled with one colour, optionally without its file header, and
// loads it as a "bmp" file.
Value bitmap(int w, int h, gfx::Pixel colour, bool fileHeader = true) {
  std::vector<std::vector<std::uint32_t>> rows(std::size_t(h), std::vector<std::uint32_t>(std::size_t(w), colour));
  return makeImageFromBytes(bufferOf(gfx::test::makeBmp({w, h, 24, 0, {}, 0, gfx::test::packRows(rows, 24), fileHeader})), "bmp");
}

TEST(ImageValues, BitmapsLoadWithAndWithoutTheFileHeader) {
  ErrorLog log;
  for (const bool fileHeader : {true, false}) {
    Value image = bitmap(5, 3, 0x123456, fileHeader);
    ASSERT_EQ(image.type(), KIV_IMAGE_TYPE);
    auto* dib = static_cast<kivDIBImageObject*>(asImage(image));
    EXPECT_EQ(dib->width(), 5);
    EXPECT_EQ(dib->height(), 3);
    // A 24-bit bitmap has no colour table, so it reports no colours.
    EXPECT_EQ(dib->colourCount(), 0);
    EXPECT_EQ(stringView(kivImageKind(image)), "dib");
    // Its bits are the bitmap without the file header.
    Value bits = dib->bits();
    ASSERT_EQ(bits.type(), KIV_BUFFER_TYPE);
    // The first byte of the bits is the info header's size field, 40, which shows the 14-byte file
    // header has been stripped.
    EXPECT_EQ(bits.as<kivBufferObject>()->bytes()[0], 40);
  }
  EXPECT_TRUE(log.messages.empty());
}

// A run-length picture damaged part way draws what decoded, and the warning names the picture.
TEST(ImageValues, ADamagedRunLengthPictureDrawsInPartAndIsNamed) {
  ErrorLog log;
  const std::vector<gfx::Rgb> colours = {{0, 0, 0}, {255, 0, 0}};
  // Two red pixels, then a jump past the picture, and no end mark.
  Value image = makeImageFromBytes(
      bufferOf(gfx::test::makeBmp({4, 1, 8, 1, colours, 2, {0x02, 0x01, 0x00, 0x02, 0x09, 0x00}, true})), "rle");
  ASSERT_EQ(image.type(), KIV_IMAGE_TYPE);
  // The name must be set before pixels() is called, because the warning that names the file is
  // written while the pixels are produced.
  asImage(image)->setFileName("/disc/logo.rle");
  ::testing::internal::CaptureStderr();
  const gfx::Surface* pixels = asImage(image)->pixels();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->pixel(1, 0), makePixel(255, 0, 0));
  EXPECT_EQ(pixels->pixel(2, 0), makePixel(0, 0, 0));
  // rfind with a start of 0 only finds a match at position 0, so this checks that the captured
  // text begins with the warning.
  EXPECT_EQ(said.rfind("warning: /disc/logo.rle is drawn only in part: run-length bitmap damaged", 0), 0u) << said;
  // The damage is reported as a warning on standard error and never goes through the error
  // handler.
  EXPECT_TRUE(log.messages.empty());
}

TEST(ImageValues, ValidationMessages) {
  ErrorLog log;
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* extension;
    const char* message;
  };
  const auto progressive = gfx::test::makeJpeg(gfx::test::makePattern(8, 8, 0), 80, true);
  const Case cases[] = {
      {std::vector<std::uint8_t>(13, 'B'), "bmp", "kivDIBImageObject::validate: DIB data buffer size too small."},
      {std::vector<std::uint8_t>(64, 7), "dib", "kivDIBImageObject::validate: DIB header not found."},
      {progressive, "jpg", "Invalid JPEG file"},
      {{0x00, 0x01, 0x02}, "jpg", "Invalid JPEG file"},
  };
  for (const auto& c : cases) {
    log.messages.clear();
    // Each bad input gives nil and exactly one handler message; the log is cleared before each
    // case so messages cannot carry over.
    EXPECT_TRUE(makeImageFromBytes(bufferOf(c.bytes), c.extension).isNil()) << c.message;
    EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
  }
  // An unknown extension also gives nil; no message is checked for it.
  EXPECT_TRUE(makeImageFromBytes(bufferOf(std::vector<std::uint8_t>(64)), "wav").isNil());
}

TEST(ImageValues, JpegReadsItsSizeAndDrawsDecoded) {
  ErrorLog log;
  const auto bytes = gfx::test::makeJpeg(gfx::test::makePattern(20, 10, 1), 90);
  // The extension is matched whatever its case.
  Value image = makeImageFromBytes(bufferOf(bytes), "JPG");
  ASSERT_EQ(image.type(), KIV_IMAGE_TYPE);
  EXPECT_EQ(asImage(image)->width(), 20);
  EXPECT_EQ(asImage(image)->height(), 10);
  EXPECT_TRUE(kivImagePalette(image).isNil());
  Value target = makeContextImage(gfx::Surface::create(30, 30, makePixel(1, 2, 3)), kivNil);
  // Zero source width and height draw the whole 20x10 picture at (5,5), which covers x 5 to 24.
  // (10,10) is therefore inside it and (25,10) is the first column past its right edge.
  EXPECT_EQ(kivDrawImage(target, 5, 5, image, 0, 0, 0, 0), 1);
  const gfx::Surface& s = static_cast<kivContextImageObject*>(asImage(target))->surface();
  EXPECT_NE(s.pixel(10, 10), makePixel(1, 2, 3));
  EXPECT_EQ(s.pixel(25, 10), makePixel(1, 2, 3));  // only the picture's own width
  EXPECT_TRUE(log.messages.empty());
}

TEST(ImageValues, MasksMustBeContextOrBitmapImages) {
  ErrorLog log;
  Value image = bitmap(4, 4, 0xFF0000);
  Value mask = bitmap(4, 4, 0x000000);
  Value jpeg = makeImageFromBytes(bufferOf(gfx::test::makeJpeg(gfx::test::makePattern(4, 4, 0), 80)), "jpg");
  ASSERT_FALSE(jpeg.isNil());
  // Setting a mask returns the one it replaces, which is nil the first time.
  EXPECT_TRUE(kivSetImageMask(image, mask).isNil());
  EXPECT_TRUE(valueEquals(kivSetImageMask(image, kivNil), mask));  // hands back the old one
  // Setting a JPEG as the mask is refused with one message, and the nil mask set on the line
  // before stays in place.
  EXPECT_TRUE(kivSetImageMask(image, jpeg).isNil());
  EXPECT_EQ(log.messages, std::vector<std::string>{"Mask image must be of type 'context' or 'dib'"});
  EXPECT_TRUE(asImage(image)->mask().isNil());

  // A mask of the wrong kind that got there anyway is caught when drawing.
  log.messages.clear();
  // setMask skips the type check, so the bad mask is only caught by kivDrawImage.
  asImage(image)->setMask(jpeg);
  Value target = makeContextImage(gfx::Surface::create(4, 4), kivNil);
  kivDrawImage(target, 0, 0, image, 0, 0, 0, 0);
  EXPECT_EQ(log.messages, std::vector<std::string>{
                              "kivDIBImageObject::renderIntoContext: Mask image must be of type 'context' or 'dib'."});
  log.messages.clear();
  // After conversion to a context image the draw path is different, and so is its message, which
  // also accepts 'pic'.
  Value context = toContextImage(bitmap(4, 4, 0xFF0000));
  asImage(context)->setMask(jpeg);
  kivDrawImage(target, 0, 0, context, 0, 0, 0, 0);
  EXPECT_EQ(log.messages, std::vector<std::string>{
                              "kivContextImageObject::renderIntoContext: Mask image must be of type 'context', 'dib' or 'pic'."});
}

TEST(ImageValues, MaskedBitmapDrawsOnlyWhereTheMaskIsBlack) {
  ErrorLog log;
  Value image = bitmap(2, 1, 0xFF0000);
  std::vector<std::vector<std::uint32_t>> maskRows = {{0x000000, 0xFFFFFF}};
  Value mask = makeImageFromBytes(bufferOf(gfx::test::makeBmp({2, 1, 24, 0, {}, 0, gfx::test::packRows(maskRows, 24)})), "bmp");
  // The mask has one black and one white pixel. The image shows only through the black one, and
  // the target keeps its own colour under the white one.
  kivSetImageMask(image, mask);
  Value target = makeContextImage(gfx::Surface::create(2, 1, makePixel(0, 0, 9)), kivNil);
  kivDrawImage(target, 0, 0, image, 0, 0, 0, 0);
  const gfx::Surface& s = static_cast<kivContextImageObject*>(asImage(target))->surface();
  EXPECT_EQ(s.pixel(0, 0), makePixel(255, 0, 0));
  EXPECT_EQ(s.pixel(1, 0), makePixel(0, 0, 9));
  EXPECT_TRUE(log.messages.empty());
}

TEST(ImageValues, DrawImageChecksItsArguments) {
  ErrorLog log;
  Value image = bitmap(3, 3, 0x00FF00);
  Value holder = makeContextHolder(gfx::Surface::create(8, 8));
  struct Case {
    Value target;
    Value source;
    const char* message;
  };
  // Each case is refused with its own message: a bitmap image as the target, an integer as the
  // target, and a string as the source.
  const Case cases[] = {
      {bitmap(4, 4, 0), image, "kivDrawImage: context sub-type must be 'context'."},
      {makeInt(3), image, "kivDrawImage: context type must be KIV_CONTEXT_TYPE or KIV_IMAGE_TYPE."},
      {holder, makeString("picture"), "kivDrawImage: imgSrc type must be KIV_CONTEXT_TYPE or KIV_IMAGE_TYPE."},
  };
  for (const auto& c : cases) {
    log.messages.clear();
    EXPECT_EQ(kivDrawImage(c.target, 0, 0, c.source, 0, 0, 0, 0), 0);
    EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
  }
  // A holder copies plainly, a width larger than the image draws only the image.
  log.messages.clear();
  // The 3x3 image at (2,2) covers 2 to 4 on each axis. The 6x6 request is cut to the image, so
  // (5,4) keeps the surface's initial zero.
  EXPECT_EQ(kivDrawImage(holder, 2, 2, image, 0, 0, 6, 6), 1);
  gfx::Surface& s = asContextHolder(holder)->surface();
  EXPECT_EQ(s.pixel(4, 4), makePixel(0, 255, 0));
  EXPECT_EQ(s.pixel(5, 4), 0u);
  Value other = makeContextHolder(gfx::Surface::create(8, 8));
  // A holder can also be the source. Its 3x3 area from (2,2) lands at (0,0), so other's (2,2)
  // takes holder's green (4,4).
  EXPECT_EQ(kivDrawImage(other, 0, 0, holder, 2, 2, 3, 3), 1);
  EXPECT_EQ(asContextHolder(other)->surface().pixel(2, 2), makePixel(0, 255, 0));
  EXPECT_TRUE(log.messages.empty());
}

TEST(ImageValues, BitmapPaletteComesFromTheColourTable) {
  std::vector<gfx::Rgb> table(256);
  for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i), 0, 0};
  Value image = makeImageFromBytes(bufferOf(gfx::test::makeBmp({1, 1, 8, 0, table, 0, {20, 0, 0, 0}})), "dib");
  Value palette = kivImagePalette(image);
  ASSERT_NE(asPalette(palette), nullptr);
  // Pixel value 20 picks table entry 20, which holds (20,0,0).
  EXPECT_EQ(asPalette(palette)->palette()[20].rgb(), (gfx::Rgb{20, 0, 0}));
  // Entry 0 equals the system default palette's entry 0.
  EXPECT_EQ(asPalette(palette)->palette()[0], gfx::Palette::systemDefault()[0]);
  // The palette is created once, so a second call returns the same value.
  EXPECT_TRUE(valueEquals(kivImagePalette(image), palette));  // made once and kept
}

TEST(ImageValues, BitsLayoutFollowsTheFrameworksRules) {
  // Colour counts below 2 become a 256-entry table.
  auto eight = gfx::DibWriter::make(5, 2, 8, 1);  // below 2 colours: 256
  ASSERT_TRUE(eight.ok());
  // Rows hold the width rounded up to 8 pixels. At 8 bits that is 8 bytes a row; the size is 40
  // header bytes + 256 * 4 table bytes + 8 * 2 pixel bytes.
  EXPECT_EQ(eight.value().size(), 40u + 256 * 4 + 8 * 2);
  EXPECT_EQ(eight.value()[40 + 255 * 4], 0xFF);  // the last entry is white
  auto twentyFour = gfx::DibWriter::make(5, 2, 24);
  // At 24 bits there is no table, and each row is 8 pixels of 3 bytes.
  EXPECT_EQ(twentyFour.value().size(), 40u + 8 * 2 * 3);
  auto four = gfx::DibWriter::make(5, 2, 4);
  ASSERT_FALSE(four.ok());
  EXPECT_EQ(four.error(), "Unsupported bits per pixel: 4");
  Value context = makeContextImage(gfx::test::makePattern(3, 2, 0), kivNil);
  Value bits = asImage(context)->bits();
  ASSERT_EQ(bits.type(), KIV_BUFFER_TYPE);
  const unsigned char* b = bits.as<kivBufferObject>()->bytes();
  // Bottom row first: the bottom left pixel of the pattern (blue, green, red).
  const gfx::Pixel p = static_cast<kivContextImageObject*>(asImage(context))->surface().pixel(0, 1);
  // With no colour table the pixel data starts at byte 40, with the bottom row first and blue,
  // green and red in that order.
  EXPECT_EQ(b[40], gfx::pixelBlue(p));
  EXPECT_EQ(b[42], gfx::pixelRed(p));
}

TEST(FontValues, PrintAndAccessors) {
  Value arial = kivFont(makeString("Arial"), 8, 2);
  EXPECT_EQ(stringView(valueToText(arial, false)), "(font \"Arial\" 8 2)");
  // The default font prints as a stock name rather than a family and size.
  EXPECT_EQ(stringView(valueToText(kivDefaultFont(), false)), "(font ANSI_VAR_FONT)");
  EXPECT_EQ(stringView(fontName(arial)), "Arial");
  EXPECT_EQ(fontSize(arial), 8);
  EXPECT_EQ(fontStyle(arial), 2);
  EXPECT_TRUE(fontName(kivDefaultFont()).isNil());
  // A value that is not a font gives size 0.
  EXPECT_EQ(fontSize(makeInt(3)), 0);
}

TEST(FontValues, SameSpecSeparateFacesAndPointSizes) {
  Value a = kivFont(makeString("Arial"), 8, 2);
  Value b = kivFont(makeString("Arial"), 8, 2);
  // Fonts made from the same name, size and style are still separate values.
  EXPECT_FALSE(valueEquals(a, b));
  // The face is not created until face() is first called.
  EXPECT_FALSE(asFont(a)->hasFace());
  gfx::FontFace* fa = asFont(a)->face();
  gfx::FontFace* fb = asFont(b)->face();
  ASSERT_NE(fa, nullptr);
  EXPECT_NE(fa, fb);
  // 96 * 8 / 72 = 10.67, truncated to 10 pixels; style 2 gives bold without italic.
  EXPECT_EQ(fa->request().emPixels, 10);  // 8 points at 96 pixels an inch
  EXPECT_TRUE(fa->request().bold);
  EXPECT_FALSE(fa->request().italic);
}

}  // namespace
