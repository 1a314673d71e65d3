// How a disc build ends when it cannot end normally: interrupted with Ctrl+C it removes what it
// had written; a later build removes what a killed one left; a replace it cannot complete is an
// error that leaves the old disc whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ScreenPasses.h"
#include "tools/gencatalog/CatalogueGenerator.h"
#include "tests/support/ScratchDirectory.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The hidden directories beside `out` whose names begin with "." + out's name.
std::vector<std::string> leftovers(const fs::path& out) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(out.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("." + out.filename().string() + ".", 0) == 0) found.push_back(name);
  }
  return found;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A process id that no process has: a child's, once it has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A small source of screens alone, which builds in a moment.
void writeSmallSource(const fs::path& source) {
  write(source / "screens/start.frm", "(form (\"Name\" \"start.frm\"))\n");
}

bool buildSmall(const fs::path& source, const fs::path& out, std::vector<std::string>* messages) {
  DiscBuildOptions options;
  options.source = source.string();
  options.output = out.string();
  options.progress = false;
  DiscBuild build(options);
  addScreenPasses(build);
  const bool ok = build.run();
  *messages = build.status().messages();
  return ok;
}

TEST(DiscBuildRun, AnInterruptedBuildRemovesWhatItWrote) {
  if (std::string(DISCBUILD_PATH).empty()) GTEST_SKIP() << "discbuild is not built in this configuration";
  const ScratchDirectory scratch;
  const fs::path out = scratch.path() / "disc";
  const std::string source = std::string(ORVELL_SOURCE_DIR) + "/disc";
  std::vector<char*> argv = {const_cast<char*>(DISCBUILD_PATH), const_cast<char*>("-q"), const_cast<char*>(source.c_str()),
                             const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, DISCBUILD_PATH, nullptr, nullptr, argv.data(), environ), 0);
  // Wait until it has begun to write, then interrupt it as Ctrl+C would.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (leftovers(out).empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(leftovers(out).empty()) << "the build never began";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) GTEST_SKIP() << "the build ended before the interruption";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_EQ(leftovers(out), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(out));
}

TEST(DiscBuildRun, ALaterBuildRemovesWhatAKilledOneLeft) {
  const ScratchDirectory scratch;
  const fs::path source = scratch.path() / "src", out = scratch.path() / "disc";
  writeSmallSource(source);
  const std::string dead = std::to_string(endedProcess());
  write(scratch.path() / (".disc.partial-" + dead) / "big.dat", "half a disc");
  write(scratch.path() / (".disc.old-" + dead) / "old.dat", "an old disc");
  // A build still running (process 1 always is) keeps its own.
  write(scratch.path() / ".disc.partial-1" / "big.dat", "another build's");
  // Another output's leftovers are not this build's business.
  write(scratch.path() / (".other.partial-" + dead) / "big.dat", "someone else's");
  std::vector<std::string> messages;
  ASSERT_TRUE(buildSmall(source, out, &messages)) << messages.front();
  EXPECT_TRUE(fs::exists(out / "start.frm"));
  std::vector<std::string> left = leftovers(out);
  EXPECT_EQ(left, std::vector<std::string>{".disc.partial-1"});
  EXPECT_TRUE(fs::exists(scratch.path() / (".other.partial-" + dead)));
}

// A disc moved aside by a build that was killed before it put the new one in place is the only
// disc there is: it is put back, then replaced as usual.
TEST(DiscBuildRun, AnOldDiscWithNothingInItsPlaceIsPutBackFirst) {
  const ScratchDirectory scratch;
  const fs::path source = scratch.path() / "src", out = scratch.path() / "disc";
  writeSmallSource(source);
  std::vector<std::string> messages;
  ASSERT_TRUE(buildSmall(source, out, &messages));
  const fs::path old = scratch.path() / (".disc.old-" + std::to_string(endedProcess()));
  fs::rename(out, old);
  // The source now has a mistake: the old disc must come back and stay.
  write(source / "screens/start.frm", "(form (\"Name\" \"start.frm\")))\n");
  EXPECT_FALSE(buildSmall(source, out, &messages));
  EXPECT_TRUE(fs::exists(out / "start.frm"));
  EXPECT_EQ(leftovers(out), std::vector<std::string>{});
}

// The old disc holds a directory whose entries cannot be removed. The superuser may change any
// directory, so the builds run in a child process as an ordinary user when the test runs as root.
TEST(DiscBuildRun, AReplaceThatCannotCompleteLeavesTheOldDiscWhole) {
  const ScratchDirectory scratch;
  const fs::path source = scratch.path() / "src", out = scratch.path() / "disc";
  writeSmallSource(source);
  write(source / "screens/notes/a.txt", "\"a\"");
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path()))
      if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "cannot hand the files over";
    if (::chown(scratch.path().c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "cannot hand the files over";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
    std::vector<std::string> messages;
    if (!buildSmall(source, out, &messages)) ::_exit(11);
    ::chmod((out / "notes").c_str(), 0555);
    write(source / "screens/start.frm", "(form (\"Name\" \"start.frm\") (\"History Text\" \"Start\"))\n");
    if (buildSmall(source, out, &messages)) ::_exit(12);
    if (messages.empty() || messages.front().find("cannot be replaced") == std::string::npos) ::_exit(13);
    if (!fs::exists(out / "notes/a.txt") || !fs::exists(out / ".discbuild")) ::_exit(14);
    if (!leftovers(out).empty()) ::_exit(15);
    ::chmod((out / "notes").c_str(), 0755);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 10: cannot become an ordinary user; 11: the first build failed; 12: the replace succeeded;
  // 13: its message; 14: the old disc is not whole; 15: something was left beside it.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// Runs discbuild with `arguments` to its end; its exit status, or -1.
int runDiscbuild(std::vector<std::string> arguments) {
  std::vector<char*> argv = {const_cast<char*>(DISCBUILD_PATH)};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, DISCBUILD_PATH, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Interrupted while the keyword index's sorted runs are being spilled: the runs go with the
// staging directory, and the next build starts clean and makes the same disc as one never
// interrupted.
TEST(DiscBuildRun, AnInterruptedSortLeavesNothingAndARerunMakesTheSameDisc) {
  if (std::string(DISCBUILD_PATH).empty()) GTEST_SKIP() << "discbuild is not built in this configuration";
  const ScratchDirectory scratch;
  const fs::path source = scratch.path() / "src", out = scratch.path() / "disc", whole = scratch.path() / "whole";
  CatalogueSize size;
  size.artists = 2000;
  size.albums = 10000;
  ASSERT_TRUE(CatalogueGenerator(size).write(source.string()));
  std::vector<char*> argv = {const_cast<char*>(DISCBUILD_PATH), const_cast<char*>("-q"), const_cast<char*>("--no-media"),
                             const_cast<char*>("--sort-run"), const_cast<char*>("2000"), const_cast<char*>(source.c_str()),
                             const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, DISCBUILD_PATH, nullptr, nullptr, argv.data(), environ), 0);
  const fs::path runs = scratch.path() / (".disc.partial-" + std::to_string(pid)) / ".scratch" / "keyword-runs";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::error_code ec;
  while (!fs::exists(runs / "run-2", ec) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) GTEST_SKIP() << "the build ended before the interruption";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_EQ(leftovers(out), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(out));

  ASSERT_EQ(runDiscbuild({"-q", "--no-media", "--sort-run", "2000", source.string(), out.string()}), 0);
  ASSERT_EQ(runDiscbuild({"-q", "--no-media", source.string(), whole.string()}), 0);
  EXPECT_EQ(leftovers(out), std::vector<std::string>{});
  for (const auto& entry : fs::recursive_directory_iterator(whole)) {
    if (!entry.is_regular_file() || entry.path().filename() == ".discbuild") continue;
    const fs::path relative = fs::relative(entry.path(), whole);
    EXPECT_EQ(bytesOf(entry.path()), bytesOf(out / relative)) << relative;
  }
}
