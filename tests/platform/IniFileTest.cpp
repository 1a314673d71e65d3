#include "platform/core/files/IniFile.h"
#include "platform/core/files/Registry.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct LookupCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FollowsProfileStringRules) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(IniFile::parse(c.text).value(c.section, c.key), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IniLookup,
    ::testing::Values(
        LookupCase{"[KIVENVIRONMENT]\nCDROMPATH=E:\\\n", "KIVENVIRONMENT", "CDROMPATH", "E:\\"},
        // Section and key names ignore case.
        LookupCase{"[kivEnvironment]\ncdrompath=x\n", "KIVENVIRONMENT", "CDROMPATH", "x"},
        // Names and values are trimmed; blanks inside stay.
        LookupCase{"[S]\n  Key Name  =  two words  \r\n", "s", "key name", "two words"},
        // Matching quotes are stripped, unmatched ones kept.
        LookupCase{"[S]\nk=\"quoted value\"\n", "S", "k", "quoted value"},
        LookupCase{"[S]\nk='single'\n", "S", "k", "single"},
        LookupCase{"[S]\nk=\"open\n", "S", "k", "\"open"},
        LookupCase{"[S]\nk=\"mixed'\n", "S", "k", "\"mixed'"},
        // Comment lines are skipped; a ";" inside a value belongs to it.
        LookupCase{"[S]\n;k=commented\n  ; also\nk=a;b\n", "S", "k", "a;b"},
        LookupCase{"[S]\n;k=commented\n", "S", "k", std::nullopt},
        // The first occurrence wins, also across a repeated section.
        LookupCase{"[S]\nk=first\nK=second\n", "S", "k", "first"},
        LookupCase{"[S]\nk=first\n[T]\n[s]\nk=later\nj=joined\n", "S", "j", "joined"},
        LookupCase{"[S]\nk=first\n[T]\n[s]\nk=later\n", "S", "k", "first"},
        // An empty value is a value.
        LookupCase{"[S]\nk=\n", "S", "k", ""},
        // Lines without "=" and keys before any section are ignored.
        LookupCase{"k=orphan\n[S]\njunk line\n", "S", "junk line", std::nullopt},
        LookupCase{"k=orphan\n[S]\n", "S", "k", std::nullopt},
        // Keys are looked up in their own section only.
        LookupCase{"[A]\nk=a\n[B]\nk=b\n", "B", "k", "b"},
        // A byte-order mark from an editor does not hide the first section.
        LookupCase{"\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        // Windows-1252 bytes pass through untouched.
        LookupCase{"[S]\nname=Caf\xE9\n", "S", "name", "Caf\xE9"}));

TEST(IniFile, SectionKeepsFileOrderAndFirstSpelling) {
  const IniFile file = IniFile::parse("[Prefs]\nZeta=1\nalpha=2\nZETA=3\n[Other]\nx=y\n");
  const IniEntries expected{{"Zeta", "1"}, {"alpha", "2"}};
  EXPECT_EQ(file.section("PREFS"), expected);
  EXPECT_TRUE(file.section("missing").empty());
  EXPECT_EQ(file.sectionNames(), (std::vector<std::string>{"Prefs", "Other"}));
}

TEST(IniFile, ProfileFunctionsReadFilesAndFallBack) {
  testing::TempDirectory dir;
  const std::string path = dir.write("mmmpeg.ini", "[ARCADE]\nAC=2\nAQ=0\nA16BIT= 12abc\nNEG=-7\nWORD=abc\n");
  EXPECT_EQ(readProfileString(path, "arcade", "AC", "1"), "2");
  EXPECT_EQ(readProfileString(path, "ARCADE", "missing", "dflt"), "dflt");
  EXPECT_EQ(readProfileString(dir / "absent.ini", "ARCADE", "AC", "1"), "1");

  EXPECT_EQ(readProfileInt(path, "ARCADE", "AQ", 4), 0);
  EXPECT_EQ(readProfileInt(path, "ARCADE", "A16BIT", 1), 12);  // leading digits only
  EXPECT_EQ(readProfileInt(path, "ARCADE", "NEG", 1), -7);
  EXPECT_EQ(readProfileInt(path, "ARCADE", "WORD", 5), 0);     // present but not a number
  EXPECT_EQ(readProfileInt(path, "ARCADE", "missing", 4), 4);
  EXPECT_EQ(profileIntValue("99999999999"), INT_MAX);

  const IniEntries section = readProfileSection(path, "Arcade");
  ASSERT_EQ(section.size(), 5u);
  EXPECT_EQ(section[0], (std::pair<std::string, std::string>{"AC", "2"}));
}

TEST(Registry, ReadsSectionsNamedByKeyPath) {
  testing::TempDirectory dir;
  const std::string path = dir.write("registry.ini",
                                     "[Preferences]\nRegistrationFile=reg.txt\nMediaPath=data\n"
                                     "[Registration\\User Demographics]\nName=Ann\nEmpty=\n");
  const IniEntries preferences = readRegistryValues("Preferences", path);
  ASSERT_EQ(preferences.size(), 2u);
  EXPECT_EQ(preferences[1], (std::pair<std::string, std::string>{"MediaPath", "data"}));

  const IniEntries demographics = readRegistryValues("Registration\\User Demographics", path);
  const IniEntries expected{{"Name", "Ann"}, {"Empty", ""}};
  EXPECT_EQ(demographics, expected);
  EXPECT_EQ(readRegistryValues("registration/user demographics", path), expected);

  EXPECT_TRUE(readRegistryValues("Missing", path).empty());
  EXPECT_TRUE(readRegistryValues("Preferences", dir / "absent.ini").empty());
}

}  // namespace
}  // namespace platform
