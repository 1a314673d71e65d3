// Files as the program uses them: disc names looked up ignoring case, safe writes, the user's
// directories.
#include "platform/core/files/DiscPath.h"
#include "platform/core/files/SafeFileWriter.h"
#include "platform/core/files/SystemPaths.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace platform {
namespace {

using testing::readFile;
using testing::TempDirectory;

class DiscLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    disc.write("DATA/Artists/BAND.FRM", "band");
    disc.write("DATA/Artists/band.frm.bak", "backup");
    disc.write("Media/Intro.WAV", "wave");
    disc.write("Media/Caf\xC3\xA9.bmp", "utf-8 name");
    disc.write("twins/Same.txt", "upper");
    disc.write("twins/same.txt", "lower");
  }
  TempDirectory disc;
};

TEST_F(DiscLookup, FindsNamesWrittenWithAnyCaseAndSeparator) {
  struct Case {
    std::string name;
    std::string expected;  // relative to the disc, "" when nothing matches
  };
  // The cases cover an exact name, other cases, backslashes, a doubled slash, a name in another
  // byte encoding, two candidates, a missing file, a missing folder, and a file used as a folder.
  const Case cases[] = {
      {"DATA/Artists/BAND.FRM", "DATA/Artists/BAND.FRM"},  // exact
      {"data/artists/band.frm", "DATA/Artists/BAND.FRM"},
      {"data\\ARTISTS\\Band.Frm", "DATA/Artists/BAND.FRM"},
      {"DATA//artists/band.frm", "DATA/Artists/BAND.FRM"},
      {"media/intro.wav", "Media/Intro.WAV"},
      {"MEDIA/CAF\xE9.BMP", "Media/Caf\xC3\xA9.bmp"},  // a Windows-1252 name from data
      {"twins/SAME.TXT", "twins/Same.txt"},             // first in byte order
      {"data/artists/missing.frm", ""},
      {"nodir/band.frm", ""},
      {"data/artists/band.frm/x", ""},
  };
  for (const auto& c : cases) {
    // The result keeps the disc prefix as it was given. The rest becomes the names as stored,
    // joined by single forward slashes, as the "//" case shows.
    const auto found = findFileIgnoringCase(disc.path() + "/" + c.name);
    if (c.expected.empty()) {
      EXPECT_FALSE(found) << c.name;
    } else {
      // ASSERT ends the loop on the first missing match, so the dereference below never reaches an
      // empty result.
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(*found, disc.path() + "/" + c.expected) << c.name;
    }
  }
}

TEST_F(DiscLookup, RelativeNamesResolveFromTheCurrentDirectory) {
  // changeDirectory returns the directory that was current before. It is restored before any check
  // on the lookup, so a failure there cannot leave later tests running in this folder.
  const auto previous = changeDirectory(disc.path());
  ASSERT_TRUE(previous) << previous.error();
  const auto found = findFileIgnoringCase("media\\INTRO.wav");
  const auto back = changeDirectory(*previous);
  ASSERT_TRUE(back) << back.error();
  ASSERT_TRUE(found);
  // A relative name gives a relative result, written with forward slashes and the stored case.
  EXPECT_EQ(*found, "Media/Intro.WAV");
  // back holds the directory that was current just before restoring, which is the disc.
  EXPECT_EQ(*back, disc.path());
}

TEST(DiscPath, SeparatorsAndAbsoluteNames) {
  EXPECT_EQ(normaliseSeparators("a\\b\\c.txt"), "a/b/c.txt");
  // A leading backslash counts as absolute, the same as a slash; the empty name is not absolute.
  EXPECT_TRUE(isAbsoluteName("\\data"));
  EXPECT_TRUE(isAbsoluteName("/data"));
  EXPECT_FALSE(isAbsoluteName("data\\x"));
  EXPECT_FALSE(isAbsoluteName(""));
}

TEST(SafeFileWriter, ReplacesTheFileWholeAndLeavesNoTemporary) {
  TempDirectory dir;
  const std::string path = dir.write("globals.kiv", "old contents");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(writeFileSafely(path, "new"));
  EXPECT_EQ(readFile(path), "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's permissions are kept
  // Exactly one entry is left, the target itself, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFileWriter, AnUncommittedWriterChangesNothing) {
  TempDirectory dir;
  const std::string path = dir.write("globals.kiv", "old contents");
  {
    // The writer does not touch the target until commit; destroying it without a commit discards
    // what it wrote.
    auto writer = SafeFileWriter::create(path);
    ASSERT_TRUE(writer) << writer.error();
    ASSERT_TRUE(writer->write("half", 4));
    EXPECT_EQ(readFile(path), "old contents");  // not yet
  }
  EXPECT_EQ(readFile(path), "old contents");
  // One entry means the temporary went away when the writer left its scope.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // The target does not exist yet. Writes append in order, so "a" then "bc" gives "abc".
  auto writer = SafeFileWriter::create(dir / "fresh.kiv");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->write("a", 1));
  ASSERT_TRUE(writer->write("bc", 2));
  ASSERT_TRUE(writer->commit());
  EXPECT_EQ(readFile(dir / "fresh.kiv"), "abc");
  EXPECT_FALSE(writer->write("x", 1));  // a committed writer is closed
}

TEST(SafeFileWriter, FailuresNameTheFile) {
  TempDirectory dir;
  // Missing parent folders are not created, and the error names the path it wanted.
  const auto missing = writeFileSafely(dir / "no/such/dir/file.txt", "x");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("no/such/dir/file.txt"), std::string::npos) << missing.error();

  // A directory where the file should go: the rename fails and the temporary goes away.
  std::filesystem::create_directory(dir / "taken");
  dir.write("taken/inside", "x");
  // Only "taken" is left afterwards, with no temporary beside it.
  ASSERT_FALSE(writeFileSafely(dir / "taken", "x"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Sets a variable for one scope, then restores its earlier value, or unsets it if it had none.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // The name is kept as a pointer, not a copy, so the string passed in must outlive this object;
  // the tests pass literals.
  const char* name_;
  // Empty when the variable was unset, so the destructor unsets it rather than setting it to "".
  std::optional<std::string> old_;
};

TEST(SystemPaths, UserDirectoriesFollowXdgAndDataIsCreated) {
  TempDirectory dir;
  {
    EnvironmentVariable data("XDG_DATA_HOME", dir / "share");
    EnvironmentVariable config("XDG_CONFIG_HOME", dir / "config");
    const auto made = userDataDirectory("orvell");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, dir / "share/orvell");
    EXPECT_TRUE(std::filesystem::is_directory(*made));
    EXPECT_EQ(userConfigDirectory("orvell"), dir / "config/orvell");
    EXPECT_FALSE(std::filesystem::exists(userConfigDirectory("orvell")));  // read only, never made
  }
  {
    // A relative XDG path does not count; the home directory's default applies.
    EnvironmentVariable home("HOME", dir.path());
    // HOME is set first so the fallback lands inside the temporary directory, giving
    // dir/.local/share/orvell.
    EnvironmentVariable data("XDG_DATA_HOME", "relative/path");
    const auto made = userDataDirectory("orvell");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, dir / ".local/share/orvell");
  }
}

TEST(SystemPaths, RuntimeDirectoryRefusesOneOthersMayWrite) {
  TempDirectory dir;
  std::filesystem::create_directory(dir / "open");
  ::chmod((dir / "open").c_str(), 0777);
  EnvironmentVariable runtime("XDG_RUNTIME_DIR", dir / "open");
  const auto chosen = runtimeDirectory("orvell");
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(*chosen, "/tmp/orvell-" + std::to_string(::getuid()));

  ::chmod((dir / "open").c_str(), 0700);
  // After the mode is narrowed to 0700, the same folder is accepted.
  EXPECT_EQ(*runtimeDirectory("orvell"), dir / "open");
}

TEST(SystemPaths, ProgramDirectoryHoldsTheTestExecutable) {
  const auto directory = programDirectory();
  ASSERT_TRUE(directory) << directory.error();
  // program_invocation_name is the GNU name this process was started by. Its file name must exist
  // in the directory returned.
  EXPECT_TRUE(std::filesystem::exists(*directory + "/" + std::filesystem::path(program_invocation_name).filename().string()));
}

TEST(SystemPaths, ReadWholeFileRefusesOversizedFiles) {
  TempDirectory dir;
  const std::string path = dir.write("big.wav", std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass with a limit of 100, and a limit of 99 refuses them.
  EXPECT_EQ(readWholeFile(path, 100).value().size(), 100u);
  const auto refused = readWholeFile(path, 99);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("big.wav"), std::string::npos);
  EXPECT_FALSE(readWholeFile(dir.path(), 1000));  // a directory is not a file
}

}  // namespace
}  // namespace platform
