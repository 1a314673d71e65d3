// Starting programs and the one-copy guard.
#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/desktop/SingleInstance.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

using testing::readFile;
using testing::TempDirectory;

// The test expects the echo program to exit with the number of arguments after the first, and to
// write each of them, NUL-terminated, to the file named first. Quotes, shell metacharacters, an
// empty string and a backslash must all arrive verbatim.
TEST(ProcessLauncher, ArgumentsArriveUnchangedWithoutAShell) {
  TempDirectory dir;
  const std::string output = dir / "args";
  const std::vector<std::string> arguments = {
      output, "two words", "\"double\" and 'single'", "$HOME", "; rm -rf /", "`id`", "*", "", "back\\slash",
  };
  const auto status = runProgramAndWait(ORVELL_ARGV_ECHO, arguments);
  ASSERT_TRUE(status) << status.error();
  // runProgramAndWait yields the child's exit status, or an error message on failure.
  EXPECT_EQ(*status, static_cast<int>(arguments.size()) - 1);

  std::string expected;
  for (std::size_t i = 1; i < arguments.size(); ++i) expected += arguments[i] + '\0';
  EXPECT_EQ(readFile(output), expected);
}

TEST(ProcessLauncher, StartsWithoutWaitingAndReportsMissingPrograms) {
  TempDirectory dir;
  const auto pid = runProgram(ORVELL_ARGV_ECHO, {dir / "done", "x"});
  ASSERT_TRUE(pid) << pid.error();
  EXPECT_GT(*pid, 0);
  // runProgram returns without waiting, so the file is polled for up to 200 tries of 10 ms before
  // it is checked.
  for (int i = 0; i < 200 && readFile(dir / "done").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readFile(dir / "done"), std::string("x") + '\0');

  const auto missing = runProgram(dir / "no-such-program", {});
  ASSERT_FALSE(missing);
  // The error for a missing program names the program.
  EXPECT_NE(missing.error().find("no-such-program"), std::string::npos) << missing.error();
  EXPECT_FALSE(runProgramAndWait("orvell-no-such-program-on-path", {}));
  // An empty program name is refused.
  EXPECT_FALSE(runProgram("", {}));
}

// An address beginning with "--" would be read by the desktop opener as an option, so
// openWithDesktop refuses it and names it in the error. An empty address is refused as well.
TEST(ProcessLauncher, RefusesAddressesTheOpenerWouldTakeForOptions) {
  const auto refused = openWithDesktop("--help");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("--help"), std::string::npos);
  EXPECT_FALSE(openWithDesktop(""));
}

// A second acquire with the same name and directory finds the first copy and takes Role::second.
// Its raise request has already been handled by the first copy's handler when acquire returns, so
// raised is 1 at once.
TEST(SingleInstance, SecondCopyAsksTheFirstToRaiseItsWindow) {
  TempDirectory dir;
  auto first = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)->role(), SingleInstance::Role::first);
  std::atomic<int> raised{0};
  (*first)->setRaiseHandler([&] { ++raised; });

  auto second = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ((*second)->role(), SingleInstance::Role::second);
  EXPECT_TRUE((*second)->firstCopyAnswered());
  EXPECT_EQ(raised.load(), 1);

  // Once the first copy ends, the next one is first again.
  second->reset();
  // Destroying the first copy frees the name, so the third acquire becomes first again.
  first->reset();
  auto third = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(third);
  EXPECT_EQ((*third)->role(), SingleInstance::Role::first);
}

// A raise request that arrives before any handler is set is kept and delivered when
// setRaiseHandler is called, so raised is 1 right after the call.
TEST(SingleInstance, ARequestBeforeTheHandlerIsKept) {
  TempDirectory dir;
  auto first = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(first);
  auto second = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(second);
  EXPECT_TRUE((*second)->firstCopyAnswered());
  int raised = 0;
  (*first)->setRaiseHandler([&] { ++raised; });
  EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, AnotherProcessSeesTheFirstCopy) {
  TempDirectory dir;
  auto first = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(first);
  std::atomic<int> raised{0};
  (*first)->setRaiseHandler([&] { ++raised; });

  // The child acquires from a separate process and reports through its exit status. _exit leaves
  // the child without running exit handlers or static destructors.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto second = SingleInstance::acquire("orvell", dir.path());
    const bool ok = second && (*second)->role() == SingleInstance::Role::second && (*second)->firstCopyAnswered();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's handler counts the child's raise request.
  EXPECT_EQ(raised.load(), 1);
}

// A plain file lying where the socket goes does not block acquire: the first copy replaces it, and
// the second copy still reaches the first.
TEST(SingleInstance, AStaleSocketFromACrashedCopyIsReplaced) {
  TempDirectory dir;
  dir.write("orvell.sock", "left behind");
  auto first = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(first);
  auto second = SingleInstance::acquire("orvell", dir.path());
  ASSERT_TRUE(second);
  EXPECT_TRUE((*second)->firstCopyAnswered());
}

}  // namespace
}  // namespace platform
