// discbuild's screen passes on small disc sources written by the tests: resources copied or
// compiled, pictures drawn from SVG in every look and format, sounds made, the same bytes every
// time, and each kind of mistake named with its file (and line) with no disc left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "framework/graphics/images/BmpLoader.h"
#include "framework/graphics/images/JpegLoader.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "platform/core/audio/WaveFile.h"
#include "tools/discbuild/BitmapFile.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ScreenPasses.h"

namespace fs = std::filesystem;

namespace {

// A picture of two flat colours, a square of `fill` on `ground`, whose "hover" look turns the
// square amber: a source for every look of a button.
constexpr const char* kButtonSvg = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" class="normal" width="20" height="10">
  <style>.face { fill: #204080; } .hover .face { fill: #e0a020; }</style>
  <rect width="20" height="10" fill="#101010"/>
  <rect class="face" x="5" y="2" width="10" height="6"/>
</svg>
)svg";

// A picture with thousands of colours, for the colour reduction of ".rle" pictures.
constexpr const char* kGradientSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#102030"/><stop offset="1" stop-color="#f0c060"/></linearGradient>
  <linearGradient id="v" x2="0" y2="1"><stop offset="0" stop-color="#ff0000" stop-opacity="0.6"/><stop offset="1" stop-color="#0000ff" stop-opacity="0.6"/></linearGradient></defs>
  <rect width="64" height="48" fill="url(#g)"/><rect width="64" height="48" fill="url(#v)"/>
</svg>
)svg";

// Each test gets a tree named by process and test, with two screens, their art, a note and a
// sounds table; the destructor removes it.
class ScreenBuild : public ::testing::Test {
 protected:
  ScreenBuild() {
    root_ = fs::temp_directory_path() / ("orvell-screens-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // Every name here must be made by the build: back.bmp from art/back.svg, both button looks
    // from art/button.svg, click.wav from sounds.tbl, next.frm among the screens.
    write("src/screens/start.frm", R"(; the start
(form ("Name" "start.frm") ("Background Image" "back.bmp")
  ("Resource Table" (table
    ("Go" (control ("Class" "kivButton") ("Hot Spot" (rect 0 0 20 10))
      ("Button Image" "button.bmp") ("Rollover Image" "button-hover.bmp")
      ("Click Sound" "click.wav") ("Target Form" "next.frm")))
    ("Control List" (list (reference "Go"))))))
)");
    // The picture form puts logo.rle below pics, drawn from art/pics/logo.svg; photo.jpg comes
    // from the gradient, and the file form names a note among the screens.
    write("src/screens/next.frm", R"((form ("Name" "next.frm") ("Logo" (image "pics/logo.rle")) ("Photo" "photo.jpg")
  ("Notes" (textfile "notes/first.rtf")))
)");
    write("src/screens/notes/first.rtf", "{\\b Notes} copied as they are\\par");
    write("src/art/button.svg", kButtonSvg);
    write("src/art/back.svg", kButtonSvg);
    write("src/art/pics/logo.svg", kGradientSvg);
    write("src/art/photo.svg", kGradientSvg);
    // click.wav is synthesised and then given an effect; tone.wav is only a part, used by
    // mixed.wav, whose sox arguments read it as %in:tone.wav and write %out.
    write("src/sounds/sounds.tbl", R"((list
  (table ("File" "click.wav") ("Synth" (list "synth" "0.05" "sine" "880")) ("Effects" (list "gain" "-6")))
  (table ("File" "tone.wav") ("Part" true) ("Synth" (list "synth" "0.1" "sine" "440")))
  (table ("File" "mixed.wav") ("Sox" (list "%in:tone.wav" "%out" "reverse"))))
)");
  }
  ~ScreenBuild() override { fs::remove_all(root_); }

  void write(const std::string& relative, const std::string& text) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Returns the bytes as a string; a file that cannot be opened reads as empty.
  std::string read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Builds src into disc; the messages when it fails.
  std::vector<std::string> build() {
    // Only the screen passes are added, so no catalogue is needed.
    DiscBuildOptions options;
    options.source = (root_ / "src").string();
    options.output = (root_ / "disc").string();
    options.progress = false;
    DiscBuild b(options);
    addScreenPasses(b);
    if (b.run()) return {};
    return b.status().messages();
  }

  gfx::DecodedImage picture(const std::string& relative) const {
    const std::string bytes = read(relative);
    // The BMP loader reads the .rle pictures too; a failure is noted and an empty image returned
    // so the test goes on.
    auto decoded = gfx::BmpLoader::decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(decoded.ok()) << relative << ": " << (decoded.ok() ? "" : decoded.error());
    return decoded.ok() ? std::move(decoded).value() : gfx::DecodedImage{};
  }

  fs::path root_;
};

TEST_F(ScreenBuild, ResourcesPicturesAndSoundsArrive) {
  // A picture no resource names, which the settings ask for.
  write("src/disc.ini", "[Disc]\nPictures=logo.rle, pics/logo.rle\n");
  // Two logo.rle pictures in different places come from different sources: the top one from
  // art/logo.svg, 20 wide, the one below pics from the 64-wide gradient.
  write("src/art/logo.svg", kButtonSvg);
  ASSERT_EQ(build(), std::vector<std::string>{});
  EXPECT_EQ(picture("disc/logo.rle").width(), 20);
  // Text resources and other screen files as written.
  EXPECT_EQ(read("disc/start.frm"), read("src/screens/start.frm"));
  // Without compiled resources, screens and notes are copied byte for byte.
  EXPECT_EQ(read("disc/notes/first.rtf"), read("src/screens/notes/first.rtf"));

  // A button's looks from one source: few colours, so an 8-bit bitmap with its colour table.
  const gfx::DecodedImage normal = picture("disc/button.bmp");
  const gfx::DecodedImage hover = picture("disc/button-hover.bmp");
  EXPECT_EQ(normal.width(), 20);
  EXPECT_EQ(normal.height(), 10);
  EXPECT_EQ(normal.bitsPerPixel, 8);
  // Pixel (10, 5) lies inside the face, x 5 to 14 and y 2 to 7: #204080 normally, amber when
  // hovered; (1, 1) is ground and keeps #101010 in the hover look. kRgbMask keeps only the colour
  // bits.
  EXPECT_EQ(normal.pixels.pixel(10, 5) & gfx::kRgbMask, gfx::makePixel(0x20, 0x40, 0x80));
  EXPECT_EQ(hover.pixels.pixel(10, 5) & gfx::kRgbMask, gfx::makePixel(0xE0, 0xA0, 0x20));
  EXPECT_EQ(hover.pixels.pixel(1, 1) & gfx::kRgbMask, gfx::makePixel(0x10, 0x10, 0x10));

  // Named through the picture form, below a directory, run-length compressed in 256 colours.
  const std::string rle = read("disc/pics/logo.rle");
  // A BMP's file and info headers take 14 + 40 = 54 bytes; byte 30, at 14 + 16, is the low byte of
  // the compression field.
  ASSERT_GT(rle.size(), 54u);
  EXPECT_EQ(rle[30], 1);  // BI_RLE8
  const gfx::DecodedImage logo = picture("disc/pics/logo.rle");
  EXPECT_EQ(logo.width(), 64);
  // The gradient has thousands of colours, so at most 256 of them are kept in the colour table.
  EXPECT_LE(logo.colourTable.size(), 256u);

  const std::string jpeg = read("disc/photo.jpg");
  // photo.jpg keeps the JPEG format its name asks for and the drawing's 64-pixel width.
  auto photo = gfx::JpegLoader::decode({reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()});
  ASSERT_TRUE(photo.ok());
  EXPECT_EQ(photo.value().width(), 64);

  // Sounds: plain PCM with nothing but the format and the samples; parts are not kept.
  for (const char* name : {"disc/click.wav", "disc/mixed.wav"}) {
    const std::string wave = read(name);
    // A data offset of 44 is the 12-byte RIFF header, a 24-byte fmt chunk and the 8-byte data
    // chunk header, nothing between. Click's 0.05 s at 22050 Hz in 16-bit samples is at least 2205
    // bytes, over the 2000 asked for.
    auto header = platform::readWaveHeader({reinterpret_cast<const std::uint8_t*>(wave.data()), wave.size()});
    ASSERT_TRUE(header.ok()) << name;
    EXPECT_EQ(header->dataOffset, 44u) << name;
    EXPECT_EQ(header->sampleRate, 22050u);
    EXPECT_EQ(header->bitsPerSample, 16);
    EXPECT_GT(header->dataBytes, 2000u) << name;
  }
  // tone.wav is a part, so it is not on the disc, and neither is the build's scratch directory.
  EXPECT_FALSE(fs::exists(root_ / "disc/tone.wav"));
  EXPECT_FALSE(fs::exists(root_ / "disc/.sound-parts"));
}

TEST_F(ScreenBuild, TheSameSourcesGiveTheSameBytes) {
  ASSERT_EQ(build(), std::vector<std::string>{});
  std::map<std::string, std::string> first;
  // Every regular file of the first disc but .discbuild, keyed by its path from root_ so read()
  // fetches the same name after the second build.
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "disc"))
    if (entry.is_regular_file() && entry.path().filename() != ".discbuild")
      first[fs::relative(entry.path(), root_).string()] = read(fs::relative(entry.path(), root_).string());
  ASSERT_EQ(build(), std::vector<std::string>{});
  for (const auto& [name, bytes] : first) EXPECT_EQ(read(name), bytes) << name;
  // The sources name ten files; at least nine keeps the comparison from passing on a nearly empty
  // disc.
  EXPECT_GE(first.size(), 9u);
}

TEST_F(ScreenBuild, CompiledResourcesAndTheNamesThatLeadToThem) {
  // With compiled resources a screen is written as .kiv instead of its source.
  write("src/disc.ini", "[Disc]\nUseCompiledResources=true\n");
  ASSERT_EQ(build(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(root_ / "disc/start.frm"));
  const std::string bytes = read("disc/start.kiv");
  const Value form = decodeFromBytes(bytes.data(), bytes.size());
  ASSERT_EQ(form.type(), KIV_FORM_TYPE);
  const Value table = valueFactories().form.properties(form);
  const Value resources = asTable(table)->get("Resource Table");
  const Value button = asTable(resources)->get("Go");
  const Value properties = valueFactories().control.properties(button);
  // A screen's name becomes the compiled one, next.frm to next.kiv, while a picture's name stays.
  EXPECT_EQ(stringView(asTable(properties)->get("Target Form")), "next.kiv");
  EXPECT_EQ(stringView(asTable(properties)->get("Button Image")), "button.bmp");
  // The file form's text is inside the compiled resource.
  const std::string next = read("disc/next.kiv");
  // The file form's note text is carried inside next.kiv.
  EXPECT_NE(next.find("copied as they are"), std::string::npos);

  write("src/disc.ini", "[Disc]\nUseCompiledResources=perhaps\n");
  // A setting that is not true or false, or a sound list naming a non-sound, stops the build with
  // a message naming disc.ini but no line.
  EXPECT_EQ(build(), std::vector<std::string>{"disc.ini: UseCompiledResources must be true or false, not \"perhaps\""});
  write("src/disc.ini", "[Disc]\nSounds=click.wav notes.txt\n");
  EXPECT_EQ(build(), std::vector<std::string>{"disc.ini: Sounds names \"notes.txt\", which is not a sound file"});
}

TEST_F(ScreenBuild, MistakesAreNamedAndNoDiscIsMade) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"src/screens/next.frm", "(form\n  (\"Name\" \"next.frm\")\n  (\"Colour\" grey))",
       "screens/next.frm:3: Undefined constant: 'grey' while parsing grey))"},
      {"src/screens/next.frm", "(form (\"Picture\" \"missing.bmp\"))",
       "screens/next.frm:1: names the picture \"missing.bmp\", but there is no art/missing.svg to draw it from"},
      {"src/screens/next.frm", "(form (\"Picture\" \"../outside.bmp\"))",
       "screens/next.frm:1: names \"../outside.bmp\", which cannot be a file on the disc"},
      {"src/screens/next.frm", "(form (\"Target Form\" \"elsewhere.frm\"))",
       "screens/next.frm:1: names \"elsewhere.frm\", which is not among the screens"},
      {"src/screens/next.frm", "(form (\"Sound\" \"silence.wav\"))",
       "screens/next.frm:1: names the sound \"silence.wav\", which sounds/sounds.tbl does not make"},
      {"src/screens/next.frm", "(form (\"Sound\" \"tone.wav\"))",
       "screens/next.frm:1: names the sound \"tone.wav\", which sounds/sounds.tbl makes only as a part"},
      {"src/art/photo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>",
       "art/photo.svg: needs its width and height in pixels on the svg element"},
      // What the program's reader would pass over, or build as something plainer than written.
      {"src/screens/next.frm", "(form\n  (\"Name\" \"next.frm)\n  (\"History Text\" \"Next\"))",
       "screens/next.frm:3: Text after the value of a table entry (a closing quote or parenthesis missing before it?): "
       "History Text\" \"Next\"))"},
      {"src/screens/next.frm", "(form\n  (\"Name\" \"next.frm\"\n  (\"History Text\" \"Next\"))",
       "screens/next.frm:3: Text after the value of a table entry (a closing quote or parenthesis missing before it?): "
       "(\"History Text\" \"Next\"))"},
      {"src/screens/next.frm", "(form (\"Name\" \"next.frm\")))\n; the end\n",
       "screens/next.frm:1: Text after the resource's value (a parenthesis too many?): )\\n; the end\\n"},
      {"src/screens/next.frm", "(form ( (\"Name\" \"next.frm\")))",
       "screens/next.frm:1: A \"(\" must be followed by a word: (\"Name\" \"next.frm\")))"},
      {"src/screens/next.frm", "(form (\"Resource Table\" (table\n  (\"Go\" (control (\"Class\" \"kivButon\")\n    (\"Hot Spot\" (rect 0 0 20 10)))))))",
       "screens/next.frm:2: unknown control class \"kivButon\""},
      {"src/screens/next.frm", "(form (\"Class\" \"ArticleFrom\"))", "screens/next.frm:1: unknown form class \"ArticleFrom\""},
      {"src/screens/next.frm", "(form (\"Resource Table\" (table (\"Go\" (control (\"Hot Spot\" (rect 0 0 20 10)))))))",
       "screens/next.frm:1: a control must name its \"Class\""},
      {"src/screens/next.frm", "(form (\"Resource Table\" (table\n  (\"Go\" (control (\"Class\" \"kivButton\")\n    (\"Hot Spot\" \"0 0 20 10\"))))))",
       "screens/next.frm:3: \"Hot Spot\" must be a rectangle, (rect LEFT TOP WIDTH HEIGHT), not \"0 0 20 10\""},
      {"src/screens/next.frm", "(form\n  (\"Background Image\" \"back.svg\"))",
       "screens/next.frm:2: \"Background Image\" must name a picture (.bmp, .dib, .rle or .jpg), not \"back.svg\""},
      {"src/screens/next.frm", "(form\n  (\"Include In History\" \"yes\"))",
       "screens/next.frm:2: \"Include In History\" must be true or false, not \"yes\""},
      {"src/sounds/sounds.tbl", "(list\n  (table (\"File\" \"click.wav\") (\"Sinth\" (list \"synth\"))))",
       "sounds/sounds.tbl:2: unknown field \"Sinth\""},
      {"src/sounds/sounds.tbl", "(list (table (\"File\" \"click.wav\") (\"Synth\" (list \"synth\" \"0.1\" \"nonsense\"))))",
       "sounds/sounds.tbl:1: click.wav: sox failed with status 1"},
  };
  // Each case starts from the fixture's sources, changes one file, checks the first message and
  // that no disc was made, then restores the file.
  for (const Case& c : cases) {
    const std::string before = read(c.file);
    write(c.file, c.text);
    const auto messages = build();
    ASSERT_FALSE(messages.empty()) << c.file << ": " << c.text;
    EXPECT_EQ(messages.front(), c.message);
    EXPECT_FALSE(fs::exists(root_ / "disc"));
    write(c.file, before);
  }
  // With every file restored the sources build again, so no case left a change behind.
  EXPECT_EQ(build(), std::vector<std::string>{});
}

// With the program's class declarations, a control's key its class does not declare is refused,
// with the declared key nearest to it; a key of another control class is no excuse.
TEST_F(ScreenBuild, ControlKeysAreCheckedAgainstTheDeclaredClasses) {
  // Tab-separated: the kind, the class, then each property its controls may have; the # line is
  // passed over, and a form line names a class without keys.
  write("classes.txt",
        "# declarations\n"
        "control\tkivButton\tClass\tIdentifier\tHot Spot\tButton Image\tRollover Image\tClick Sound\tTarget Form\n"
        "control\tCheckBox\tClass\tIdentifier\tHot Spot\tSelected Image\n"
        "form\tArticleForm\n");
  // Builds like build() but reads the class declarations from `classes`.
  const auto buildWithClasses = [this](const std::string& classes) {
    DiscBuildOptions options;
    options.source = (root_ / "src").string();
    options.output = (root_ / "disc").string();
    options.progress = false;
    options.classes = classes;
    DiscBuild b(options);
    addScreenPasses(b);
    return b.run() ? std::vector<std::string>{} : b.status().messages();
  };
  // The fixture's kivButton uses only declared keys, so the sources build as they are.
  EXPECT_EQ(buildWithClasses((root_ / "classes.txt").string()), std::vector<std::string>{});
  // A refused build leaves an earlier disc as it was; start without one to see that none is made.
  fs::remove_all(root_ / "disc");

  struct Case {
    const char* control;
    const char* message;
  };
  // Each control has one undeclared key and is reported at that key's line. A key a letter or a
  // case away from a declared one gets it suggested; Selected Image, CheckBox's but not
  // kivButton's, gets none. A control with a misspelt Identifier is named by class alone.
  const Case cases[] = {
      {"(control (\"Class\" \"kivButton\") (\"Identifer\" \"Go\")\n (\"Hot Spot\" (rect 0 0 20 10)))",
       "screens/next.frm:1: the kivButton control has \"Identifer\", which is not a property of kivButton "
       "(did you mean \"Identifier\"?)"},
      {"(control (\"Class\" \"kivButton\") (\"Identifier\" \"Go\")\n (\"Selected Image\" \"button.bmp\"))",
       "screens/next.frm:2: the kivButton control \"Go\" has \"Selected Image\", which is not a property of kivButton"},
      {"(control (\"Class\" \"CheckBox\") (\"Identifier\" \"Box\")\n (\"hot spot\" (rect 0 0 20 10)))",
       "screens/next.frm:2: the CheckBox control \"Box\" has \"hot spot\", which is not a property of CheckBox "
       "(did you mean \"Hot Spot\"?)"},
  };
  const std::string before = read("src/screens/next.frm");
  for (const Case& c : cases) {
    // The control goes into next.frm's resource table under the key It.
    write("src/screens/next.frm", std::string("(form (\"Resource Table\" (table (\"It\" ") + c.control + "))))");
    const auto messages = buildWithClasses((root_ / "classes.txt").string());
    ASSERT_FALSE(messages.empty()) << c.control;
    EXPECT_EQ(messages.front(), c.message);
    EXPECT_FALSE(fs::exists(root_ / "disc"));
  }
  write("src/screens/next.frm", before);

  // A listing that cannot be read, or is not one, stops the build before any screen is read.
  write("bad.txt", "control\tkivButton\tClass\nbutton kivButton\n");
  // missing.txt is never written; bad.txt's second line starts with neither control nor form.
  const auto unreadable = buildWithClasses((root_ / "missing.txt").string());
  ASSERT_FALSE(unreadable.empty());
  EXPECT_NE(unreadable.front().find("missing.txt: cannot read the class declarations"), std::string::npos);
  const auto malformed = buildWithClasses((root_ / "bad.txt").string());
  ASSERT_FALSE(malformed.empty());
  EXPECT_NE(malformed.front().find("bad.txt: line 2: expected \"control\" or \"form\""), std::string::npos);
}

// Two sources that compile to one name are refused with the way out; the demo disc's own
// sources build compiled.
TEST_F(ScreenBuild, SourcesThatCompileToOneNameAreRefused) {
  // With compiled resources, next.tbl and next.frm would both become next.kiv.
  write("src/disc.ini", "[Disc]\nUseCompiledResources=true\n");
  write("src/screens/next.tbl", "(table (\"A\" 1))");
  const auto messages = build();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(),
            "screens/next.tbl: compiles to next.kiv, as screens/next.frm does; rename one of them (and the resources "
            "that name it) so that their names differ before the extension");
}

TEST(DemoDisc, ItsScreensCompileToDistinctNames) {
  std::set<std::string> stems;
  // Walks the real disc's screens; each file of the four source kinds needs a path without
  // extension that no other has, as its compiled name is taken from that.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVELL_SOURCE_DIR) / "disc/screens")) {
    const std::string name = fs::relative(entry.path(), fs::path(ORVELL_SOURCE_DIR) / "disc/screens").generic_string();
    const std::string extension = entry.path().extension().string();
    if (extension != ".frm" && extension != ".tbl" && extension != ".lst" && extension != ".txt") continue;
    // For example pics/start.frm and pics/start.lst both give pics/start, and the second insert
    // fails.
    EXPECT_TRUE(stems.insert(name.substr(0, name.size() - extension.size())).second) << name;
  }
  EXPECT_FALSE(stems.empty());
}

TEST(BitmapFile, ColoursAreReducedRepeatablyAndRunsRoundTrip) {
  // Few colours: exact, in ascending order.
  gfx::Surface few = gfx::Surface::create(7, 3, gfx::makePixel(9, 9, 9));
  // A 7 by 3 picture of (9, 9, 9) with one red pixel: two colours, kept exactly and sorted
  // ascending.
  few.setPixel(2, 1, gfx::makePixel(200, 0, 0));
  const bitmapfile::Indexed exact = bitmapfile::reduceColours(few);
  EXPECT_EQ(exact.colours, (std::vector<gfx::Pixel>{gfx::makePixel(9, 9, 9), gfx::makePixel(200, 0, 0)}));
  // Indices run row by row, so 7 + 2 is the red pixel at x 2 of row 1, and it maps to colour 1.
  EXPECT_EQ(exact.indices[7 + 2], 1);

  // Many colours: at most 256, each pixel near its own, and the same every time.
  gfx::Surface many = gfx::Surface::create(120, 90);
  // Red and green follow x and y, blue their sum, so there are far more than 256 colours.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) many.setPixel(x, y, gfx::makePixel(std::uint8_t(x * 2), std::uint8_t(y * 2), std::uint8_t((x + y) & 0xFF)));
  const bitmapfile::Indexed reduced = bitmapfile::reduceColours(many);
  EXPECT_LE(reduced.colours.size(), 256u);
  // Reducing the same picture twice gives the same indices.
  EXPECT_EQ(bitmapfile::reduceColours(many).indices, reduced.indices);
  int worst = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      const gfx::Pixel a = many.pixel(x, y), b = reduced.colours[reduced.indices[std::size_t(y * 120 + x)]];
      // Only red and green are measured; each must stay within 39 of the original.
      worst = std::max({worst, std::abs(gfx::pixelRed(a) - gfx::pixelRed(b)), std::abs(gfx::pixelGreen(a) - gfx::pixelGreen(b))});
    }
  EXPECT_LT(worst, 40);

  // Run-length bitmaps hold runs, literal stretches and rows of odd widths exactly.
  for (int width : {1, 2, 3, 5, 260}) {
    // Widths 1, 2, 3 and 5 give short and odd rows, 260 a row longer than one count byte holds;
    // row 1 has red every third pixel, row 2 alternates green and blue so no neighbours match,
    // rows 0 and 3 are flat.
    gfx::Surface p = gfx::Surface::create(width, 4, gfx::makePixel(1, 2, 3));
    for (int x = 0; x < width; x += 3) p.setPixel(x, 1, gfx::makePixel(250, 0, 0));
    for (int x = 0; x < width; ++x) p.setPixel(x, 2, x % 2 ? gfx::makePixel(0, 250, 0) : gfx::makePixel(0, 0, 250));
    // Each file must decode through the program's BMP loader back to the same colours, pixel for
    // pixel.
    const std::string file = bitmapfile::writeRle8(p);
    auto decoded = gfx::BmpLoader::decode({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    ASSERT_TRUE(decoded.ok()) << width << ": " << decoded.error();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(decoded.value().pixels.pixel(x, y) & gfx::kRgbMask, p.pixel(x, y) & gfx::kRgbMask) << width << " " << x << "," << y;
  }
}

}  // namespace
