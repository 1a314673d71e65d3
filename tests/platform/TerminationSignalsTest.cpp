// SIGTERM and SIGHUP reach the program's action on the watcher's thread, one call a signal; a
// second watcher is refused; and the handlers the process had come back when the watcher goes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <vector>

#include "platform/core/desktop/TerminationSignals.h"

namespace {

volatile std::sig_atomic_t earlierHandlerRan = 0;
void earlierHandler(int) { earlierHandlerRan = 1; }

TEST(TerminationSignals, EachSignalCallsTheActionAndTheEarlierHandlersComeBack) {
  struct sigaction earlier {};
  earlier.sa_handler = earlierHandler;
  sigemptyset(&earlier.sa_mask);
  struct sigaction savedTerm {}, savedHup {};
  ASSERT_EQ(::sigaction(SIGTERM, &earlier, &savedTerm), 0);
  ASSERT_EQ(::sigaction(SIGHUP, &earlier, &savedHup), 0);

  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<int> seen;
  {
    auto installed = platform::TerminationSignals::install([&](int signal) {
      std::lock_guard lock(mutex);
      seen.push_back(signal);
      arrived.notify_all();
    });
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_FALSE(platform::TerminationSignals::install([](int) {}));

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    std::unique_lock lock(mutex);
    // A bound only so that a broken watcher fails the test instead of hanging it.
    arrived.wait_for(lock, std::chrono::seconds(30), [&] { return seen.size() == 2; });
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGHUP}));
    EXPECT_EQ(earlierHandlerRan, 0);
  }

  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_EQ(earlierHandlerRan, 1);
  earlierHandlerRan = 0;
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_EQ(earlierHandlerRan, 1);
  // Installable again once the first has gone.
  EXPECT_TRUE(platform::TerminationSignals::install([](int) {}));

  ::sigaction(SIGTERM, &savedTerm, nullptr);
  ::sigaction(SIGHUP, &savedHup, nullptr);
}

}  // namespace
