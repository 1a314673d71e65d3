// The keyword postings of a catalogue larger than memory: sorted runs spilled to files and
// merged. Merging must join each key's pieces in record order whatever runs they fell in, and a
// disc built through many runs must be the same, byte for byte, as one sorted in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ScratchDirectory.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/PostingRuns.h"
#include "tools/gencatalog/CatalogueGenerator.h"

namespace fs = std::filesystem;

namespace {

// A run as (key, its postings as (result, weight)), in the form writeRun takes.
using RunContents = std::map<std::size_t, std::vector<std::pair<KIVINT, std::uint8_t>>>;

bool writeRun(PostingRuns& runs, std::size_t keyCount, const RunContents& contents) {
  std::vector<std::size_t> starts(keyCount + 1, 0);
  std::vector<KIVINT> results;
  std::vector<std::uint8_t> weights;
  for (std::size_t k = 0; k < keyCount; ++k) {
    starts[k] = results.size();
    auto it = contents.find(k);
    if (it == contents.end()) continue;
    for (const auto& [result, weight] : it->second) results.push_back(result), weights.push_back(weight);
  }
  starts[keyCount] = results.size();
  return runs.writeRun(starts, results, weights);
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SortedRuns, MergingJoinsEachKeysPiecesInRecordOrder) {
  const ScratchDirectory scratch;
  const fs::path directory = scratch.path() / "runs";
  {
    PostingRuns runs(directory.string());
    // Key 0 in every run, key 1 in none, key 2 in the middle run only, key 3 first seen in the
    // last run (runs written earlier knew fewer keys), key 5 past every run.
    ASSERT_TRUE(writeRun(runs, 3, {{0, {{1, 10}, {2, 11}}}}));
    ASSERT_TRUE(writeRun(runs, 3, {{0, {{5, 12}}}, {2, {{4, 20}, {6, 21}}}}));
    ASSERT_TRUE(writeRun(runs, 4, {{0, {{9, 13}}}, {3, {{8, 30}}}}));
    EXPECT_EQ(runs.runCount(), 3u);
    std::vector<std::size_t> starts;
    ASSERT_TRUE(runs.merge(6, &starts)) << runs.error();
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4, 4, 6, 7, 7, 7}));
    struct Case {
      std::size_t key;
      std::vector<KIVINT> results;
      std::vector<std::uint8_t> weights;
    } cases[] = {
        {0, {1, 2, 5, 9}, {10, 11, 12, 13}}, {1, {}, {}}, {2, {4, 6}, {20, 21}}, {3, {8}, {30}}, {5, {}, {}},
    };
    for (const Case& c : cases) {
      std::vector<KIVINT> results;
      std::vector<std::uint8_t> weights;
      ASSERT_TRUE(runs.read(starts[c.key], starts[c.key + 1], &results, &weights));
      EXPECT_EQ(results, c.results) << "key " << c.key;
      EXPECT_EQ(weights, c.weights) << "key " << c.key;
    }
    // The runs are gone once merged; the merged file stays until the runs object goes.
    EXPECT_FALSE(fs::exists(directory / "run-0"));
  }
  EXPECT_FALSE(fs::exists(directory));
}

// More runs than one merge takes: merged in steps, the lists still come out whole and in order.
TEST(SortedRuns, RunsPastOneMergesWorthAreMergedInSteps) {
  const ScratchDirectory scratch;
  PostingRuns runs((scratch.path() / "runs").string());
  const std::size_t count = PostingRuns::kFanIn * 2 + 5;
  for (std::size_t r = 0; r < count; ++r) {
    // Run r holds record r under key r % 3, and under key 3 every run.
    ASSERT_TRUE(writeRun(runs, 4, {{r % 3, {{static_cast<KIVINT>(r), static_cast<std::uint8_t>(r)}}},
                                   {3, {{static_cast<KIVINT>(r), 1}}}}));
  }
  std::vector<std::size_t> starts;
  ASSERT_TRUE(runs.merge(4, &starts)) << runs.error();
  for (std::size_t key = 0; key < 4; ++key) {
    std::vector<KIVINT> results, expected;
    std::vector<std::uint8_t> weights;
    ASSERT_TRUE(runs.read(starts[key], starts[key + 1], &results, &weights));
    for (std::size_t r = 0; r < count; ++r)
      if (key == 3 || r % 3 == key) expected.push_back(static_cast<KIVINT>(r));
    EXPECT_EQ(results, expected) << "key " << key;
  }
}

TEST(SortedRuns, ARunThatCannotBeWrittenNamesItsFile) {
  const ScratchDirectory scratch;
  std::ofstream(scratch.path() / "file") << "not a directory";
  PostingRuns runs((scratch.path() / "file" / "runs").string());
  EXPECT_FALSE(writeRun(runs, 1, {{0, {{1, 1}}}}));
  EXPECT_NE(runs.error().find("file/runs/run-0"), std::string::npos) << runs.error();
}

// A generated catalogue built with a run of a few dozen postings (hundreds of runs) and sorted in
// memory: every file of the two discs is the same.
TEST(SortedRuns, ADiscBuiltThroughManyRunsIsTheSameAsOneSortedInMemory) {
  const ScratchDirectory scratch;
  CatalogueSize size;
  size.artists = 60;
  size.albums = 300;
  ASSERT_TRUE(CatalogueGenerator(size).write((scratch.path() / "src").string()));
  auto build = [&](const char* name, std::size_t runPostings) {
    DiscBuildOptions options;
    options.source = (scratch.path() / "src").string();
    options.output = (scratch.path() / name).string();
    options.progress = false;
    options.sortRunPostings = runPostings;
    DiscBuild disc(options);
    addCataloguePasses(disc);
    EXPECT_TRUE(disc.run()) << (disc.status().messages().empty() ? "" : disc.status().messages()[0]);
  };
  build("memory", 0);
  build("runs", 37);
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path() / "memory")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), scratch.path() / "memory");
    EXPECT_EQ(bytesOf(entry.path()), bytesOf(scratch.path() / "runs" / relative)) << relative;
    ++files;
  }
  EXPECT_GT(files, 10u);
  // Nothing of the sort reaches the disc.
  EXPECT_FALSE(fs::exists(scratch.path() / "runs" / ".scratch"));
}
