// Runs build/kivtool on the fixture files and checks its output, its messages, its exit status
// and that a failed compile leaves no file behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// The expected messages name files by this exact prefix, so paths are joined as plain strings and
// never normalised.
const std::string kFixtures = std::string(ORVELL_SOURCE_DIR) + "/tests/object/fixtures/";

// Reads a whole file as bytes. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// status stays -1 unless the tool exited normally.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Kivtool : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = scratch_.path();
  }

  // The arguments go into the shell command as they are, so callers quote paths themselves. The
  // two streams are sent to files in the scratch directory, read back and then deleted, so later
  // directory checks see only what the tool wrote.
  Outcome run(const std::string& arguments) {
    const fs::path out = work_ / "stdout", err = work_ / "stderr";
    const std::string command = std::string("'") + KIVTOOL_PATH + "' " + arguments + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome r;
    // A run ended by a signal, or one that did not exit normally, is recorded as -1; otherwise the
    // status is the exit code.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  // fixture() returns a path already wrapped in single quotes, ready to splice into a command.
  // output() returns a bare path, so callers add the quotes.
  std::string fixture(const char* name) const { return "'" + kFixtures + name + "'"; }
  std::string output(const char* name) const { return (work_ / name).string(); }

  ScratchDirectory scratch_;
  fs::path work_;
};

TEST_F(Kivtool, PrintsTextResources) {
  Outcome r = run("print " + fixture("colors.tbl"));
  EXPECT_EQ(r.status, 0) << r.err;
  // print renders a text resource in its printed form, one table entry per line, aligned under the
  // first entry.
  EXPECT_EQ(r.out,
            "(table (\"Hot\" 255)\n"
            "       (\"Background\" 1)\n"
            "       (\"Ratio\" 0.75))\n");
  EXPECT_EQ(r.err, "");
  r = run("print " + fixture("names.lst"));
  EXPECT_EQ(r.out, "(list \"Abbey Road\"\n      \"Let It Be\"\n      1969)\n");
}

TEST_F(Kivtool, CompilesAFormAndPrintsTheCompiledFileBack) {
  const std::string kiv = output("start.kiv");
  Outcome compile = run("compile " + fixture("start.frm") + " '" + kiv + "'");
  ASSERT_EQ(compile.status, 0) << compile.err;
  // A successful compile writes nothing to either stream.
  EXPECT_EQ(compile.out + compile.err, "");
  // Only the compiled file is left in the directory: the temporary one was renamed.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(work_)) files += entry.path().filename() != "stdout";
  EXPECT_EQ(files, 1);

  // The text fixture's printed form is kept only to compare its length with the compiled file's.
  Outcome text = run("print " + fixture("start.frm"));
  Outcome compiled = run("print '" + kiv + "'");
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  // Decoding puts each table's entries again in slot order, so a table whose entries wrapped
  // around its end comes back in another order; the entries are the same.
  const char* expected =
      "(form (\"Include In History\" true)\n"
      "       (\"Name\" \"StartForm\")\n"
      "       (\"Text Color\" 65535)\n"
      "       (\"Control List\" (list (control (\"Class\" \"kivButton\")\n"
      "                              (\"Identifier\" \"Contents\")\n"
      "                              (\"Font\" (font \"Arial\" 12 2))\n"
      "                              (\"Hot Spot\" (rect 20 400 120 40)))\n"
      "                             (control (\"Class\" \"TextLabel\")\n"
      "                                    (\"Text\" \"Caf\\xe9 \\\"Blue\\\"\\n\")\n"
      "                                    (\"Hot Spot\" (region (0 0) (10 0) (0 10))))))\n"
      "       (\"Class\" \"GuideForm\")\n"
      "       (\"Track Numbers\" (intlist 3\n"
      "                              1\n"
      "                              2))\n"
      "       (\"Origin X\" 0)\n"
      "       (\"Released\" <application-defined>))\n";
  EXPECT_EQ(compiled.out, expected);
  // Only sizes are compared here, because the entry order of a table can differ between the two
  // while the entries stay the same.
  EXPECT_EQ(text.out.size(), compiled.out.size());

  // Compiling is deterministic.
  const std::string again = output("again.kiv");
  ASSERT_EQ(run("compile " + fixture("start.frm") + " '" + again + "'").status, 0);
  // Two compiles of the same source must give byte-identical files.
  EXPECT_EQ(readFile(again), readFile(kiv));
}

TEST_F(Kivtool, ListsAnArchiveAndPrintsOneItem) {
  // With no item number, the tool prints the item count and then each item prefixed by its index.
  Outcome r = run("archive " + fixture("records.dat"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "3\n"
            "0: (table (\"Year\" 1969)\n"
            "       (\"Name\" \"Abbey Road\"))\n"
            "1: \"Let It Be\"\n"
            "2: (list 1\n"
            "      2\n"
            "      (rect 0 0 5 5))\n");
  r = run("archive " + fixture("records.dat") + " 1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\"Let It Be\"\n");
  // Items are numbered from 0, so 3 is past the last of three items. It is reported on stderr with
  // exit status 1 and nothing on stdout.
  r = run("archive " + fixture("records.dat") + " 3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kFixtures + "records.dat: item 3: Index out of range: 3\n");
  // A form source is not an archive, and the version check refuses it.
  r = run("archive " + fixture("start.frm"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kFixtures + "start.frm: Version mismatch -- cannot open archive\n");
}

// A form given the wrong argument is reported at the argument, not at the blank before it,
// on whatever line the argument is.
TEST_F(Kivtool, AWrongArgumentIsPointedAtWhereItStands) {
  // LINE and COLUMN count from 1, and a tab counts as one column: in the tabbed case the 12 after
  // two tabs is column 3. When the argument is missing, the column is that of the closing
  // parenthesis.
  struct Case {
    const char* text;
    const char* at;       // LINE:COLUMN
    const char* message;  // the start of what follows it
  };
  const Case cases[] = {
      {"(table\n  (\"A\" (reference 12)))\n", "2:19", "Reference argument must be a string:"},
      {"(table\n  (\"A\" (image 12)))\n", "2:15", "Image argument must be a string:"},
      {"(table\n  (\"A\" (reference \"x\" \"y\")))\n", "2:19", "Malformed object representation:"},
      {"(table\n  (\"A\" (reference)))\n", "2:18", "Malformed object representation:"},
      {"(table (\"A\" (reference\n\t\t12)))\n", "2:3", "Reference argument must be a string:"},
      {"(table (\"A\" (sound ; the chime\n   7)))\n", "2:4", "Sound argument must be a string:"},
  };
  for (const Case& c : cases) {
    const std::string file = output("wrong.tbl");
    // Every case overwrites the same file before it is printed.
    std::ofstream(file, std::ios::binary) << c.text;
    const Outcome r = run("print '" + file + "'");
    EXPECT_EQ(r.status, 1) << c.text;
    const std::string expected = file + ":" + c.at + ": " + c.message;
    // rfind at position 0 checks only that the report begins with the expected text, leaving the
    // quoted rest free.
    EXPECT_EQ(r.err.rfind(expected, 0), 0u) << "expected " << expected << "\nfound " << r.err;
  }
}

TEST_F(Kivtool, AnErrorNamesFileLineAndColumnAndLeavesNoOutputFile) {
  Outcome r = run("print " + fixture("broken.frm"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The column points at the undefined word, and the message quotes the text from there on, with
  // its newline escaped.
  EXPECT_EQ(r.err, kFixtures + "broken.frm:3:12: Undefined constant: 'oops' while parsing oops))\\n\n");

  const std::string kiv = output("broken.kiv");
  r = run("compile " + fixture("broken.frm") + " '" + kiv + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kFixtures + "broken.frm:3:12: Undefined constant: 'oops' while parsing oops))\\n\n");
  // A failed compile leaves nothing in the scratch directory, neither output nor temporary file.
  EXPECT_TRUE(fs::is_empty(work_)) << "left behind: " << fs::directory_iterator(work_)->path();

  // A failed compile leaves an existing output file as it was.
  std::ofstream(kiv) << "old";
  r = run("compile " + fixture("broken.frm") + " '" + kiv + "'");
  EXPECT_EQ(r.status, 1);
  // The failed compile left the existing output file unchanged.
  EXPECT_EQ(readFile(kiv), "old");
}

TEST_F(Kivtool, OtherFailures) {
  // A compiled file cut short.
  const std::string kiv = output("cut.kiv");
  ASSERT_EQ(run("compile " + fixture("colors.tbl") + " '" + kiv + "'").status, 0);
  // Keeping only 12 bytes leaves the file's start readable; the reader reports byte 9 as the
  // offset where the table could not be read.
  fs::resize_file(kiv, 12);
  Outcome r = run("print '" + kiv + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kiv + ": byte 9: Cannot read table from stream\n");

  r = run("print '" + output("missing.tbl") + "'");
  EXPECT_EQ(r.status, 1);
  // The operating system's error text follows "cannot open".
  EXPECT_EQ(r.err, output("missing.tbl") + ": cannot open: No such file or directory\n");
  r = run("print " + fixture("records.dat"));
  EXPECT_EQ(r.status, 1);
  // The file's extension is none of the resource kinds, so print refuses it by name.
  EXPECT_EQ(r.err, kFixtures + "records.dat: not a resource file (expected .tbl, .frm, .lst, .txt or .kiv)\n");
  r = run("compile " + fixture("colors.tbl") + " '" + output("no/such/dir/out.kiv") + "'");
  EXPECT_EQ(r.status, 1);
  // The compile creates its temporary file beside the output path, so a missing directory fails at
  // that step.
  EXPECT_NE(r.err.find("cannot create a file beside it"), std::string::npos) << r.err;

  // Exit status 2 marks a usage error: no command, a command without its file, an unknown command,
  // or an item number that is not a number.
  EXPECT_EQ(run("").status, 2);
  EXPECT_EQ(run("print").status, 2);
  EXPECT_EQ(run("frobnicate x").status, 2);
  EXPECT_EQ(run("archive " + fixture("records.dat") + " one").status, 2);
  // --help prints the usage text on stdout and exits 0.
  r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("kivtool compile"), std::string::npos);
}

}  // namespace
