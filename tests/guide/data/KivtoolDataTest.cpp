// kivtool's subcommands on a disc: index, search and record, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/guide/data/CatalogueFixture.h"

namespace {

// status keeps -1 when popen fails or when the process ends without a normal exit; out holds
// standard output and standard error in the order the tool wrote them.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs kivtool with the arguments (already quoted for the shell) and keeps its standard output
// and standard error together.
ToolRun kivtool(const std::string& arguments) {
  // The whole line is run through the shell, so the arguments must already be quoted, and the
  // trailing 2>&1 sends standard error into the same pipe that is read below.
  std::string command = std::string(ORVELL_BINARY_DIR) + "/kivtool " + arguments + " 2>&1";
  ToolRun run;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
    int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code; a tool killed by a signal reports -1 here
    // rather than a misleading number.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

class KivtoolDataTest : public ::testing::Test {
 protected:
  // The catalogue is copied and the disc built once for the whole suite, and every test then runs
  // kivtool against that same disc.
  static void SetUpTestSuite() {
    scratch_ = new ScratchDirectory("kivtool");
    copySmallCatalogue(*scratch_ / "src");
    ASSERT_TRUE(buildDisc(*scratch_ / "src", *scratch_ / "disc").ok);
  }
  static void TearDownTestSuite() { delete scratch_; }
  // The path is wrapped in single quotes so that a scratch path with blanks reaches kivtool as one
  // shell word.
  static std::string disc() { return "'" + (*scratch_ / "disc") + "'"; }

  static ScratchDirectory* scratch_;
};

// Stays null until SetUpTestSuite runs and is deleted in TearDownTestSuite.
ScratchDirectory* KivtoolDataTest::scratch_ = nullptr;

TEST_F(KivtoolDataTest, SearchListsArtistsThenAlbums) {
  ToolRun run = kivtool("search " + disc() + " '(okafor lamps)'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "artist 0 The Lamplighters\n"
            "artist 1 Mira Okafor\n"
            "album 0 Night Songs\n"
            "album 1 The Wall\n"
            "album 2 Blue Hour\n");
  // A query that matches nothing is not a mistake: the status is 0 and nothing is printed.
  run = kivtool("search " + disc() + " nothing");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST_F(KivtoolDataTest, IndexListsKeysInOrderFromAPrefix) {
  ToolRun run = kivtool("index " + disc() + "/media/data/keyword.idx genre_");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "genre_folk\t(intlist 46)");
  // One line is printed per key under the prefix, so four newlines mean exactly the four genre
  // keys.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);  // folk, jazz, rock, zonk
  run = kivtool("index " + disc() + "/media/data/name_pid.idx");
  // With no prefix every key is listed, the reserved count key included, each followed by a tab
  // and its value.
  EXPECT_EQ(run.out, "10\t0\n11\t1\n12\t2\n13\t3\n__KIV_INDEX_COUNT__\t4\n");
}

TEST_F(KivtoolDataTest, RecordPrintsWhatTheGuideReads) {
  ToolRun run = kivtool("record " + disc() + " 'ALBUM RESULTS' 1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\"The Lamplighters  = The Wall\"\n");
  run = kivtool("record " + disc() + " DESC 0");
  EXPECT_NE(run.out.find("(\"DESC\" \"Hard Rock\")"), std::string::npos) << run.out;
  // The numbers search prints are the ones record takes; dates read as dates, nested ones too.
  run = kivtool("record " + disc() + " ALBUM 2");
  EXPECT_NE(run.out.find("\"Blue Hour\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(\"DATE\" \"6/1965\")"), std::string::npos) << run.out;
  run = kivtool("record " + disc() + " ALBUM 0");
  EXPECT_NE(run.out.find("(\"DATE\" \"1971\")"), std::string::npos) << run.out;  // a release's
  EXPECT_EQ(run.out.find("application-defined"), std::string::npos) << run.out;
}

TEST_F(KivtoolDataTest, MistakesAreReportedWithTheirStatus) {
  struct Case {
    std::string arguments;
    int status;
    std::string output;
  } cases[] = {
      {"record " + disc() + " SONGS 0", 1, "Error getting data table: \"SONGS\""},
      {"record " + disc() + " NAME 9", 1, "NAME has 4 records, 0 to 3; there is no record 9"},
      {"record " + disc() + " NAME 4", 1, "there is no record 4"},
      {"record " + disc() + " NAME minus", 2, "'minus' is not a record number"},
      {"search /nonexistent x", 1, "/nonexistent: not a disc"},
      {"index /nonexistent/keyword.idx", 1, "/nonexistent/keyword.idx"},
  };
  // Status 2 marks an argument that cannot be read as a number, 1 a well-formed request that
  // fails; the message is only searched for, since other text may surround it.
  for (const Case& c : cases) {
    ToolRun run = kivtool(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.out;
    EXPECT_NE(run.out.find(c.output), std::string::npos) << c.arguments << ": " << run.out;
  }
}

}  // namespace
