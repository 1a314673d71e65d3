/*
 * Tests how the runtime finds resources: the media directory built from the MediaPath and
 * SourceDisk settings, files loaded by extension, lookups in the current form and the
 * application's table ahead of disc, references and aliases that lead to images, error reporting,
 * the class registry and program cursors. Before each test, ResourceTest points its application's
 * settings into the fixture's temporary directory and builds the framework layers. KnowingForm
 * stands in for a current form whose resources table answers lookups. Most tests set SourceDisk to
 * the fixture's "disc" directory, so files written there with write() are found.
 */
#include <gtest/gtest.h>

#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// A form that knows a few names of its own and records what it was asked.
class KnowingForm : public kivFormProtocol, public kivRegistrable {
 public:
  explicit KnowingForm(const Value& data = kivNil) : data_(data), resources_(makeTable()) {}
  // lookupResource and getProperty read the same resources_ table, so an entry put there is seen
  // by whichever one the runtime calls.
  Value lookupResource(const Value& name) override { return asTable(resources_)->get(name); }
  Value formName() override { return name_; }
  void setFormName(const Value& name) override { name_ = name; }
  Value getProperty(const Value& key) override { return asTable(resources_)->get(key); }
  void setProperty(const Value& key, const Value& value) override { asTable(resources_)->put(key, value); }
  void removeProperty(const Value& key) override {}
  bool containsProperty(const Value& key) override { return false; }
  Value slotValue(KIVINT) override { return kivNil; }
  KIVINT width() const override { return 640; }
  KIVINT height() const override { return 480; }
  Value className() const override { return makeString("KnowingForm"); }
  // Wraps a fresh KnowingForm carrying the given data; once the class is registered, makeForm can
  // hand back this type.
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new KnowingForm(data)); }

  Value data_;
  Value resources_;
  Value name_;
};

class ResourceTest : public RuntimeFixture {
 protected:
  // install redirects the registry file and settings directories into the test's own directory;
  // makeLayers then builds the framework layers over the headless platform.
  void SetUp() override {
    install(app_);
    makeLayers();
  }
  kivApplication app_;
};

TEST_F(ResourceTest, MediaDirectory) {
  struct Case {
    const char* mediaPath;
    const char* sourceDisk;
    const char* expected;
  } cases[] = {
      {"data", "E:", "E:/data"},
      {"data", "E:/", "E://data"},
      {"/media", "E:", "/media"},
      {nullptr, nullptr, "."},
      {nullptr, "/disc", "/disc/."},
  };
  for (const Case& c : cases) {
    // A fresh environment per case keeps one case's settings from carrying into the next.
    app_.environment = makeTable();
    if (c.mediaPath) putSetting("MediaPath", makeString(c.mediaPath), false);
    if (c.sourceDisk) putSetting("SourceDisk", makeString(c.sourceDisk), false);
    EXPECT_EQ(mediaDirectory(), c.expected);
  }
}

// Without an application there are no settings: the media are in the working directory.
using NoApplicationTest = RuntimeFixture;
TEST_F(NoApplicationTest, TheMediaDirectoryIsTheWorkingDirectory) { EXPECT_EQ(mediaDirectory(), "."); }

TEST_F(ResourceTest, FilesLoadByTheirExtensionIgnoringCase) {
  write("disc/START.frm", "(table (\"Name\" \"Start\") (\"Width\" 640))");
  write("disc/art/Data.TBL", "(list 1 2 3)");
  putSetting("SourceDisk", makeString(path("disc")), false);
  // The file on disc is START.frm, so neither the name's case nor the extension's case matters.
  Value start = loadResource("start.FRM");
  ASSERT_NE(asTable(start), nullptr);
  EXPECT_EQ(stringView(asTable(start)->get("Name")), "Start");
  // A backslash in the name works as a directory separator and reaches art/Data.TBL.
  EXPECT_EQ(stringView(valueToText(loadResource("ART\\data.tbl"), false)), "(list 1 2 3)");
  EXPECT_TRUE(loadResource("nothing.txt").isNil());
  // Both a missing file and an unknown extension give nil.
  EXPECT_TRUE(loadResource("readme.unknown").isNil());
}

TEST_F(ResourceTest, MissingResourcesAreSilentUnlessFatal) {
  ErrorRecorder errors;
  EXPECT_TRUE(loadResource("missing.frm").isNil());
  EXPECT_TRUE(errors.empty());
  // A missing resource is reported only once ResourceFatal is set.
  putSetting("ResourceFatal", makeBool(true), false);
  EXPECT_TRUE(loadResource("missing.frm").isNil());
  EXPECT_EQ(errors.take(), "Cannot load resource: missing.frm");
  EXPECT_TRUE(loadImage(makeString("nopic.bmp")).isNil());
  // The single loadImage call left two messages, the last naming the file it could not load.
  EXPECT_EQ(errors.take(), "(2 errors, last: Cannot load resource: nopic.bmp)");
}

TEST_F(ResourceTest, NamesTheFormKnowsNeverGoToDisc) {
  write("disc/start.frm", "(list \"from disc\")");
  putSetting("SourceDisk", makeString(path("disc")), false);
  auto* form = new KnowingForm;
  app_.currentForm = Value::wrap(KIV_FORM_TYPE, form);
  // The current form's own table is consulted first, so the file on disc is never read.
  asTable(form->resources_)->put("start.frm", makeString("from the form"));
  EXPECT_EQ(stringView(loadResource("start.frm")), "from the form");
  // Then the application's resource table.
  app_.resources = makeTable();
  // "Logo" is not in the form's table, so the lookup falls through to the application's table.
  asTable(app_.resources)->put("Logo", makeString("from the application"));
  EXPECT_EQ(stringView(loadResource("Logo")), "from the application");
}

TEST_F(ResourceTest, ReferencesAndTableEntriesLeadToImages) {
  // A tiny 1 by 1 24-bit bitmap.
  const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                               24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0};
  write("disc/pic.bmp", std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
  putSetting("SourceDisk", makeString(path("disc")), false);
  app_.resources = makeTable();
  // "Alias" is a plain string naming another entry, and "Picture" is a reference to a file, so
  // loadImage("Alias") follows Alias, then Picture, then pic.bmp.
  asTable(app_.resources)->put("Picture", makeReference(makeString("pic.bmp")));
  asTable(app_.resources)->put("Alias", makeString("Picture"));
  EXPECT_EQ(loadImage(makeString("Alias")).type(), KIV_IMAGE_TYPE);
  EXPECT_EQ(loadResource("Picture").type(), KIV_IMAGE_TYPE);
  // A bare reference resolves to the file it names without any table entry.
  EXPECT_EQ(resolve(makeReference(makeString("pic.bmp"))).type(), KIV_IMAGE_TYPE);
}

// A damaged resource is reported once, naming its file, and the line for text.
TEST_F(ResourceTest, ErrorsFromAResourceNameItsFile) {
  ErrorRecorder errors;
  // The text ends inside a string on its third line, which is why the expected message carries
  // ":3:".
  write("disc/broken.frm", "(form\n  (\"Name\" \"broken.frm\")\n  (\"Title\" \"Ho");
  write("disc/broken.kiv", std::string("\x22\x05" "ab", 4));
  putSetting("SourceDisk", makeString(path("disc")), false);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"broken.frm", "/broken.frm:3: Unterminated string constant: Ho"},
      {"broken.kiv", "/broken.kiv: Cannot read string from stream"},
  };
  for (const Case& c : cases) {
    loadResource(c.name);
    const std::string message = errors.take();
    // rfind at position 0 returning 0 means the message begins with the disc's full path.
    EXPECT_EQ(message.rfind(path("disc"), 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST_F(ResourceTest, AMissingPictureIsSaidOnce) {
  putSetting("SourceDisk", makeString(path("disc")), false);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(loadImage(makeString("nav-back-hover.bmp")).isNil());
  // The second request for the same missing picture adds no warning.
  EXPECT_TRUE(loadImage(makeString("nav-back-hover.bmp")).isNil());
  // A name that is not a file name is not warned about at all.
  EXPECT_TRUE(loadImage(makeString("Not A File")).isNil());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "warning: " + path("disc") + "/nav-back-hover.bmp: picture not found\n");
}

TEST_F(ResourceTest, ClassRegistry) {
  ErrorRecorder errors;
  registerClass(new KnowingForm);
  // Registering under a class name that is already taken reports an error.
  registerClass(new KnowingForm);
  EXPECT_EQ(errors.take(), "Class already registered: KnowingForm");

  Value data = makeTable();
  asTable(data)->put("Class", makeString("KnowingForm"));
  Value form = makeForm(data);
  ASSERT_NE(asForm(form), nullptr);
  // The data has no "Name", so the form takes its class name.
  EXPECT_EQ(stringView(asForm(form)->formName()), "KnowingForm");  // no "Name": the class name
  asTable(data)->put("Name", makeString("Start"));
  EXPECT_EQ(stringView(asForm(makeForm(data))->formName()), "Start");

  Value plain = makeTable();
  asTable(plain)->put("Class", makeString("Unregistered"));
  // An unregistered class still yields a form value, built by the forms layer.
  Value other = makeForm(plain);
  EXPECT_EQ(other.type(), KIV_FORM_TYPE);
  // The forms layer's plain form, not the registered class.
  EXPECT_EQ(dynamic_cast<KnowingForm*>(asForm(other)), nullptr);

  // Data without "Class" is reported as an error, but a control value is still returned.
  Value control = makeControl(makeTable());
  EXPECT_EQ(control.type(), KIV_CONTROL_TYPE);
  EXPECT_EQ(errors.take(), "Control data must have a 'Class' property:\n(table )");

  // While a form whose resources define "Classes" is current, that table is the registry.
  auto* current = new KnowingForm;
  app_.currentForm = Value::wrap(KIV_FORM_TYPE, current);
  // The current form's empty "Classes" table replaces the registry, so KnowingForm is no longer
  // found.
  asTable(current->resources_)->put("Classes", makeTable());
  EXPECT_EQ(dynamic_cast<KnowingForm*>(asForm(makeForm(data))), nullptr);
}

TEST_F(ResourceTest, Cursors) {
  ErrorRecorder errors;
  // Before the layers carry a program with cursors, no id is found.
  EXPECT_TRUE(programCursor(4711).isNil());
  EXPECT_EQ(errors.take(), "Cannot find cursor resource: 4711");
  // The program hands in its cursors; any valid picture will do here.
  platform::CursorImage picture;
  picture.width = picture.height = 8;
  picture.hotX = picture.hotY = 3;
  picture.andMask.assign(8, 0);
  picture.colour.assign(64, 0xFFFFFFu);
  ASSERT_TRUE(picture.validate());
  ProgramDescription program;
  program.cursors.emplace_back(kHandCursorId, picture);
  // Rebuilds the layers with a program that hands in the hand cursor.
  makeLayers(FrameworkLayers::Options{false}, program);
  Value hand = programCursor(kHandCursorId);
  ASSERT_EQ(hand.type(), KIV_CURSOR_TYPE);
  // setCursor returns the cursor it replaced, so clearing first makes the next result predictable.
  setCursor(kivNil);
  EXPECT_TRUE(setCursor(hand).isNil());
  EXPECT_EQ(setCursor(kivNil).object(), hand.object());
  EXPECT_TRUE(currentCursor().isNil());
  // The next set of layers knows only its own program's cursors.
  makeLayers();
  // The fresh layers were built without this program's cursors.
  EXPECT_TRUE(programCursor(kHandCursorId).isNil());
  EXPECT_EQ(errors.take(), "Cannot find cursor resource: 102");
}

}  // namespace
